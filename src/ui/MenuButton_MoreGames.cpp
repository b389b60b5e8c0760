/*
 * Set-up paints through here too, as the inherited Initialize_Button calls Refresh.
 */
#include "ui/MenuButton_MoreGames.h"

void MenuButton_MoreGames::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIconInBackground(_texture_Icon, BG);
}
