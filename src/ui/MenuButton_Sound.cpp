/*
 * Paints the fixed colours at set-up, then leaves all that depends on the sound setting to
 * Refresh.
 */
#include "ui/MenuButton_Sound.h"

#include "platform/ui/UISprite.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

void MenuButton_Sound::Initialize_Button()
{
    PaintWallAndFloor(_texture_Wall, _texture_Floor);
    PaintIcon(_texture_Icon, ColorConfigs::_Color_ButtonFrame);
    PaintIcon(_texture_Off, ColorConfigs::_Color_WarningRed);
    // Comes last so that PaintWallAndFloor does not paint over the wall colour chosen here.
    Refresh();
}

void MenuButton_Sound::Refresh()
{
    const bool on = UserData::_OnSound();
    UIUtil::Show(_texture_Off, !on);
    UIUtil::Paint(_texture_Wall, on ? ColorConfigs::_Color_ButtonFrame : ColorConfigs::_Color_WarningRed);
}
