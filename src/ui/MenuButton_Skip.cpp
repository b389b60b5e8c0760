/*
 * Paints both icon shapes at set-up, then runs the inherited Refresh.
 */
#include "ui/MenuButton_Skip.h"

#include "ui/ColorConfigs.h"

void MenuButton_Skip::Initialize_Button()
{
    PaintIcon(_texture_Icon_Triangle, ColorConfigs::_Color_ButtonFrame);
    PaintIcon(_texture_Icon_Quad, ColorConfigs::_Color_ButtonFrame);
    Refresh();
}
