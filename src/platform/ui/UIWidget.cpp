/*
 * Resolves a widget's panel and alpha by walking up the parents, starting at its own object.
 */
#include "platform/ui/UIWidget.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIPanel.h"

UIWidget::UIWidget(GameObject& owner)
    : Component(owner)
{
}

UIPanel* UIWidget::panel() const
{
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* p = o->GetComponent<UIPanel>())
            return p;
    return nullptr;
}

float UIWidget::finalAlpha() const
{
    float a = _color.a;
    // Alpha 0.5 under two panels of 0.5 each gives 0.125.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* p = o->GetComponent<UIPanel>())
            a *= p->alpha();
    return a;
}
