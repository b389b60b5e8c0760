/*
 * Adds two sprite pointers to the raised button, null until something sets them.
 */
#pragma once

#include "ui/MenuButton_Raised.h"

// Pause button: two bars.
class MenuButton_Pause : public MenuButton_Raised {
public:
    explicit MenuButton_Pause(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    UISprite* _texture_Icon_1 = nullptr;
    UISprite* _texture_Icon_2 = nullptr;
};
