#include "ui/MenuButton_Sound.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UISprite.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"

void MenuButton_Sound::Initialize_Button()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIcon(_texture_Icon, ColorConfigs::_Color_ButtonFrame);
    PaintIcon(_texture_Off, ColorConfigs::_Color_WarningRed);
    Refresh();
}

void MenuButton_Sound::Refresh()
{
    const bool on = UserData::_OnSound();
    if (_texture_Off)
        _texture_Off->gameObject().SetActive(!on);
    Paint(_texture_Wall, on ? ColorConfigs::_Color_ButtonFrame : ColorConfigs::_Color_WarningRed);
}
