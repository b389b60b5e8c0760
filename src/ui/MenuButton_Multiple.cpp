/*
 * Sets a pulse from 1.0 to 1.3 and paints both icons; Refresh leaves the active icon's orange from
 * set-up alone.
 */
#include "ui/MenuButton_Multiple.h"

#include "ui/ColorConfigs.h"

MenuButton_Multiple::MenuButton_Multiple(GameObject& owner)
    : MenuButton_Mode(owner, "MenuButton_Multiple", 1.0f, 1.3f)
{
}

void MenuButton_Multiple::Initialize_Button()
{
    PaintIconInBackground(Sprite_Icon, BG);
    PaintIcon(Sprite_Active, ColorConfigs::_Color_TextOrange);
    ResetMode();
}

void MenuButton_Multiple::Refresh() { PaintIconInBackground(Sprite_Icon, BG); }
