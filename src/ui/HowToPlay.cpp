#include "ui/HowToPlay.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "ui/ColorConfigs.h"
#include "ui/HowToPlay_Initializer.h"

void HowToPlay::Initialize_PhasePopUp()
{
    // The guide lies on the opaque veil; it needs no body or frame of its own.
    if (_texture_Body)
        _texture_Body->gameObject().SetActive(false);
    if (_texture_Frame)
        _texture_Frame->gameObject().SetActive(false);
    if (_label_Title) {
        _label_Title->color(ColorConfigs::_Color_TextBlack);
        _label_Title->text(TextConfigs::_HowToPlay_Title());
    }
    for (UISprite* line : {_texture_TopLine, _texture_BottomLine, _texture_LeftLine, _texture_RightLine})
        if (line)
            line->color(ColorConfigs::_Color_TextBlack);
    if (_initializer)
        _initializer->Initialize();
}
