/*
 * Fetches the shop's state in two asynchronous steps and shows the operators' notice. The platform
 * hands the advertising identifier to a static callback, which stores it and starts the request
 * coroutine. A readable reply sets the shared button flag, calls the menu's callback and starts a
 * second coroutine that waits for a free screen. The identifier, the ready flag and the menu
 * callback are static, while the coroutines run on the component, so Initialize has to register
 * the instance before an identifier can lead to a request. A failure in either step ends in an
 * error log line and a retry alert.
 */
#include "rewards/SmartShopWebRequest.h"

#include "online/AppServiceController.h"
#include "online/CloudLogController.h"
#include "online/CloudLogType.h"
#include "online/DateTimeText.h"
#include "online/PrivateLog.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/AlertPopUpType.h"
#include "popups/PopUpController_Imp.h"
#include "rewards/SmartShopController.h"
#include "rewards/SmartShopNoticeRules.h"
#include "rewards/SmartShopReply.h"
#include "store/PlayerPrefs_Config.h"

#include <cassert>

SmartShopWebRequest* SmartShopWebRequest::_instance = nullptr;
std::string SmartShopWebRequest::ADID;
bool SmartShopWebRequest::IsInit = false;
std::function<void(bool)> SmartShopWebRequest::actionActivated_Btn;

namespace {

constexpr const char* kKind = "SmartShop";
// The reply goes to the log only up to this many characters.
constexpr size_t kLoggedReplyLength = 2000;

// Shared end of both failure branches in Request: transport or HTTP errors, and replies that
// cannot be read.
void RequestFailed(const std::string& logLine)
{
    Log::Error(logLine);
    PopUpController::AddAlert(AlertPopUpType::SmartShop_WebRequest_Error, true);
}

} // namespace

SmartShopWebRequest::~SmartShopWebRequest()
{
    // The check leaves the pointer alone when another component has registered itself in the
    // meantime.
    if (_instance == this)
        _instance = nullptr;
    // The run's shop state goes with its scene (the menu's callback points into it).
    Reset();
}

void SmartShopWebRequest::Initialize()
{
    // Registered before asking: a successful answer goes through RetryCoroutineRequest, which
    // needs the instance.
    _instance = this;
    RequestAdvertisingIdentifierAsync();
}

void SmartShopWebRequest::RequestAdvertisingIdentifierAsync()
{
    const bool answered = Device::RequestAdvertisingId(
        [](const std::string& id, bool, const std::string& error) { Callback_AdvertisingId(id, error); });
    // Without an identifier the shop has no key to ask under: the same as the platform's error.
    if (!answered)
        Callback_AdvertisingId("", "the platform has no advertising identifier (TUMBLESHOT_ADVERTISING_ID is empty)");
}

void SmartShopWebRequest::Callback_AdvertisingId(const std::string& id, const std::string& error)
{
    ADID = id;
    // An empty identifier counts as a failure even when no error text comes with it; the log line
    // below then supplies its own wording.
    if (error.empty() && !id.empty()) {
        IsInit = true;
        PrivateLog::Info("SmartShopWebRequest / ADID: ", id);
        RetryCoroutineRequest();
        return;
    }
    PopUpController::AddAlert(AlertPopUpType::SmartShop_RequestAdvertisingIdentifierAsync_Error, true);
    Log::Error("error => SmartShopWebRequest.RequestAdvertisingIdentifierAsync() / "
        + (error.empty() ? std::string("an empty identifier") : error));
}

void SmartShopWebRequest::RetryCoroutineRequest()
{
    // With NDEBUG the assert vanishes and the check below turns a call without an instance into a
    // no-op.
    assert(_instance);
    if (_instance)
        _instance->CoroutineRequest();
}

void SmartShopWebRequest::CoroutineRequest()
{
    // One request at a time: a newer call replaces the one in flight.
    _coRequest.Stop();
    _coRequest = Scheduler::Start(*this, Request());
}

FrameTask SmartShopWebRequest::Request()
{
    AppServiceController* service = AppServiceController::Instance();
    if (!service)
        co_return;
    // Keyed by the advertising identifier alone: the request never names the signed-in player.
    const std::shared_ptr<HttpRequest> request
        = service->Send(kKind, HttpMethod::Get, "/api/v1/shop?adid=" + PercentEncoding::Encode(ADID), nullptr, {},
            AppServiceController::Credentials::SecretOnly);
    // The local shared_ptr keeps the request alive across this suspension, so its status and body
    // can be read afterwards.
    co_await HttpClient::Completion(request);
    if (request->IsConnectionError() || request->IsHttpError()) {
        service->NoteDone(kKind, *request);
        RequestFailed("error => SmartShopWebRequest.Request() / errormessage: " + request->Error());
        co_return;
    }
    Log::Info("SmartShopWebRequest.Request() / " + request->Body().substr(0, kLoggedReplyLength));
    const std::optional<RecordJson::Json> json = service->ReadReply(kKind, *request);
    // Preset for the case where parsing gives nothing and Read is not called; otherwise Read
    // replaces it with its own reason.
    std::string error = "the reply is not JSON";
    const std::optional<SmartShopReply> reply = json ? SmartShopReply::Read(*json, error) : std::nullopt;
    if (!reply) {
        if (json)
            service->NoteUnreadable(kKind);
        RequestFailed("error => SmartShopController.Request() / errormessage: " + error);
        co_return;
    }
    // Stored before the callback runs, so a menu built later, with no callback set yet, still
    // finds the state.
    SmartShopController::isActivated_Btn = reply->activated;
    if (actionActivated_Btn)
        actionActivated_Btn(reply->activated);
    // A newer reply's notice replaces one still waiting for the screen.
    _coNoticePopup.Stop();
    _coNoticePopup = Scheduler::Start(
        *this, SmartShopNoticePopup(reply->noticeNew, reply->title, reply->message, reply->activeNotice));
}

// Title and message are taken by value: the coroutine outlives the reply they were copied from.
FrameTask SmartShopWebRequest::SmartShopNoticePopup(
    bool noticeNew, std::string title, std::string message, bool activeNotice)
{
    if (!noticeNew && !activeNotice)
        co_return;
    while (true) {
        co_await WaitUntil { [] { return !PopUpController::_IsPopUpOpened(); } };
        // Decided after each wait, not once at the start: the date or the stored skip date may
        // have changed while another popup was open.
        const SmartShopNoticeRules::Show show = SmartShopNoticeRules::Decide(noticeNew, activeNotice,
            PreferenceStore::Instance().GetString(PlayerPrefs_Config::ExpiredSmartShopNoticeSkipData),
            DateTimeText::LocalNow());
        if (show == SmartShopNoticeRules::Show::None)
            co_return;
        if (PopUpController_Imp::Open_SmartShopNotice(title, message)) {
            // The event is logged only once the popup has really opened; an empty part leaves the
            // event with its type alone.
            const std::string part = SmartShopNoticeRules::EventPart(show);
            if (part.empty())
                CloudLogController::LogEvent({ CloudLogType::OpenNotice });
            else
                CloudLogController::LogEvent({ CloudLogType::OpenNotice, part });
            co_return;
        }
        // Absent from the scene: nothing can show it. Otherwise another popup came first.
        if (!PopUpController::_IsPopUpOpened())
            co_return;
    }
}

void SmartShopWebRequest::Reset()
{
    ADID.clear();
    IsInit = false;
    actionActivated_Btn = nullptr;
    SmartShopController::isActivated_Btn = false;
}
