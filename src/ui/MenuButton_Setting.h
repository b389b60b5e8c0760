/*
 * Adds one icon sprite pointer to the raised button, null until something sets it.
 */
#pragma once

#include "ui/MenuButton_Raised.h"

// Settings button: a gear.
class MenuButton_Setting : public MenuButton_Raised {
public:
    explicit MenuButton_Setting(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    UISprite* _texture_Icon = nullptr;
};
