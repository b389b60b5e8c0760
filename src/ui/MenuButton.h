#pragma once

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

#include <functional>
#include <vector>

class UIButton;
class UISprite;

// A menu button of the game screen: forwards a press to the one handler the GUI gives it and
// paints its own sprites from the colour model, so that it follows dark mode. What a press
// does is the GUI's business, not the button's.
//
// An icon is a scene object of shapes: painting an icon paints every sprite below it too.
class MenuButton : public Component {
public:
    explicit MenuButton(GameObject& owner);

    // Stores the handler and sets the button up; with a handler, the click list then holds only
    // ButtonResponse_Touch, without one it stays as the scene or Initialize_Button left it.
    void Initialize(std::function<void()> touchCallback);
    void ButtonResponse_Touch();
    // Repaints for the current dark-mode setting.
    virtual void Refresh() { }

    // Wired by the scene.
    UIButton* _button = nullptr;
    std::function<void()> _callback_Touch;
    // Outlines and icon shapes that always take the frame colour.
    std::vector<UISprite*> _texture_FrameParts;

    // Paints an icon: the sprite and every sprite below its object.
    static void PaintIcon(UISprite* icon, Color color);

protected:
    virtual void Initialize_Button() { }

    // White in light mode, the screen background in dark mode.
    static Color BackgroundColor();
    static void PaintWallAndFloor(UISprite* wall, UISprite* floor);
    static void PaintBackground(UISprite* background);
    // Background first, then the icon takes the background's colour.
    static void PaintIconInBackground(UISprite* icon, UISprite* background);
};
