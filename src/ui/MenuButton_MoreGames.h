#pragma once

#include "ui/MenuButton.h"

// More-games button: tiles in the background colour.
class MenuButton_MoreGames : public MenuButton {
public:
    explicit MenuButton_MoreGames(GameObject& owner) : MenuButton(owner) {}

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override;
};
