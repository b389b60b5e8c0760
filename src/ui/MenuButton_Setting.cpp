#include "ui/MenuButton_Setting.h"

void MenuButton_Setting::Initialize_Button() { Refresh(); }

// The floor takes the screen background, so dark mode repaints it with the face.
void MenuButton_Setting::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
}
