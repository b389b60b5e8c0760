#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/device/Device.h"
#include "popups/AlertPopUpType.h"

// What a button of the alert popup does after it has asked to close; the popup maps each to its
// call into the owning subsystem.
enum class AlertFollowUp {
    None,
    // SmartShopWebRequest.RequestAdvertisingIdentifierAsync(): ask for the identifier again.
    RequestAdvertisingIdentifierAsync,
    // Main.InitNetworkCall() on the live Main: try the network start again.
    InitNetworkCall,
    // SmartShopWebRequest.RetryCoroutineRequest(): send the smart-shop request again.
    RetryCoroutineRequest,
    // The game's store page (FN._Market_URL) in the system browser.
    OpenMarketPage,
    // WebViewController.ShowNoticeWebView().
    ShowNoticeWebView,
};

// One code's alert: its texts in one language and how its two buttons behave.
struct AlertEntry {
    AlertPopUpType type = AlertPopUpType::None;
    // False for a code without an entry: empty texts, and both buttons only close the alert.
    bool known = false;
    // TextConfigs keys; empty for an unknown code.
    std::string_view titleKey;
    std::string_view commentKey;
    std::string_view buttonKey;
    std::string title;
    std::string comment;
    std::string buttonLabel; // main button
    bool showCloseButton = true;
    // False: the main button carries out its follow-up and leaves the alert open.
    bool mainButtonCloses = true;
    AlertFollowUp mainFollowUp = AlertFollowUp::None;
    AlertFollowUp closeFollowUp = AlertFollowUp::None;
};

// The texts and button behaviour of every alert code. Data only: the alert popup shows it.
class AlertCatalogue {
public:
    // Texts in the language TextConfigs was initialized with (empty before that).
    static AlertEntry Entry(AlertPopUpType type);
    // Texts in the given language, whatever TextConfigs chose.
    static AlertEntry Entry(AlertPopUpType type, ::SystemLanguage language);
    // Every code with an entry, in value order.
    static std::span<const AlertPopUpType> Types();
};
