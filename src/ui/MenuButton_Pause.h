#pragma once

#include "ui/MenuButton.h"

// Pause button: two bars.
class MenuButton_Pause : public MenuButton {
public:
    explicit MenuButton_Pause(GameObject& owner) : MenuButton(owner) {}

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon_1 = nullptr;
    UISprite* _texture_Icon_2 = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
