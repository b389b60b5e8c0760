#include "ui/MenuButton_SmartShop.h"

void MenuButton_SmartShop::Initialize_Button() { Refresh(); }

// The floor takes the screen background, so dark mode repaints it with the icon.
void MenuButton_SmartShop::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIconInBackground(_texture_Icon, BG);
}
