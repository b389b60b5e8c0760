#pragma once

#include "ui/MenuButton.h"

// How-to-play button: wall, floor and background.
class MenuButton_HowToPlay : public MenuButton {
public:
    explicit MenuButton_HowToPlay(GameObject& owner) : MenuButton(owner) {}

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
