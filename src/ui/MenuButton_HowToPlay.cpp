#include "ui/MenuButton_HowToPlay.h"

void MenuButton_HowToPlay::Initialize_Button() { Refresh(); }

// The floor takes the screen background, so dark mode repaints it with the face.
void MenuButton_HowToPlay::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
}
