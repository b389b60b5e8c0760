#pragma once

#include "platform/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

class Transform;
class UICollider;
class UILabel;
class UISprite;

// Base of every popup. The popup manager opens and closes it; the popup only says when it wants
// to be closed, through its close callback.
class PopUp : public Component {
public:
    explicit PopUp(GameObject& owner)
        : Component(owner)
    {
    }

    // Stores the close callback, sets the popup up once, then caches its touch colliders.
    void Initialize(std::function<void()> closeCallback);
    // At the start of every opening: colours that dark mode may have changed, restarted animations.
    virtual void Refresh() = 0;
    virtual void SetUI() = 0;
    // Switches every cached collider, so that the popup takes no touches while it animates.
    void EnableButtons(bool b);
    // The class name, for logs and the runner's dump.
    virtual const char* Name() const = 0;

    // Wired in the scene: where the popup stands closed (start of the opening, end of the
    // closing) and open. A missing pivot keeps the popup where it stands.
    Transform* _pivot_CloseEndTransform = nullptr;
    Transform* _pivot_OpenEndTransform = nullptr;
    std::vector<UICollider*> _collider_Array;
    std::function<void()> _callback_Close;
    // Layout parts beyond the named fields (button outlines and bases, icons, captions), painted
    // from the colour model at set-up and at every Refresh. Each keeps its own opacity.
    std::vector<UISprite*> _texture_FrameParts;
    std::vector<UISprite*> _texture_BaseParts;
    std::vector<UILabel*> _label_FrameParts;

protected:
    virtual void Initialize_PopUp() = 0;
    // Collects the colliders of the popup's active objects (its own and its children's).
    void UpdateColliderCash();
    void Close();
    // Frame parts and captions take _Color_ButtonFrame, base parts _Color_ButtonBase (dark mode).
    void PaintParts();
    // The popup's raised card: the wall in the frame colour, the floor in the popup background.
    static void PaintCard(UISprite* wall, UISprite* floor);
    // At every opening: the floor and the parts again, for the current dark-mode setting.
    void RepaintCard(UISprite* floor);
    // A caption's text, in the frame colour.
    static void SetCaption(UILabel* label, std::string text);
};
