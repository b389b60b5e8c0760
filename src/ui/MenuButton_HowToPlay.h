#pragma once

#include "ui/MenuButton_Raised.h"

// How-to-play button: a ring with an "i".
class MenuButton_HowToPlay : public MenuButton_Raised {
public:
    explicit MenuButton_HowToPlay(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    UISprite* _texture_Icon = nullptr;
};
