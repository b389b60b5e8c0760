/*
 * Gives popups their common setup, colours and touch switching. Initialize has to run before
 * EnableButtons has an effect, because it fills the collider list that EnableButtons walks.
 * Painting can be repeated apart from the setup, so a popup takes over changed colours when it
 * opens again.
 */
#include "popups/PopUp.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

#include <utility>

namespace {

// Walks depth first and stops at an inactive object, so an active child below an inactive parent
// is left out too.
void CollectActive(GameObject& object, std::vector<UICollider*>& out)
{
    if (!object.activeSelf())
        return;
    for (const auto& component : object.components())
        if (auto* collider = dynamic_cast<UICollider*>(component.get()))
            out.push_back(collider);
    for (const auto& child : object.children())
        CollectActive(*child, out);
}

} // namespace

void PopUp::Initialize(std::function<void()> closeCallback)
{
    _callback_Close = std::move(closeCallback);
    // Runs before the painting and the collider scan, so parts it adds are painted and objects it
    // hides are left out. The login popup hides its alert here, which keeps that alert's colliders
    // out of the list.
    Initialize_PopUp();
    PaintParts();
    UpdateColliderCash();
}

void PopUp::EnableButtons(bool b)
{
    for (UICollider* collider : _collider_Array)
        collider->enabled(b);
}

void PopUp::UpdateColliderCash()
{
    _collider_Array.clear();
    // The popup's own object is usually inactive while closed: its children count by their own flag.
    for (const auto& component : gameObject().components())
        if (auto* collider = dynamic_cast<UICollider*>(component.get()))
            _collider_Array.push_back(collider);
    for (const auto& child : gameObject().children())
        CollectActive(*child, _collider_Array);
}

void PopUp::Close()
{
    if (_callback_Close)
        _callback_Close();
}

void PopUp::PaintParts()
{
    // The part lists must hold no null, since their entries are used untested. A part at opacity
    // 0.4 takes the new colour and stays at 0.4.
    for (UISprite* sprite : _texture_FrameParts)
        sprite->color(ColorConfigs::_Color_ButtonFrame.WithAlpha(sprite->alpha()));
    for (UISprite* sprite : _texture_BaseParts)
        sprite->color(ColorConfigs::_Color_ButtonBase.WithAlpha(sprite->alpha()));
    for (UILabel* label : _label_FrameParts)
        label->color(ColorConfigs::_Color_ButtonFrame.WithAlpha(label->alpha()));
}

void PopUp::PaintCard(UISprite* wall, UISprite* floor)
{
    UIUtil::Paint(wall, ColorConfigs::_Color_ButtonFrame);
    UIUtil::Paint(floor, ColorConfigs::_Color_PopupBackGround);
}

void PopUp::RepaintCard(UISprite* floor)
{
    UIUtil::Paint(floor, ColorConfigs::_Color_PopupBackGround);
    PaintParts();
}

void PopUp::SetCaption(UILabel* label, std::string text)
{
    UIUtil::SetText(label, std::move(text));
    UIUtil::Paint(label, ColorConfigs::_Color_ButtonFrame);
}
