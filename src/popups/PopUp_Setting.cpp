#include "popups/PopUp_Setting.h"

#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/GUIController_Imp.h"
#include "ui/MaterialHolder.h"
#include "ui/SoundController.h"

namespace {

void SetHandler(UIButton* button, std::function<void()> handler)
{
    if (!button)
        return;
    button->onClick.clear();
    button->onClick.push_back(std::move(handler));
}

void SetLabel(UILabel* label, const std::string& text)
{
    if (!label)
        return;
    label->text(text);
    label->color(ColorConfigs::_Color_ButtonFrame);
}

// The chosen option green, the other black.
void ShowChoice(bool isOn, UILabel* onLabel, UILabel* offLabel)
{
    if (onLabel)
        onLabel->color(isOn ? ColorConfigs::_Color_TextStrongGreen : ColorConfigs::_Color_TextBlack);
    if (offLabel)
        offLabel->color(isOn ? ColorConfigs::_Color_TextBlack : ColorConfigs::_Color_TextStrongGreen);
}

} // namespace

void PopUp_Setting::Initialize_PopUp()
{
    SetLabel(_label_Title, TextConfigs::_Setting());
    SetLabel(_label_Sound, TextConfigs::_Sound() + " : ");
    SetLabel(_label_ContactPoint, TextConfigs::_ContactPoint() + " : ");
    SetLabel(DarkModeTitle, TextConfigs::DarkModeTitle() + " : ");
    for (UILabel* on : {_label_Sound_On, _label_ContactPoint_On, DarkModeOnLabel})
        SetLabel(on, TextConfigs::_On());
    for (UILabel* off : {_label_Sound_Off, _label_ContactPoint_Off, DarkModeOffLabel})
        SetLabel(off, TextConfigs::_Off());
    SetLabel(_label_Close, TextConfigs::_Close());
    if (PolicyTitle)
        PolicyTitle->text(TextConfigs::PolicyTitle());
    // Without an address the layout has no policy entry.
    if (PolicyBtn)
        PolicyBtn->gameObject().SetActive(!FN::_Policy_URL().empty());
    if (_texture_Wall)
        _texture_Wall->color(ColorConfigs::_Color_ButtonFrame);
    if (_texture_Floor)
        _texture_Floor->color(ColorConfigs::_Color_PopupBackGround);

    SetHandler(_button_Sound_On, [this] { ButtonResponse_SoundOn(); });
    SetHandler(_button_Sound_Off, [this] { ButtonResponse_SoundOff(); });
    SetHandler(_button_ContactPoint_On, [this] { ButtonResponse_ContactPointOn(); });
    SetHandler(_button_ContactPoint_Off, [this] { ButtonResponse_ContactPointOff(); });
    SetHandler(DarkModeOnBtn, [this] { ButtonResponse_DarkMode(true); });
    SetHandler(DarkModeOffBtn, [this] { ButtonResponse_DarkMode(false); });
    SetHandler(PolicyBtn, [this] { ButtonResponse_Policy(); });
    SetHandler(_button_Close, [this] { ButtonResponse_Close(); });
}

void PopUp_Setting::Refresh()
{
    ShowChoice(UserData::_OnSound(), _label_Sound_On, _label_Sound_Off);
    ShowChoice(UserData::_ShowContactPoint(), _label_ContactPoint_On, _label_ContactPoint_Off);
    ShowChoice(UserData::_OnDarkMode(), DarkModeOnLabel, DarkModeOffLabel);
    if (_texture_Floor)
        _texture_Floor->color(ColorConfigs::_Color_PopupBackGround);
    PaintParts();
}

void PopUp_Setting::ButtonResponse_SoundOn()
{
    UserData::_OnSound(true);
    SoundController::SetSoundOn(UserData::_OnSound());
    Refresh();
}

void PopUp_Setting::ButtonResponse_SoundOff()
{
    UserData::_OnSound(false);
    SoundController::SetSoundOn(UserData::_OnSound());
    Refresh();
}

void PopUp_Setting::ButtonResponse_ContactPointOn()
{
    UserData::_ShowContactPoint(true);
    Refresh();
}

void PopUp_Setting::ButtonResponse_ContactPointOff()
{
    UserData::_ShowContactPoint(false);
    Refresh();
}

void PopUp_Setting::ButtonResponse_DarkMode(bool isDark)
{
    UserData::_OnDarkMode(isDark);
    ColorConfigs::SetDarkMode(isDark);
    MaterialHolder::Initialize();
    if (GUIController_Imp::_instance)
        GUIController_Imp::_instance->SetDarkMode();
    if (InGameController::_instance)
        InGameController::_instance->SetDarkMode();
    if (BrickGenerator::_instance)
        BrickGenerator::_instance->SetDarkMode();
    Refresh();
}

void PopUp_Setting::ButtonResponse_Policy()
{
    const std::string& url = FN::_Policy_URL();
    if (url.empty()) {
        Log::Warning("PopUp_Setting.ButtonResponse_Policy() / no policy address is set");
        return;
    }
    Device::OpenURL(url);
}

void PopUp_Setting::ButtonResponse_Close()
{
    UserData::_ShowContactPoint_Selected(true);
    Close();
}
