#pragma once

#include "ui/MenuButton.h"

// Smart-shop button: a bag in the background colour.
class MenuButton_SmartShop : public MenuButton {
public:
    explicit MenuButton_SmartShop(GameObject& owner) : MenuButton(owner) {}

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
