/*
 * Answers what a widget takes from the objects above it, by walking the parent chain from its own
 * object upwards on each call.
 */
#include "platform/ui/UIWidget.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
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
    // A button that cannot be pressed is drawn faded, its label and parts with it.
    constexpr float kDisabledButtonAlpha = 0.4f;
    float a = _color.a;
    // The factors multiply: a colour alpha of 0.5 under a panel of 0.8 and inside one disabled
    // button gives 0.16.
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        if (auto* p = o->GetComponent<UIPanel>())
            a *= p->alpha();
        if (auto* b = o->GetComponent<UIButton>(); b && !b->isEnabled())
            a *= kDisabledButtonAlpha;
    }
    return a;
}
