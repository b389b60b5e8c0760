#include "popups/PopUp_Pause.h"

#include "flow/InGameController.h"
#include "flow/Main.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"

void PopUp_Pause::Initialize_PopUp()
{
    if (_label_BackToTitle) {
        _label_BackToTitle->text(TextConfigs::_BackToTitle());
        _label_BackToTitle->color(ColorConfigs::_Color_ButtonFrame);
    }
    if (_label_Resume) {
        _label_Resume->text(TextConfigs::_Resume());
        _label_Resume->color(ColorConfigs::_Color_ButtonFrame);
    }
    if (_texture_Wall)
        _texture_Wall->color(ColorConfigs::_Color_ButtonFrame);
    if (_texture_Floor)
        _texture_Floor->color(ColorConfigs::_Color_PopupBackGround);
    if (_button_BackToTitle) {
        _button_BackToTitle->onClick.clear();
        _button_BackToTitle->onClick.push_back([this] { ButtonResponse_BackToTitle(); });
    }
    if (_button_Resume) {
        _button_Resume->onClick.clear();
        _button_Resume->onClick.push_back([this] { ButtonResponse_Resume(); });
    }
}

void PopUp_Pause::Refresh()
{
    if (_texture_Floor)
        _texture_Floor->color(ColorConfigs::_Color_PopupBackGround);
    PaintParts();
}

void PopUp_Pause::ButtonResponse_BackToTitle()
{
    const int score = InGameController::_Score_Current();
    if (score > UserData::_Score_Best())
        UserData::_Score_Best(score);
    // The change to the title screen resets the popup manager, which hides this popup.
    if (Main::_main)
        Main::BackToTitle();
}

void PopUp_Pause::ButtonResponse_Resume() { Close(); }
