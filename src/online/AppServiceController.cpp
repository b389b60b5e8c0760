/*
 * Exchanges JSON records with the app's server: user check, backup, ranking score, push token and
 * notices. A call such as GetUserBackUpData() builds its record and gives a task to Restart(),
 * which replaces the one held by the same handle. The task sends through Exchange() and Send(),
 * then passes Failed(), ReadReply() and the reply type's FromJson() before a callback sees the
 * result. CloudController supplies the user id and access token, and _requests keeps the latest
 * outcome of each kind for LastRequests().
 */
#include "online/AppServiceController.h"

#include "flow/Main.h"
#include "online/CloudController.h"
#include "online/FN.h"
#include "online/ResponseAppServiceBackUpData.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/AlertPopUpType.h"
#include "popups/PopUpController.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <algorithm>
#include <cctype>

AppServiceController* AppServiceController::instance = nullptr;

namespace {

constexpr const char* kSecretHeader = "x-velm-client-secret";

std::string Lowered(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The host of an http(s) address, brackets kept for IPv6 ("[::1]"), user info dropped.
std::string HostOf(const std::string& url)
{
    const size_t start = url.find("://");
    if (start == std::string::npos)
        return std::string();
    const size_t authorityStart = start + 3;
    // When no delimiter follows, this is npos and the count below becomes huge; substr then simply
    // takes the rest of the text.
    const size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // The last '@' ends the user info, so "localhost@example:80" is the host "example", not
    // "localhost".
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    // An IPv6 address contains colons itself, so it is cut at the bracket and not at the port's
    // colon. Without a closing bracket, npos + 1 wraps to 0 and the host comes out empty, which
    // matches no local name.
    if (!authority.empty() && authority.front() == '[')
        return Lowered(authority.substr(0, authority.find(']') + 1));
    return Lowered(authority.substr(0, authority.find(':')));
}

const char* OutcomeOf(const HttpRequest& request)
{
    // Asked first, since the error checks describe a request that has finished.
    if (!request.IsDone())
        return "waiting";
    if (request.IsConnectionError())
        return "connection error";
    if (request.IsHttpError())
        return "http error";
    return "replied";
}

PreferenceStore& Prefs() { return PreferenceStore::Instance(); }

std::string Package() { return FN::_PackageName(); }

} // namespace

AppServiceController::AppServiceController(GameObject& owner)
    : Component(owner)
{
    instance = this;
}

AppServiceController::~AppServiceController()
{
    // If a later component has taken over the pointer, destroying this one must not clear it.
    if (instance == this)
        instance = nullptr;
}

AppServiceController* AppServiceController::Instance()
{
    // The addresses are filled in on first use and only while both are empty, so one set
    // beforehand is kept. isDev is read at that moment; changing it after the addresses are filled
    // has no effect.
    if (instance && instance->ServerUri.empty() && instance->WebUri.empty()) {
        instance->ServerUri = instance->isDev ? FN::_AppServiceDev_URL() : FN::_AppService_URL();
        instance->WebUri = instance->isDev ? FN::_AppServiceDevWeb_URL() : FN::_AppServiceWeb_URL();
    }
    return instance;
}

bool AppServiceController::CarriesSecret(const std::string& url)
{
    const std::string lowered = Lowered(url.substr(0, 8));
    if (lowered.rfind("https://", 0) == 0)
        return true;
    if (lowered.rfind("http://", 0) != 0)
        return false;
    const std::string host = HostOf(url);
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

std::shared_ptr<HttpRequest> AppServiceController::Send(const std::string& kind, HttpMethod method,
    const std::string& path, const RecordJson::OrderedJson* body, HttpHeaders extraHeaders, Credentials credentials)
{
    const std::string url = ServerUri + path;
    HttpHeaders headers = std::move(extraHeaders);
    if (method == HttpMethod::Post)
        headers.emplace_back("Content-Type", "application/json");
    // Without this permission neither the secret nor the bearer token is added, yet the request
    // still goes out.
    if (CarriesSecret(url)) {
        headers.emplace_back(kSecretHeader, FN::_Client_Secret());
        // The token is read afresh on each send, which is how the second attempt in Exchange()
        // picks up a renewed one.
        if (const std::string bearer = CloudController::AccessToken();
            credentials == Credentials::SecretAndBearer && !bearer.empty())
            headers.emplace_back("Authorization", "Bearer " + bearer);
    } else if (!ServerUri.empty())
        Log::Warning("AppServiceController / " + kind + ": the client secret is kept back from a plain http address");
    auto request = HttpClient::Send(method, url, std::move(headers), body ? RecordJson::Text(*body) : std::string());
    // One note per kind: a new request overwrites the previous note. The outcome is the one at
    // sending time, usually "waiting", until NoteDone() updates it.
    _requests[kind] = RequestNote { path, OutcomeOf(*request), request->StatusCode() };
    return request;
}

void AppServiceController::NoteDone(const std::string& kind, const HttpRequest& request)
{
    RequestNote& note = _requests[kind];
    note.outcome = OutcomeOf(request);
    note.status = request.StatusCode();
}

std::optional<RecordJson::Json> AppServiceController::ReadReply(const std::string& kind, const HttpRequest& request)
{
    // The finished state is noted first, so that an unreadable body replaces only the outcome and
    // the HTTP status stays.
    NoteDone(kind, request);
    RequestNote& note = _requests[kind];
    std::optional<RecordJson::Json> json;
    // A cut-off body is not even parsed, because a fragment can be valid JSON: "12" left over from
    // "123" would pass as a number. A JSON null, by contrast, is a readable reply and returns a
    // filled optional.
    if (!request.IsCutOff())
        json = RecordJson::Parse(request.Body());
    if (!json) {
        note.outcome = request.IsCutOff() ? "unreadable (cut off)" : "unreadable";
        Log::Error("error => AppServiceController." + kind + "() / the reply cannot be read"
            + (request.IsCutOff() ? " (longer than the reply limit)" : ""));
    }
    return json;
}

// For replies that parsed as JSON but lack the shape the reply type needs; ReadReply() has already
// noted the status.
void AppServiceController::NoteUnreadable(const std::string& kind)
{
    _requests[kind].outcome = "unreadable";
    Log::Error("error => AppServiceController." + kind + "() / the reply is not the expected record");
}

bool AppServiceController::Failed(const std::string& kind, const HttpRequest& request, const std::string& logLine)
{
    // On success the note is left as it was, since ReadReply() updates it next.
    if (!request.IsConnectionError() && !request.IsHttpError())
        return false;
    NoteDone(kind, request);
    Log::Error(logLine + request.Error());
    return true;
}

RecordJson::OrderedJson AppServiceController::LastRequests() const
{
    RecordJson::OrderedJson requests = RecordJson::OrderedJson::object();
    for (const auto& [kind, note] : _requests)
        requests[kind] = { { "path", note.path }, { "outcome", note.outcome }, { "status", note.status } };
    return requests;
}

// Sends once and, when the server answers 401 to a signed-in user's token, renews the token and
// sends once more; a second 401 is left to the caller. The last request comes back through the
// reference. All reference and pointer arguments must outlive the suspensions, so callers await
// this directly and keep the values in their own coroutine frame.
FrameTask AppServiceController::Exchange(const std::string& kind, HttpMethod method, const std::string& path,
    const RecordJson::OrderedJson* body, std::shared_ptr<HttpRequest>& request)
{
    // Remembered before sending, so that after a refusal it can be compared with the token then in
    // use: if they differ, the renewal is skipped and the newer token is used.
    const std::string bearer = CloudController::AccessToken();
    request = Send(kind, method, path, body);
    co_await HttpClient::Completion(request);
    if (request->StatusCode() != 401 || bearer.empty() || !CloudController::isLogin())
        co_return;
    Log::Info("AppServiceController." + kind + "() / the access token was refused: renewing it");
    // Another request may have renewed it meanwhile.
    if (CloudController::AccessToken() == bearer)
        co_await CloudController::RenewAccessToken();
    // If the renewal ended the sign-in, the first 401 request stays in place and the caller
    // reports it as an HTTP error.
    if (!CloudController::isLogin())
        co_return;
    request = Send(kind, method, path, body);
    co_await HttpClient::Completion(request);
}

void AppServiceController::Restart(TaskHandle& handle, FrameTask task)
{
    // A request of the same handle still under way is stopped before its successor starts, so two
    // of them do not run side by side and the replaced one no longer reaches its callback.
    handle.Stop();
    handle = Scheduler::Start(*this, std::move(task));
}

// The common path of the simple requests: a body makes it a POST, no body a GET. Parameters are
// taken by value because the coroutine outlives the call that created it. The callback runs only
// for a reply that arrived, parsed and matched the record; any other ending is logged and noted,
// and the caller hears nothing.
template <class Reply>
FrameTask AppServiceController::Thread_Request(std::string kind, std::string path,
    std::optional<RecordJson::OrderedJson> body, std::string logLine, Callback<Reply> callback)
{
    std::shared_ptr<HttpRequest> request;
    co_await Exchange(kind, body ? HttpMethod::Post : HttpMethod::Get, path, body ? &*body : nullptr, request);
    if (Failed(kind, *request, logLine))
        co_return;
    const std::optional<RecordJson::Json> json = ReadReply(kind, *request);
    if (!json)
        co_return;
    const std::optional<Reply> reply = Reply::FromJson(*json);
    if (!reply) {
        NoteUnreadable(kind);
        co_return;
    }
    if (callback)
        callback(*reply);
}

void AppServiceController::AppStart(std::function<void()> callback)
{
    const std::string userId = CloudController::GetUserId();
    // Without a user there is nobody to start: the sequence stops, and the callback (which
    // would mark the sign-in finished) never comes.
    if (userId.empty()) {
        Log::Error("error => AppserviceController.AppStart() / no user id");
        return;
    }
    // A user without an email skips the store check and the copying of the earlier record, but the
    // sign-in still goes on through the callback.
    if (CloudController::GetUserEmail().empty()) {
        Log::Error("error => AppserviceController.AppStart()");
        if (callback)
            callback();
        return;
    }
    // The lambda runs after AppStart() has returned, so it holds copies of the id and the
    // callback. If the check fails or cannot be read, it does not run at all.
    CheckNewDBUser([this, userId, callback](const CheckNewDBUser_Response& reply) {
        // Only a user the store has answered for, and does not know, takes the earlier record:
        // a failed query never overwrites a backup.
        if (reply.result && !reply.data)
            Scheduler::Start(*this, GetBeforeData(userId));
        // This does not wait for the earlier record: GetBeforeData() goes on as a task of its own.
        if (callback)
            callback();
    });
}

// The leading :: below names the global record type, which the member coroutine of the same name
// would otherwise hide.
void AppServiceController::CheckNewDBUser(Callback<CheckNewDBUser_Response> callback)
{
    ::CheckNewDBUser_Request record { Package(), CloudController::GetUserId() };
    Restart(CheckNewDBUser_Coroutine, CheckNewDBUser_Request(std::move(record), std::move(callback)));
}

void AppServiceController::GetUserBackUpData(Callback<GetUserBackUpData_Response> callback)
{
    ::GetUserBackUpData_Request record { Package(), CloudController::GetUserId() };
    Restart(GetUserBackUpData_Coroutine, GetUserBackUpData_Request(std::move(record), std::move(callback)));
}

void AppServiceController::SetUserBackUpData(NewBackUpData data, Callback<SetUserBackUpData_Response> callback)
{
    ::SetUserBackUpData_Request record { Package(), CloudController::GetUserId(), data };
    Restart(SetUserBackUpData_Coroutine, SetUserBackUpData_Request(std::move(record), std::move(callback)));
}

// Start and end share one handle, so reporting the end stops a start report still waiting. The
// success flag is then still 0, and RankingScore_Request() turns the end away with an alert.
void AppServiceController::RankingScore(RankingCallback callback, int score, bool isStart)
{
    ::RankingScore_Request record { CloudController::GetUserId(), Package(), score, Device::PlatformName(),
        Device::AppVersion() };
    Restart(RankingScore_Coroutine, RankingScore_Request(std::move(record), isStart, std::move(callback)));
}

void AppServiceController::Pushtoken(Callback<UserPushToken_Response> callback, std::string pushToken)
{
    UserPushToken_Request record { CloudController::GetUserId(), Package(), std::move(pushToken) };
    Restart(Pushtoken_Coroutine, Pushtoken_Request(std::move(record), std::move(callback)));
}

void AppServiceController::NoticeWeb(Callback<Notice_Response> callback)
{
    // An advertising id or address that is still empty is passed as unset, not as an empty string.
    const auto unsetWhenEmpty
        = [](const std::string& text) { return text.empty() ? std::nullopt : std::optional<std::string>(text); };
    // Any language other than Korean is sent as "en".
    Notice_Request record { CloudController::GetUserId(), Package(), Device::PlatformName(), Device::AppVersion(),
        std::string(Main::language == SystemLanguage::Korean ? "ko" : "en"), unsetWhenEmpty(Main::ADID),
        Device::DeviceModel(), unsetWhenEmpty(Main::IP), Device::OperatingSystem() };
    Restart(NoticeWeb_Coroutine, NoticeWeb_Request(std::move(record), std::move(callback)));
}

// Not a coroutine itself: it turns the record into JSON at once and returns the task of
// Thread_Request(), so the record need not live on. The wrappers below work the same way.
FrameTask AppServiceController::CheckNewDBUser_Request(
    ::CheckNewDBUser_Request record, Callback<CheckNewDBUser_Response> callback)
{
    return Thread_Request<CheckNewDBUser_Response>("CheckNewDBUser", "/api/v1/inapp/user/check", record.ToJson(),
        "error => WebRequest.CheckNewDBUser_Request() / ", std::move(callback));
}

FrameTask AppServiceController::GetUserBackUpData_Request(
    ::GetUserBackUpData_Request record, Callback<GetUserBackUpData_Response> callback)
{
    return Thread_Request<GetUserBackUpData_Response>("GetUserBackUpData", "/api/v1/inapp/user/info/get",
        record.ToJson(), "error => WebRequest.GetUserBackUpData_Request() / ", std::move(callback));
}

FrameTask AppServiceController::SetUserBackUpData_Request(
    ::SetUserBackUpData_Request record, Callback<SetUserBackUpData_Response> callback)
{
    return Thread_Request<SetUserBackUpData_Response>("SetUserBackUpData", "/api/v1/inapp/user/info/set",
        record.ToJson(), "error => WebRequest.SetUserBackUpData_Request() / ", std::move(callback));
}

FrameTask AppServiceController::Pushtoken_Request(
    UserPushToken_Request record, Callback<UserPushToken_Response> callback)
{
    return Thread_Request<UserPushToken_Response>("Pushtoken", "/api/v1/ranking/user/setPush", record.ToJson(),
        "error => AppServiceController.Pushtoken_Request() / ", std::move(callback));
}

FrameTask AppServiceController::NoticeWeb_Request(Notice_Request record, Callback<Notice_Response> callback)
{
    // A reply without notices ends the sequence as an unreadable one does: nothing to show.
    auto withNotices = [callback = std::move(callback)](const Notice_Response& reply) {
        if (reply.popup && callback)
            callback(reply);
    };
    // The wrapper is never empty, so Thread_Request() calls it for each valid reply, and the
    // caller's own callback is tested inside it.
    return Thread_Request<Notice_Response>("NoticeWeb", "/api/v1/ranking/user/main", record.ToJson(),
        "error => AppServiceController.NoticeWeb_Request() / ", std::move(withNotices));
}

// Reports the start or end of a ranked game. It does not use Thread_Request() because failures
// raise alerts here and a JSON null counts as a reply. The stored flag links both reports: a start
// sets it to 0 before sending and to 1 once the server says "success", and an end is sent only if
// it finds a value other than 0.
FrameTask AppServiceController::RankingScore_Request(
    ::RankingScore_Request record, bool isStart, RankingCallback callback)
{
    const std::string kind = "RankingScore";
    if (isStart) {
        Prefs().SetInt(PlayerPrefs_Config::StartRankingScore_Success, 0);
    } else if (Prefs().GetInt(PlayerPrefs_Config::StartRankingScore_Success, 0) == 0) {
        Log::Error("error => AppServiceController.RankingScore_Request() / the start of this game was never confirmed");
        PopUpController::AddAlert(AlertPopUpType::Failed_RankingScore, true);
        co_return;
    }
    const RecordJson::OrderedJson body = record.ToJson();
    std::shared_ptr<HttpRequest> request;
    // The path is a temporary that lives until this co_await expression completes. Storing the
    // task first and awaiting it in a later statement would leave Exchange() with a dangling
    // reference.
    co_await Exchange(
        kind, HttpMethod::Post, std::string("/api/v1/ranking/user/") + (isStart ? "start" : "end"), &body, request);
    if (Failed(kind, *request, "error => AppServiceController.RankingScore_Request() / message: ")) {
        PopUpController::AddAlert(AlertPopUpType::Failed_RankingScore, true);
        co_return;
    }
    const std::optional<RecordJson::Json> json = ReadReply(kind, *request);
    if (!json)
        co_return;
    std::optional<RankingScore_Response> reply;
    // A null reply skips the conversion: the callback gets nullptr, the reason below becomes empty
    // and the failure alert follows.
    if (!json->is_null()) {
        reply = RankingScore_Response::FromJson(*json);
        if (!reply) {
            NoteUnreadable(kind);
            co_return;
        }
    }
    // The pointer refers to a local of this coroutine, so a callback that needs the reply later
    // must copy it. It runs before the flag is set or an alert is added.
    if (callback)
        callback(reply ? &*reply : nullptr);
    const std::string reason = reply ? reply->reason.value_or("") : "";
    if (reason == "success") {
        if (isStart)
            Prefs().SetInt(PlayerPrefs_Config::StartRankingScore_Success, 1);
    } else if (reason == "expired") {
        PopUpController::AddAlert(AlertPopUpType::Expired_Ranking, true);
    } else {
        PopUpController::AddAlert(AlertPopUpType::Failed_RankingScore, true);
    }
}

// No body, hence a GET. The id is encoded because it becomes part of the path.
FrameTask AppServiceController::GetBeforeData(std::string userId)
{
    return Thread_Request<ResponseAppServiceBackUpData>("GetBeforeData",
        "/api/v1/cloud/auth/" + PercentEncoding::Encode(userId) + "/user/data", std::nullopt,
        "error => AppServiceController.GetBeforeData() / errormessage: ",
        [this](const ResponseAppServiceBackUpData& reply) { Callback_BeforeData(reply); });
}

void AppServiceController::Callback_BeforeData(const ResponseAppServiceBackUpData& reply)
{
    NewBackUpData record;
    // A reply without usable data leaves the record at its defaults, and that record is stored all
    // the same. A failed or unreadable request does not get this far.
    if (reply.result == "success" && reply.data && reply.data->user_data) {
        record.BestScore = reply.data->user_data->BestScore;
        record.LastBackupDate = reply.data->user_data->LastBackupDate;
    }
    SetUserBackUpData(record, nullptr);
}

// Brings both sides to the higher score. With 500 stored locally, a record of 300 is raised to
// 500, while a record of 700 raises the local score to 700; equal scores write neither. The backup
// date is renewed in every case.
void AppServiceController::MergeBestScore(NewBackUpData& record)
{
    const int local = UserData::_Score_Best();
    if (record.BestScore < local)
        record.BestScore = local;
    else if (record.BestScore != local)
        UserData::_Score_Best(record.BestScore);
    record.LastBackupDate = DateTimeText::LocalNow();
}
