/*
 * Gives a mode switch the raised look: it derives from MenuButton_Mode, so it holds its own wall
 * and floor, and PlainIcon names the icon to pulse.
 */
#pragma once

#include "ui/MenuButton_Mode.h"

// Power-mode switch: a raised button with a bolt.
class MenuButton_PowerMode : public MenuButton_Mode {
public:
    explicit MenuButton_PowerMode(GameObject& owner);

    void Refresh() override;

    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UISprite* _texture_Icon = nullptr;

protected:
    void Initialize_Button() override;
    UISprite* PlainIcon() const override { return _texture_Icon; }
};
