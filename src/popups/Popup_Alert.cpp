#include "popups/Popup_Alert.h"

#include "flow/Main.h"
#include "online/CloudLogController.h"
#include "online/FN.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "popups/AlertCatalogue.h"
#include "popups/TextConfigs.h"
#include "rewards/SmartShopWebRequest.h"
#include "ui/UIUtil.h"

#include <filesystem>
#include <system_error>

namespace {

void RunFollowUp(AlertFollowUp followUp)
{
    // A value that matches no branch does nothing, and so do the last two cases while their object
    // is null.
    if (followUp == AlertFollowUp::RequestAdvertisingIdentifierAsync)
        SmartShopWebRequest::RequestAdvertisingIdentifierAsync();
    else if (followUp == AlertFollowUp::RetryCoroutineRequest)
        SmartShopWebRequest::RetryCoroutineRequest();
    else if (followUp == AlertFollowUp::OpenMarketPage)
        UIUtil::OpenURL(FN::_Market_URL(), "Popup_Alert.OpenMarketPage() / no store address is set");
    else if (followUp == AlertFollowUp::InitNetworkCall && Main::_main)
        Main::_main->InitNetworkCall();
    else if (followUp == AlertFollowUp::ShowNoticeWebView && WebViewController::instance)
        WebViewController::instance->ShowNoticeWebView();
}

// A game started from a source checkout (a folder above the binary holds ".git" and "run") is
// updated there; any other is the installed package.
bool RunsFromSourceCheckout()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    for (std::filesystem::path folder = self.parent_path(); folder != folder.parent_path();
         folder = folder.parent_path())
        if (std::filesystem::exists(folder / ".git", error) && std::filesystem::exists(folder / "run", error))
            return true;
    return false;
}

bool IsUpdate(AlertPopUpType type)
{
    return type == AlertPopUpType::Force_Update || type == AlertPopUpType::Recommended_Update;
}

} // namespace

void Popup_Alert::Initialize_PopUp()
{
    PaintCard(texture_wall, texture_floor);
    UIUtil::SetOnClick(btn_Retry, [this] { BtnEvent_Retry(); });
    UIUtil::SetOnClick(btn_Close, [this] { BtnEvent_Close(); });
}

void Popup_Alert::Refresh() { RepaintCard(texture_floor); }

void Popup_Alert::SetString(AlertPopUpType type)
{
    _type = type;
    CloudLogController::LogEvent({ "AlertPopup", AlertPopUpTypeName(type) });
    const AlertEntry entry = AlertCatalogue::Entry(type);
    UIUtil::Show(btn_Close, entry.showCloseButton);
    UIUtil::SetText(label_Title, entry.title);
    // Without a store the button cannot take the player to the update: the alert says how to get it.
    if (IsUpdate(type) && FN::_Market_URL().empty())
        UIUtil::SetText(label_Comment,
            RunsFromSourceCheckout() ? TextConfigs::Update_HowTo_Source() : TextConfigs::Update_HowTo_Packaged());
    else
        UIUtil::SetText(label_Comment, entry.comment);
    UIUtil::SetText(label_BtnTry, entry.buttonLabel);
}

// Closes whatever alert is shown: neither showCloseButton nor a follow-up plays a part on this
// path.
void Popup_Alert::CloseSystemPopup() { Close(); }

void Popup_Alert::BtnEvent_Retry()
{
    // Without a store to update from, a demanded update can only end the game; the alert would
    // otherwise lock it for good.
    if (_type == AlertPopUpType::Force_Update && FN::_Market_URL().empty()) {
        Log::Info("Popup_Alert.BtnEvent_Retry() / no store address: the game ends for the update");
        Device::Quit();
        return;
    }
    const AlertEntry entry = AlertCatalogue::Entry(_type);
    // An entry whose main button does not close stays up, and another press runs its follow-up
    // again.
    if (entry.mainButtonCloses)
        Close();
    // The follow-up runs while the alert is still on screen; an alert it raises waits behind this one.
    RunFollowUp(entry.mainFollowUp);
}

void Popup_Alert::BtnEvent_Close()
{
    const AlertEntry entry = AlertCatalogue::Entry(_type);
    // SetString already hides the button for such an entry; the check also holds for a direct call
    // of this handler.
    if (!entry.showCloseButton)
        return;
    // The entry was copied before the close, so the follow-up to run stays the same even if _type
    // changes meanwhile.
    Close();
    RunFollowUp(entry.closeFollowUp);
}
