#include "ui/MenuButton_Leaderboard.h"

void MenuButton_Leaderboard::Initialize_Button() { Refresh(); }

// The floor takes the screen background, so dark mode repaints it with the face.
void MenuButton_Leaderboard::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
}
