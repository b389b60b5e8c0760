/*
 * The inherited Initialize_Button calls Refresh, so set-up paints through here too.
 */
#include "ui/MenuButton_SmartShop.h"

void MenuButton_SmartShop::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIconInBackground(_texture_Icon, BG);
}
