#include "ui/MenuButton_PowerMode.h"

#include "ui/ColorConfigs.h"

MenuButton_PowerMode::MenuButton_PowerMode(GameObject& owner)
    : MenuButton_Mode(owner, "MenuButton_PowerMode", 1.3f, 1.0f)
{
}

void MenuButton_PowerMode::Initialize_Button()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
    PaintIcon(_texture_Icon, ColorConfigs::_Color_ButtonFrame);
    PaintIcon(Sprite_Active, ColorConfigs::_Color_TextOrange);
    ResetMode();
}

// The floor takes the screen background, so dark mode repaints it with the face.
void MenuButton_PowerMode::Refresh()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintBackground(BG);
}
