/*
 * Drives the settings card. Set-up fills the captions and binds the buttons; a choice is then
 * stored in UserData, passed on where something else must react, and followed by Refresh, which
 * reads all three settings back and recolours their option labels. The labels are thus painted
 * from the stored values and not from the click.
 */
#include "popups/PopUp_Setting.h"

#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "online/FN.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "popups/TextConfigs.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/GUIController_Imp.h"
#include "ui/MaterialHolder.h"
#include "ui/SoundController.h"
#include "ui/UIUtil.h"

namespace {

// The chosen option green, the other black.
void ShowChoice(bool isOn, UILabel* onLabel, UILabel* offLabel)
{
    // Both labels are painted on each call, so the option that lost the choice drops its green:
    // with isOn false the first turns black and the second green.
    UIUtil::Paint(onLabel, isOn ? ColorConfigs::_Color_TextStrongGreen : ColorConfigs::_Color_TextBlack);
    UIUtil::Paint(offLabel, isOn ? ColorConfigs::_Color_TextBlack : ColorConfigs::_Color_TextStrongGreen);
}

} // namespace

void PopUp_Setting::Initialize_PopUp()
{
    SetCaption(_label_Title, TextConfigs::_Setting());
    SetCaption(_label_Sound, TextConfigs::_Sound() + " : ");
    SetCaption(_label_ContactPoint, TextConfigs::_ContactPoint() + " : ");
    SetCaption(DarkModeTitle, TextConfigs::DarkModeTitle() + " : ");
    for (UILabel* on : { _label_Sound_On, _label_ContactPoint_On, DarkModeOnLabel })
        SetCaption(on, TextConfigs::_On());
    for (UILabel* off : { _label_Sound_Off, _label_ContactPoint_Off, DarkModeOffLabel })
        SetCaption(off, TextConfigs::_Off());
    SetCaption(_label_Close, TextConfigs::_Close());
    UIUtil::SetText(PolicyTitle, TextConfigs::PolicyTitle());
    // Without an address the layout has no policy entry.
    UIUtil::Show(PolicyBtn, !FN::_Policy_URL().empty());
    PaintCard(_texture_Wall, _texture_Floor);

    UIUtil::SetOnClick(_button_Sound_On, [this] { ButtonResponse_SoundOn(); });
    UIUtil::SetOnClick(_button_Sound_Off, [this] { ButtonResponse_SoundOff(); });
    UIUtil::SetOnClick(_button_ContactPoint_On, [this] { ButtonResponse_ContactPointOn(); });
    UIUtil::SetOnClick(_button_ContactPoint_Off, [this] { ButtonResponse_ContactPointOff(); });
    UIUtil::SetOnClick(DarkModeOnBtn, [this] { ButtonResponse_DarkMode(true); });
    UIUtil::SetOnClick(DarkModeOffBtn, [this] { ButtonResponse_DarkMode(false); });
    UIUtil::SetOnClick(PolicyBtn, [this] { ButtonResponse_Policy(); });
    UIUtil::SetOnClick(_button_Close, [this] { ButtonResponse_Close(); });
}

void PopUp_Setting::Refresh()
{
    ShowChoice(UserData::_OnSound(), _label_Sound_On, _label_Sound_Off);
    ShowChoice(UserData::_ShowContactPoint(), _label_ContactPoint_On, _label_ContactPoint_Off);
    ShowChoice(UserData::_OnDarkMode(), DarkModeOnLabel, DarkModeOffLabel);
    RepaintCard(_texture_Floor);
}

void PopUp_Setting::ButtonResponse_SoundOn()
{
    UserData::_OnSound(true);
    // The value is read back from the store, so the sound follows what was stored.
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
    // Only the stored flag changes here; unlike sound and dark mode, no controller is told.
    UserData::_ShowContactPoint(true);
    Refresh();
}

void PopUp_Setting::ButtonResponse_ContactPointOff()
{
    UserData::_ShowContactPoint(false);
    Refresh();
}

// Works outwards from the stored flag: the colours, the materials, the screens that exist, and
// this popup last. Refresh paints the option labels from ColorConfigs, so calling it before
// ColorConfigs::SetDarkMode would paint them ahead of the switch.
void PopUp_Setting::ButtonResponse_DarkMode(bool isDark)
{
    UserData::_OnDarkMode(isDark);
    ColorConfigs::SetDarkMode(isDark);
    MaterialHolder::Initialize();
    // Each of these three objects may be absent and is checked on its own, so a missing one does
    // not keep the others from being told.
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
    UIUtil::OpenURL(FN::_Policy_URL(), "PopUp_Setting.ButtonResponse_Policy() / no policy address is set");
}

void PopUp_Setting::ButtonResponse_Close()
{
    // Set at each press of the close button, whether or not the contact point choice was touched.
    UserData::_ShowContactPoint_Selected(true);
    Close();
}
