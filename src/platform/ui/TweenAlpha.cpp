/*
 * Turns the tween's factor into an alpha for the widget on the object, or for its panel when there
 * is no widget.
 */
#include "platform/ui/TweenAlpha.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIWidget.h"

void TweenAlpha::OnUpdate(float factor)
{
    const float a = from + (to - from) * factor;
    if (auto* widget = gameObject().GetComponent<UIWidget>())
        widget->alpha(a);
    else if (auto* panel = gameObject().GetComponent<UIPanel>())
        panel->alpha(a);
}
