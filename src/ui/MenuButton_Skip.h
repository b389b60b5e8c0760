#pragma once

#include "ui/MenuButton.h"

// Skip button: a triangle and a bar; no screen of this game uses it.
class MenuButton_Skip : public MenuButton {
public:
    explicit MenuButton_Skip(GameObject& owner)
        : MenuButton(owner)
    {
    }

    UISprite* _texture_Icon_Triangle = nullptr;
    UISprite* _texture_Icon_Quad = nullptr;

protected:
    void Initialize_Button() override;
};
