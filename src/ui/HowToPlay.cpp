#include "ui/HowToPlay.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "ui/ColorConfigs.h"
#include "ui/HowToPlay_Initializer.h"
#include "ui/UIUtil.h"

void HowToPlay::Initialize_PhasePopUp()
{
    // The guide lies on the opaque veil; it needs no body or frame of its own.
    UIUtil::Show(_texture_Body, false);
    UIUtil::Show(_texture_Frame, false);
    UIUtil::Paint(_label_Title, ColorConfigs::_Color_TextBlack);
    UIUtil::SetText(_label_Title, TextConfigs::_HowToPlay_Title());
    for (UISprite* line : { _texture_TopLine, _texture_BottomLine, _texture_LeftLine, _texture_RightLine })
        UIUtil::Paint(line, ColorConfigs::_Color_TextBlack);
    if (_initializer)
        _initializer->Initialize();
}
