/*
 * Paints the button at setup, giving wall and icon the same frame colour.
 */
#include "ui/MenuButton_Achievement.h"

#include "ui/ColorConfigs.h"

void MenuButton_Achievement::Initialize_Button()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIcon(_texture_Icon, ColorConfigs::_Color_ButtonFrame);
}
