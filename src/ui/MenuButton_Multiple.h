#pragma once

#include "ui/MenuButton_Mode.h"

// Speed-mode switch: a plate with the icon in the background colour.
class MenuButton_Multiple : public MenuButton_Mode {
public:
    explicit MenuButton_Multiple(GameObject& owner);

    void Refresh() override;

    UISprite* Sprite_Icon = nullptr;

protected:
    void Initialize_Button() override;
    UISprite* PlainIcon() const override { return Sprite_Icon; }
};
