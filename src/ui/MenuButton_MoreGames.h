#pragma once

#include "ui/MenuButton_Raised.h"

// More-games button: tiles in the background colour.
class MenuButton_MoreGames : public MenuButton_Raised {
public:
    explicit MenuButton_MoreGames(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    void Refresh() override;

    UISprite* _texture_Icon = nullptr;
};
