#include "popups/Popup_Alert.h"

#include "flow/Main.h"

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/AlertCatalogue.h"
#include "ui/ColorConfigs.h"

namespace {

void OpenMarketPage()
{
    const std::string& url = FN::_Market_URL();
    if (url.empty()) {
        Log::Warning("Popup_Alert.OpenMarketPage() / no store address is set");
        return;
    }
    Device::OpenURL(url);
}

// The smart shop, the network start and the notice web view are not part of this build: their
// follow-ups only close the alert.
void RunFollowUp(AlertFollowUp followUp)
{
    if (followUp == AlertFollowUp::OpenMarketPage)
        OpenMarketPage();
    else if (followUp == AlertFollowUp::InitNetworkCall && Main::_main)
        Main::_main->InitNetworkCall();
}

} // namespace

void Popup_Alert::Initialize_PopUp()
{
    if (texture_wall)
        texture_wall->color(ColorConfigs::_Color_ButtonFrame);
    if (texture_floor)
        texture_floor->color(ColorConfigs::_Color_PopupBackGround);
    if (btn_Retry) {
        btn_Retry->onClick.clear();
        btn_Retry->onClick.push_back([this] { BtnEvent_Retry(); });
    }
    if (btn_Close) {
        btn_Close->onClick.clear();
        btn_Close->onClick.push_back([this] { BtnEvent_Close(); });
    }
}

void Popup_Alert::Refresh()
{
    if (texture_floor)
        texture_floor->color(ColorConfigs::_Color_PopupBackGround);
    PaintParts();
}

void Popup_Alert::SetString(AlertPopUpType type)
{
    _type = type;
    const AlertEntry entry = AlertCatalogue::Entry(type);
    if (btn_Close)
        btn_Close->gameObject().SetActive(entry.showCloseButton);
    if (label_Title)
        label_Title->text(entry.title);
    if (label_Comment)
        label_Comment->text(entry.comment);
    if (label_BtnTry)
        label_BtnTry->text(entry.buttonLabel);
}

void Popup_Alert::CloseSystemPopup() { Close(); }

void Popup_Alert::BtnEvent_Retry()
{
    const AlertEntry entry = AlertCatalogue::Entry(_type);
    if (entry.mainButtonCloses)
        Close();
    // The follow-up runs while the alert is still on screen; an alert it raises waits behind this one.
    RunFollowUp(entry.mainFollowUp);
}

void Popup_Alert::BtnEvent_Close()
{
    const AlertEntry entry = AlertCatalogue::Entry(_type);
    if (!entry.showCloseButton)
        return;
    Close();
    RunFollowUp(entry.closeFollowUp);
}
