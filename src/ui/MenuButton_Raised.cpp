#include "ui/MenuButton_Raised.h"

// The floor's base colour changes with dark mode too, so it is repainted with the background.
void MenuButton_Raised::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
}
