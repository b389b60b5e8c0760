#include "ui/MenuButton_MoreGames.h"

void MenuButton_MoreGames::Initialize_Button() { Refresh(); }

// The floor takes the screen background, so dark mode repaints it with the icon.
void MenuButton_MoreGames::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIconInBackground(_texture_Icon, BG);
}
