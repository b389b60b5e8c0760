#pragma once

#include "ui/MenuButton_Raised.h"

// Ranking button: a podium of three bars on a base.
class MenuButton_Leaderboard : public MenuButton_Raised {
public:
    explicit MenuButton_Leaderboard(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    UISprite* _texture_Icon = nullptr;
    UISprite* _texture_Icon_1 = nullptr;
    UISprite* _texture_Icon_2 = nullptr;
    UISprite* _texture_Icon_3 = nullptr;
};
