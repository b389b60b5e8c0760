#pragma once

#include "ui/MenuButton.h"

// The raised look most menu buttons share: a wall under a floor, on a background plate that sets
// the button off the screen in light mode. Set-up and every dark-mode change paint all three.
class MenuButton_Raised : public MenuButton {
public:
    explicit MenuButton_Raised(GameObject& owner)
        : MenuButton(owner)
    {
    }

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* BG = nullptr;

protected:
    void Initialize_Button() override { Refresh(); }
};
