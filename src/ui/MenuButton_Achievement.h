#pragma once

#include "ui/MenuButton.h"

// Achievement button; no screen of this game uses it.
class MenuButton_Achievement : public MenuButton {
public:
    explicit MenuButton_Achievement(GameObject& owner)
        : MenuButton(owner)
    {
    }

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;

protected:
    void Initialize_Button() override;
};
