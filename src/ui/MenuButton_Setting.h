#pragma once

#include "ui/MenuButton.h"

// Settings button: a gear.
class MenuButton_Setting : public MenuButton {
public:
    explicit MenuButton_Setting(GameObject& owner) : MenuButton(owner) {}

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
