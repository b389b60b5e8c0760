#pragma once

#include "ui/MenuButton.h"

// Sound switch: the wall and a crossed-out mark turn red while sound is off.
class MenuButton_Sound : public MenuButton {
public:
    explicit MenuButton_Sound(GameObject& owner)
        : MenuButton(owner)
    {
    }

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;
    UISprite* _texture_Off = nullptr;

protected:
    void Initialize_Button() override;
};
