#pragma once

#include "ui/MenuButton.h"

// Sign-in button: a figure in the background colour on a round plate.
class MenuButton_Login : public MenuButton {
public:
    explicit MenuButton_Login(GameObject& owner)
        : MenuButton(owner)
    {
    }

    void Refresh() override;

    UISprite* Sprite_Icon = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
