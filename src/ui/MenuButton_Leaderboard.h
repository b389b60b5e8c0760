#pragma once

#include "ui/MenuButton.h"

// Ranking button: a podium of three bars on a base.
class MenuButton_Leaderboard : public MenuButton {
public:
    explicit MenuButton_Leaderboard(GameObject& owner) : MenuButton(owner) {}

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;
    UISprite* _texture_Icon_1 = nullptr;
    UISprite* _texture_Icon_2 = nullptr;
    UISprite* _texture_Icon_3 = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
