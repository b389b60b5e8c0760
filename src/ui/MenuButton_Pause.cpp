#include "ui/MenuButton_Pause.h"

void MenuButton_Pause::Initialize_Button() { Refresh(); }

// The floor takes the screen background, so dark mode repaints it with the face.
void MenuButton_Pause::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
}
