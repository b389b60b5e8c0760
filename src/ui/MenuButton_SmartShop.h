#pragma once

#include "ui/MenuButton_Raised.h"

// Smart-shop button: a bag in the background colour.
class MenuButton_SmartShop : public MenuButton_Raised {
public:
    explicit MenuButton_SmartShop(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    void Refresh() override;

    UISprite* _texture_Icon = nullptr;
};
