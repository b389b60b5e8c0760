#include "popups/PopUp_Quit.h"

#include "platform/device/Device.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "ui/ColorConfigs.h"

void PopUp_Quit::Initialize_PopUp()
{
    if (_label_Title)
        _label_Title->text(TextConfigs::_Quit());
    if (_label_Yes)
        _label_Yes->text(TextConfigs::_Yes());
    if (_label_No)
        _label_No->text(TextConfigs::_No());
    for (UILabel* label : {_label_Title, _label_Yes, _label_No})
        if (label)
            label->color(ColorConfigs::_Color_ButtonFrame);
    if (_texture_Wall)
        _texture_Wall->color(ColorConfigs::_Color_ButtonFrame);
    if (_texture_Floor)
        _texture_Floor->color(ColorConfigs::_Color_PopupBackGround);
    if (_button_Yes) {
        _button_Yes->onClick.clear();
        _button_Yes->onClick.push_back([this] { ButtonResponse_Yes(); });
    }
    if (_button_No) {
        _button_No->onClick.clear();
        _button_No->onClick.push_back([this] { ButtonResponse_No(); });
    }
}

void PopUp_Quit::Refresh()
{
    if (_texture_Floor)
        _texture_Floor->color(ColorConfigs::_Color_PopupBackGround);
    PaintParts();
}

// The frame loop ends after this frame and the application shuts down normally.
void PopUp_Quit::ButtonResponse_Yes() { Device::Quit(); }

void PopUp_Quit::ButtonResponse_No() { Close(); }
