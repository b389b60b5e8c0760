#include "online/CloudController.h"

#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/DateTimeText.h"
#include "online/OAuthTokenReply.h"
#include "online/PrivateLog.h"
#include "platform/auth/AuthCrypto.h"
#include "platform/auth/LoopbackListener.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServerSentEvents.h"
#include "platform/notify/DesktopNotification.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/GUIController.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr const char* kClientId = "tumbleshot";
constexpr const char* kCallbackPath = "/callback";
constexpr std::string_view kInstallationKey = "PushInstallationId";
constexpr std::size_t kVerifierLength = 64;
// Also used for the push installation id, so a change here affects both.
constexpr std::size_t kStateLength = 32;
constexpr std::size_t kMaxTokenFileBytes = 4096;
constexpr std::size_t kMaxCacheBytes = 256 * 1024;
// The access token is renewed this long before it runs out (or at half its life when shorter).
constexpr double kRenewAheadSeconds = 60;
// A renewal that did not reach the service is tried again after this long.
constexpr double kRenewRetrySeconds = 30;

// All mutable state of this controller. A set `user` is what counts as signed in, whatever the
// token strings hold.
struct Cloud {
    int dependencyStatus = CloudController::kDependencyUnchecked;
    // Handlers registered and the services started: once per run.
    bool started = false;
    // Set by InitializeCloudAuth; until then a provider sign-in is turned down and AuthSignOut
    // leaves the kept token file alone.
    bool authReady = false;
    std::optional<AuthUser> user;
    std::string accessToken;
    std::string refreshToken;
    std::string pushToken;
    std::optional<RemoteConfigData> config;
    // Filled while a browser sign-in waits for its redirect, and empty otherwise.
    std::string pendingUrl;
    std::optional<CloudController::PushMessage> latestMessage;
    TaskHandle readiness;
    TaskHandle signIn;
    TaskHandle refresh;
    TaskHandle renewal;
    TaskHandle remoteConfig;
    TaskHandle pushRegister;
    TaskHandle pushStream;
    // Compared with the id of a clicked notification. It stays after latestMessage has been taken,
    // so a second click on the same notification matches but finds nothing to open.
    std::string latestMessageId;
};

Cloud& State()
{
    // A function-local static is built on first use, so calls made during the start of other
    // static objects find it ready.
    static Cloud cloud;
    return cloud;
}

// Fields {"a", "1"} and {"b", "2"} give "a=1&b=2". Only values are encoded, so names must be plain
// text already.
std::string FormBody(std::initializer_list<std::pair<const char*, std::string>> fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body.push_back('&');
        body += name;
        body.push_back('=');
        body += PercentEncoding::Encode(value);
    }
    return body;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::shared_ptr<HttpRequest> PostForm(AppServiceController& service, const std::string& path, std::string body)
{
    std::string url = service.ServerUri + path;
    // Tokens and codes go only where the client secret may go.
    if (!AppServiceController::CarriesSecret(url)) {
        Log::Warning("CloudController / a sign-in request is kept back from a plain http address");
        // The emptied address still goes to Post, so callers wait for and judge a request in the
        // same way in both cases.
        url.clear();
    }
    return HttpClient::Post(url, std::move(body), { { "Content-Type", "application/x-www-form-urlencoded" } });
}

void KeepRefreshToken(const std::string& token)
{
    // A failed write is only logged: the session goes on in memory but will not be found at the
    // next start.
    if (!AtomicFile::Write(CloudController::RefreshTokenPath(), token))
        Log::Error("error => CloudController / the sign-in could not be kept for the next start");
}

void ForgetRefreshToken()
{
    // With an error_code the removal does not throw, so a file that is already gone is no problem.
    std::error_code error;
    std::filesystem::remove(CloudController::RefreshTokenPath(), error);
}

std::string StoredRefreshToken()
{
    const std::optional<std::vector<std::byte>> bytes
        = AtomicFile::Read(CloudController::RefreshTokenPath(), kMaxTokenFileBytes);
    if (!bytes)
        return std::string();
    std::string token(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Accepts '!' to '~' only, so even a trailing newline counts as damage. Bytes from 0x80 up are
    // refused whether char is signed (negative, below the space) or unsigned (above '~').
    for (const char c : token)
        if (c <= ' ' || c > '~') {
            Log::Warning("CloudController / the kept sign-in is damaged and is forgotten");
            ForgetRefreshToken();
            return std::string();
        }
    return token;
}

// The token reply of an exchange; `what` names the grant's type in log lines, never its value.
std::optional<OAuthTokenReply> ReadTokenReply(const HttpRequest& request, const char* what)
{
    if (request.IsConnectionError()) {
        Log::Error(std::string("error => CloudController.") + what + " / " + request.Error());
        return std::nullopt;
    }
    const std::optional<RecordJson::Json> json = request.IsCutOff() ? std::nullopt : RecordJson::Parse(request.Body());
    // An error status counts as refused even when its body is readable JSON, and the log line
    // carries the status number but nothing from the body.
    if (request.IsHttpError() || !json) {
        Log::Error(std::string("error => CloudController.") + what + " / refused ("
            + std::to_string(request.StatusCode()) + ")");
        return std::nullopt;
    }
    std::optional<OAuthTokenReply> reply = OAuthTokenReply::FromJson(*json);
    if (!reply)
        Log::Error(std::string("error => CloudController.") + what + " / the reply is not a token record");
    return reply;
}

// Declared ahead because the functions form a circle: a refresh schedules a renewal, and the
// renewal starts the next refresh.
void StartRefresh(bool atStart);

FrameTask Thread_RenewLater(double seconds)
{
    co_await WaitRealSeconds { static_cast<float>(seconds) };
    // The token is read from the state after the wait, not before it, so a sign-out in the
    // meantime leaves nothing to renew.
    StartRefresh(false);
}

void ScheduleRenewal(double seconds)
{
    Cloud& cloud = State();
    // Keeps a single timer: a newer token pair replaces the renewal planned for the older one.
    cloud.renewal.Stop();
    if (AppServiceController* service = AppServiceController::Instance())
        cloud.renewal = Scheduler::Start(*service, Thread_RenewLater(seconds));
}

// The new pair of a code or refresh exchange; the old refresh token no longer works.
void TakeTokens(const OAuthTokenReply& reply)
{
    Cloud& cloud = State();
    // Written to disk as well as to memory, because a start that still found the old token would
    // be refused.
    KeepRefreshToken(reply.refreshToken);
    cloud.refreshToken = reply.refreshToken;
    cloud.accessToken = reply.accessToken;
    const double lifetime = static_cast<double>(reply.expiresInSeconds);
    // A lifetime of 3600 s renews after max(3540, 1800) = 3540 s; one of 90 s after max(30, 45) =
    // 45 s. The two rules meet at 120 s, and the delay stays positive for any positive lifetime.
    ScheduleRenewal(std::max(lifetime - kRenewAheadSeconds, lifetime / 2));
}

void SignedIn(const OAuthTokenReply& reply)
{
    // Tokens first: AuthStateChanged leads to AppStart, whose requests read the access token as
    // their bearer.
    TakeTokens(reply);
    CloudController::AuthStateChanged(&reply.user);
}

FrameTask Thread_Readiness(AppServiceController& service)
{
    const std::shared_ptr<HttpRequest> request
        = service.Send("IdentityReady", HttpMethod::Get, "/api/v1/identity/ready", nullptr);
    co_await HttpClient::Completion(request);
    service.NoteDone("IdentityReady", *request);
    // A transfer that failed leaves dependencyStatus as it was and `started` false, so Initialize
    // can be called again.
    if (request->IsConnectionError()) {
        Log::Info("CloudController.Initialize() 2");
        co_return;
    }
    const std::optional<RecordJson::Json> json
        = request->IsCutOff() ? std::nullopt : RecordJson::Parse(request->Body());
    int status = CloudController::kDependencyUnchecked;
    if (json && json->is_object() && json->contains("status") && (*json)["status"].is_number_integer())
        status = (*json)["status"].get<int>();
    // The body may say available, but an error status overrules it. Other status numbers in an
    // error reply are kept.
    if (request->IsHttpError() && status == CloudController::kDependencyAvailable)
        status = CloudController::kDependencyUnchecked;
    if (!json && !request->IsHttpError()) {
        Log::Info("CloudController.Initialize() 4");
        co_return;
    }
    Cloud& cloud = State();
    // Reached for readable replies and for HTTP errors; an HTTP error without a usable body
    // records the unchecked value.
    cloud.dependencyStatus = status;
    if (status != CloudController::kDependencyAvailable) {
        Log::Info("CloudController.Initialize() 3");
        co_return;
    }
    Log::Info("CloudController.Initialize is success");
    if (cloud.started)
        co_return;
    // Set before the two calls below, so that they run once per state even if another readiness
    // check completes.
    cloud.started = true;
    CloudController::InitializeCloudAuth();
    CloudController::InitRemoteConfig();
}

// At start the kept sign-in is reported through AuthStateChanged; later only the tokens change.
FrameTask Thread_Refresh(AppServiceController& service, std::string refreshToken, bool atStart)
{
    // The token is this coroutine's own copy, since the state's copy may be cleared while the
    // request is under way.
    const std::shared_ptr<HttpRequest> request = PostForm(service, "/oauth/token",
        FormBody({ { "grant_type", "refresh_token" }, { "refresh_token", refreshToken }, { "client_id", kClientId } }));
    co_await HttpClient::Completion(request);
    const std::optional<OAuthTokenReply> reply
        = ReadTokenReply(*request, atStart ? "InitializeCloudAuth() / refresh_token" : "RenewAccessToken()");
    if (reply) {
        // A start has no user yet and needs the full sign-in path. A later renewal keeps the user,
        // and going through AuthStateChanged again would repeat AppStart and its requests.
        if (atStart)
            SignedIn(*reply);
        else
            TakeTokens(*reply);
        co_return;
    }
    // A refused token is gone for good; a network failure keeps it (for the next start, or for
    // another try while the game runs).
    if (request->IsHttpError()) {
        ForgetRefreshToken();
        State().refreshToken.clear();
    } else if (!atStart) {
        // During play the user stays signed in and the same refresh token is tried again after the
        // retry delay.
        ScheduleRenewal(kRenewRetrySeconds);
        co_return;
    }
    if (!atStart)
        Log::Warning("CloudController.RenewAccessToken() / the service refused the kept sign-in: signed out");
    // After a network failure at start this clears the token in memory only; the file remains and
    // is read again at the next start.
    CloudController::AuthStateChanged(nullptr);
}

void StartRefresh(bool atStart)
{
    Cloud& cloud = State();
    AppServiceController* service = AppServiceController::Instance();
    // One refresh at a time: a second one would present the same refresh token, which stops
    // working once the first is answered.
    if (cloud.refresh.IsRunning() || !service || cloud.refreshToken.empty())
        return;
    cloud.refresh = Scheduler::Start(*service, Thread_Refresh(*service, cloud.refreshToken, atStart));
}

FrameTask Thread_SignIn(AppServiceController& service, std::shared_ptr<LoopbackListener> listener,
    std::string redirectUri, std::string verifier, CloudController::SignInCallback callback)
{
    // Common end of the failed cases. The callback is guarded so that an exception from it is
    // logged and does not escape the task; the reference to it holds because the callback lives in
    // this coroutine's frame.
    const auto fail = [&callback](const std::string& error) {
        State().pendingUrl.clear();
        Log::Error("error => CloudController.SignIn() / " + error);
        try {
            callback(false, error, std::string());
        } catch (const std::exception& exception) {
            Log::Error(std::string("error => CloudController.SignIn() / callback: ") + exception.what());
        }
    };
    const double deadline = Time::realtimeSinceStartup() + CloudController::kSignInTimeoutSeconds;
    std::optional<LoopbackListener::Query> query;
    // Polls once per step. The deadline is looked at only after an empty poll, so an answer that
    // is there in the last step still counts.
    while (!(query = listener->Poll())) {
        if (Time::realtimeSinceStartup() >= deadline) {
            listener->Close();
            fail("no answer from the sign-in page in time");
            co_return;
        }
        co_await NextStep {};
    }
    State().pendingUrl.clear();
    const auto code = query->find("code");
    // An error member wins even when a code is present; a missing and an empty code are treated
    // alike.
    if (query->count("error") || code == query->end() || code->second.empty()) {
        fail(query->count("error") ? "the sign-in was refused or cancelled" : "the redirect carries no code");
        co_return;
    }
    // The redirect address must equal the one in the authorize request, and the verifier must be
    // the one whose S256 challenge was sent there, as OAuth with PKCE requires.
    const std::shared_ptr<HttpRequest> request = PostForm(service, "/oauth/token",
        FormBody({ { "grant_type", "authorization_code" }, { "code", code->second }, { "redirect_uri", redirectUri },
            { "client_id", kClientId }, { "code_verifier", verifier } }));
    co_await HttpClient::Completion(request);
    const std::optional<OAuthTokenReply> reply = ReadTokenReply(*request, "SignIn() / authorization_code");
    if (!reply) {
        fail("the code was not exchanged");
        co_return;
    }
    // The session is stored before the callback runs, so the callback already sees isLogin() as
    // true.
    SignedIn(*reply);
    try {
        callback(true, std::string(), reply->user.userId);
    } catch (const std::exception& exception) {
        Log::Error(std::string("error => CloudController.SignIn() / callback: ") + exception.what());
    }
}

void StartProviderSignIn(const std::string& providerId, CloudController::SignInCallback callback)
{
    Cloud& cloud = State();
    // A signed-in user gets success at once with the current id; no browser opens, whichever
    // provider was asked for.
    if (cloud.user) {
        callback(true, std::string(), cloud.user->userId);
        return;
    }
    // A second press while one waits starts it over.
    cloud.signIn.Stop();
    cloud.pendingUrl.clear();
    AppServiceController* service = AppServiceController::Instance();
    const std::optional<std::string> verifier = AuthCrypto::RandomVerifierText(kVerifierLength);
    const std::optional<std::string> state = AuthCrypto::RandomVerifierText(kStateLength);
    auto listener = std::make_shared<LoopbackListener>();
    // Opening the listener is the last test, so no port is taken when something else already rules
    // the sign-in out. The listener is given the state value that the redirect is expected to
    // bring back.
    if (!service || !cloud.authReady || !verifier || !state || !listener->Open(kCallbackPath, *state)) {
        callback(false, "the sign-in cannot start", std::string());
        return;
    }
    // Built only after Open, because the port is part of the address.
    const std::string redirectUri = "http://127.0.0.1:" + std::to_string(listener->Port()) + kCallbackPath;
    const std::string url = service->ServerUri + "/oauth/authorize?response_type=code&client_id=" + kClientId
        + "&redirect_uri=" + PercentEncoding::Encode(redirectUri)
        + "&code_challenge=" + AuthCrypto::S256Challenge(*verifier) + "&code_challenge_method=S256&state=" + *state
        + "&provider=" + PercentEncoding::Encode(providerId);
    Log::Info("CloudController.SignIn() / provider " + providerId);
    if (!Device::OpenURL(url)) {
        callback(false, "the browser could not be opened", std::string());
        return;
    }
    // Set only once the browser has been opened, so a sign-in that could not begin leaves no
    // pending address behind.
    cloud.pendingUrl = url;
    cloud.signIn = Scheduler::Start(
        *service, Thread_SignIn(*service, std::move(listener), redirectUri, *verifier, std::move(callback)));
}

std::filesystem::path RemoteConfigCachePath()
{
    const std::filesystem::path& folder = AppFolders::Cache();
    // An empty path means there is no cache folder; the reader and the writer both test for it and
    // skip the cache.
    return folder.empty() ? std::filesystem::path() : folder / "remote-config.json";
}

RemoteConfigData::Values ValuesOf(const RecordJson::Json& json)
{
    RemoteConfigData::Values values;
    if (!json.is_object())
        return values;
    // Members that are not strings are left out: {"a": "1", "b": 2} yields only "a". Anything but
    // an object yields an empty set.
    for (const auto& [key, value] : json.items())
        if (value.is_string())
            values[key] = value.get<std::string>();
    return values;
}

long long NowSeconds() { return DateTimeText::UtcNow().time_since_epoch().count(); }

std::optional<RemoteConfigData::Values> CachedValues()
{
    const std::filesystem::path path = RemoteConfigCachePath();
    if (path.empty())
        return std::nullopt;
    const std::optional<std::vector<std::byte>> bytes = AtomicFile::Read(path, kMaxCacheBytes);
    if (!bytes)
        return std::nullopt;
    const std::optional<RecordJson::Json> json
        = RecordJson::Parse(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Each member is tested before it is read, because [] on a const JSON object requires the key
    // to exist.
    if (!json || !json->is_object() || !json->contains("fetched") || !(*json)["fetched"].is_number_integer()
        || !json->contains("values")) {
        Log::Warning("CloudController.InitRemoteConfig() / the cached values cannot be read");
        return std::nullopt;
    }
    const long long age = NowSeconds() - (*json)["fetched"].get<long long>();
    // A negative age means the clock was set back since the write, and the cache then counts as
    // expired. Age 0 is fresh; an age equal to the limit is not.
    if (age < 0 || age >= CloudController::kRemoteConfigCacheSeconds)
        return std::nullopt;
    return ValuesOf((*json)["values"]);
}

FrameTask Thread_RemoteConfig(AppServiceController& service)
{
    const std::shared_ptr<HttpRequest> request
        = service.Send("RemoteConfig", HttpMethod::Get, "/api/v1/config", nullptr);
    co_await HttpClient::Completion(request);
    service.NoteDone("RemoteConfig", *request);
    CloudController::RemoteConfigFetch fetch;
    const std::optional<RecordJson::Json> json
        = request->IsConnectionError() || request->IsHttpError() || request->IsCutOff()
        ? std::nullopt
        : RecordJson::Parse(request->Body());
    // Only a complete reply with a values object is written to the cache, so a failed fetch leaves
    // the earlier file in place.
    if (json && json->is_object() && json->contains("values") && (*json)["values"].is_object()) {
        fetch.completed = true;
        fetch.values = ValuesOf((*json)["values"]);
        const std::filesystem::path path = RemoteConfigCachePath();
        if (!path.empty())
            AtomicFile::Write(
                path, RecordJson::Json { { "fetched", NowSeconds() }, { "values", fetch.values } }.dump());
    }
    // Called on failure too; `completed` is then still false, and the config in use is not
    // replaced.
    CloudController::RemoteConfigFetchComplete(fetch);
}

FrameTask Thread_PushRegister(AppServiceController& service)
{
    PreferenceStore& prefs = PreferenceStore::Instance();
    std::string installation = prefs.GetString(kInstallationKey);
    if (installation.empty()) {
        installation = AuthCrypto::RandomVerifierText(kStateLength).value_or(std::string());
        if (installation.empty())
            co_return;
        // Saved before the request is sent, so a registration that fails is tried later under the
        // same installation id. Without random text nothing is saved or sent.
        prefs.SetString(kInstallationKey, installation);
    }
    const RecordJson::OrderedJson body = { { "installation", installation } };
    const std::shared_ptr<HttpRequest> request
        = service.Send("PushRegister", HttpMethod::Post, "/api/v1/push/register", &body);
    co_await HttpClient::Completion(request);
    service.NoteDone("PushRegister", *request);
    const std::optional<RecordJson::Json> json
        = request->IsConnectionError() || request->IsHttpError() || request->IsCutOff()
        ? std::nullopt
        : RecordJson::Parse(request->Body());
    if (!json || !json->is_object() || !json->contains("token") || !(*json)["token"].is_string()) {
        Log::Error("error => CloudController.OnTokenReceived() / no push token");
        co_return;
    }
    CloudController::OnTokenReceived((*json)["token"].get<std::string>());
}

FrameTask Thread_Revoke(AppServiceController& service, std::string refreshToken)
{
    // Works on its own copy, since AuthSignOut clears the stored token right after starting this
    // task. A failure is only logged: the local sign-in is gone by then.
    const std::shared_ptr<HttpRequest> request
        = PostForm(service, "/oauth/revoke", FormBody({ { "token", refreshToken } }));
    co_await HttpClient::Completion(request);
    if (request->IsConnectionError() || request->IsHttpError())
        Log::Error("error => CloudController.AuthSignOut() / the sign-in was not revoked on the service");
}

// One "message" event of the push stream, as the service writes it.
std::optional<CloudController::PushMessage> MessageOf(
    const std::string& data, std::string& id, std::string& title, std::string& body)
{
    const std::optional<RecordJson::Json> json = RecordJson::Parse(data);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto text = [&json](const char* name) {
        // A member that is missing or not a string reads as empty text, so it does not reject the
        // message.
        const auto member = json->find(name);
        return member != json->end() && member->is_string() ? member->get<std::string>() : std::string();
    };
    id = text("id");
    title = text("title");
    body = text("body");
    CloudController::PushMessage message;
    if (const auto values = json->find("data"); values != json->end() && values->is_object()) {
        // Present only when the event has a data object, even an empty one. OnMessageReceived
        // skips messages without it.
        message.data.emplace();
        for (const auto& [key, value] : values->items())
            if (value.is_string())
                message.data->emplace_back(key, value.get<std::string>());
    }
    return message;
}

// The push messages of the signed-in device, over one long request read as it arrives; it is
// made again a few seconds after it ends.
FrameTask Thread_PushStream(AppServiceController& service, std::string token)
{
    constexpr float kReconnectSeconds = 5;
    // Has no exit of its own: it ends when pushStream is stopped, by a newer push token or by
    // Reset.
    while (true) {
        const std::shared_ptr<HttpRequest> request
            = service.Send("PushStream", HttpMethod::Get, "/api/v1/push/stream?token=" + PercentEncoding::Encode(token),
                nullptr, { { "Accept", "text/event-stream" } });
        // Parser and offset start anew with each connection, so half an event from a broken stream
        // does not run into the next one.
        ServerSentEvents events;
        size_t read = 0;
        while (true) {
            // Read before the body: if it is true, the body is complete and this pass handles the
            // last bytes. Asked afterwards, bytes that arrived in between could be left unread.
            const bool done = request->IsDone();
            const std::string& received = request->Body();
            // The body keeps growing, and `read` marks what was already fed: with 100 bytes
            // received and 60 read, the parser gets the last 40.
            if (received.size() > read) {
                for (const ServerSentEvents::Event& event : events.Feed(std::string_view(received).substr(read))) {
                    std::string id, title, body;
                    std::optional<CloudController::PushMessage> message
                        = event.type == "message" ? MessageOf(event.data, id, title, body) : std::nullopt;
                    if (!message)
                        continue;
                    // Kept before the notification is shown, so the click test below recognises it
                    // from the start.
                    State().latestMessageId = id;
                    DesktopNotification::Show(id, title, body);
                    CloudController::OnNotificationShown(std::move(*message));
                }
                read = received.size();
            }
            // Clicks are looked for once per step while the stream is open. A click on an older
            // notification is taken and dropped, as only the latest message can still be opened.
            if (const std::optional<std::string> clicked = DesktopNotification::TakeClicked();
                clicked && *clicked == State().latestMessageId)
                CloudController::OpenLatestNotification();
            if (done)
                break;
            co_await NextStep {};
        }
        service.NoteDone("PushStream", *request);
        // The pause follows a clean end as well as an error, so a service that closes at once is
        // not asked again without a break.
        co_await WaitRealSeconds { kReconnectSeconds };
    }
}

bool ShowsRunningGame()
{
    return Main::_main && Main::_main->_gui && Main::_main->_gui->_currentState == GUIController::State::INGAME;
}

} // namespace

int CloudController::dependencyStatus() { return State().dependencyStatus; }
bool CloudController::isLogin() { return State().user.has_value(); }
std::string CloudController::PushToken() { return State().pushToken; }
const std::optional<RemoteConfigData>& CloudController::ConfigData() { return State().config; }
std::string CloudController::AccessToken() { return State().accessToken; }
std::string CloudController::PendingSignInUrl() { return State().pendingUrl; }
bool CloudController::IsSigningIn() { return State().signIn.IsRunning(); }

FrameTask CloudController::RenewAccessToken()
{
    // If a refresh is already running, this call starts none and waits for that one. The wait also
    // ends after a failure or when there is no token, so the caller has to check the result, as
    // Exchange does.
    StartRefresh(false);
    co_await WaitUntil { [] { return !State().refresh.IsRunning(); } };
}

void CloudController::OnNotificationShown(PushMessage message)
{
    // Marked unopened before OnMessageReceived, so showing a notification does not open its link;
    // the message is then kept for a click.
    message.opened = false;
    OnMessageReceived(message);
    State().latestMessage = std::move(message);
}

bool CloudController::OpenLatestNotification()
{
    // Taken out of the state before use, so one message is opened at most once and a repeated call
    // returns false.
    std::optional<PushMessage> message = std::exchange(State().latestMessage, std::nullopt);
    if (!message)
        return false;
    message->opened = true;
    OnMessageReceived(*message);
    return true;
}

std::filesystem::path CloudController::RefreshTokenPath() { return AppFolders::Config() / "signin"; }

std::string CloudController::GetUserId() { return State().user ? State().user->userId : std::string(); }
std::string CloudController::GetUserEmail() { return State().user ? State().user->email : std::string(); }

std::string CloudController::GetProviderId()
{
    // The names are joined without a separator: "a" and "b" give "ab". Providers() keeps them
    // apart.
    std::string ids;
    if (State().user)
        for (const std::string& provider : State().user->providers)
            ids += provider;
    return ids;
}

std::vector<std::string> CloudController::Providers()
{
    return State().user ? State().user->providers : std::vector<std::string>();
}

void CloudController::Initialize()
{
    Cloud& cloud = State();
    // Once up, the services stay up; a check in flight is not doubled.
    if (cloud.started || cloud.readiness.IsRunning())
        return;
    AppServiceController* service = AppServiceController::Instance();
    if (!service)
        return;
    cloud.readiness = Scheduler::Start(*service, Thread_Readiness(*service));
}

void CloudController::InitializeCloudAuth()
{
    Cloud& cloud = State();
    cloud.authReady = true;
    cloud.pushRegister.Stop();
    AppServiceController* service = AppServiceController::Instance();
    if (service)
        cloud.pushRegister = Scheduler::Start(*service, Thread_PushRegister(*service));
    // Loaded into the state because StartRefresh takes the token from there.
    cloud.refreshToken = StoredRefreshToken();
    if (cloud.refreshToken.empty() || !service) {
        // With nothing to renew, the signed-out state is reported at once, which also sets
        // IsNewDBInit for a player without an account.
        AuthStateChanged(nullptr);
        return;
    }
    StartRefresh(true);
}

void CloudController::InitRemoteConfig()
{
    // Cached values that are still fresh replace the request and take the same path as fetched
    // ones.
    if (std::optional<RemoteConfigData::Values> cached = CachedValues()) {
        RemoteConfigFetchComplete({ true, std::move(*cached) });
        return;
    }
    AppServiceController* service = AppServiceController::Instance();
    if (!service)
        return;
    State().remoteConfig.Stop();
    State().remoteConfig = Scheduler::Start(*service, Thread_RemoteConfig(*service));
}

void CloudController::RemoteConfigFetchComplete(const RemoteConfigFetch& fetch)
{
    if (!fetch.completed) {
        Log::Error("error => CloudController.RemoteConfigFetchComplete() / the fetch failed");
        return;
    }
    for (const auto& [key, value] : fetch.values)
        Log::Info("CloudController.RemoteConfigFetchComplete() / " + key + " : " + value);
    RemoteConfigData::Apply(fetch.values, State().config);
}

void CloudController::AuthStateChanged(const AuthUser* user)
{
    Cloud& cloud = State();
    AppServiceController* service = AppServiceController::Instance();
    // Clears memory only. Callers that want the sign-in forgotten for good remove the token file
    // themselves.
    if (!user) {
        cloud.user.reset();
        cloud.accessToken.clear();
        cloud.refreshToken.clear();
        cloud.renewal.Stop();
        if (service)
            service->IsNewDBInit = true;
        return;
    }
    // Copied, because the pointer belongs to the caller's token reply.
    cloud.user = *user;
    PrivateLog::Info("CloudController.AuthStateChanged() / signed in: ", user->userId);
    if (!service)
        return;
    // Runs only when AppStart finishes its user check, so after a failed check the flag, push
    // token and ranking start below are all left undone.
    service->AppStart([service] {
        service->IsNewDBInit = true;
        // A push token that comes later is sent when it comes.
        if (!State().pushToken.empty())
            service->Pushtoken([](const UserPushToken_Response&) {}, State().pushToken);
        // Signing in during a game reports that game's start late, with the score stored for it,
        // so that its end can be accepted.
        if (ShowsRunningGame())
            service->RankingScore(
                [](const RankingScore_Response* reply) {
                    Log::Info("=====call back StartRankingScore / reason: "
                        + (reply ? reply->reason.value_or("") : std::string()));
                },
                PreferenceStore::Instance().GetInt(PlayerPrefs_Config::StartRankingScore, 0), true);
    });
}

void CloudController::AuthSignOut()
{
    Cloud& cloud = State();
    // A renewal answered after this would keep the account again.
    cloud.refresh.Stop();
    cloud.renewal.Stop();
    if (cloud.authReady) {
        // Memory may be empty while the file still holds a token, as after a start without
        // network; that token is revoked too.
        const std::string refreshToken = cloud.refreshToken.empty() ? StoredRefreshToken() : cloud.refreshToken;
        AppServiceController* service = AppServiceController::Instance();
        if (service && !refreshToken.empty())
            Scheduler::Start(*service, Thread_Revoke(*service, refreshToken));
        ForgetRefreshToken();
    }
    // Remembered before the fields are cleared, so a sign-out with no user does not report a
    // change.
    const bool wasSignedIn = cloud.user.has_value();
    cloud.user.reset();
    cloud.accessToken.clear();
    cloud.refreshToken.clear();
    if (wasSignedIn)
        AuthStateChanged(nullptr);
}

void CloudController::SignInWithGoogle(const ProviderDescription& provider, SignInCallback callback)
{
    StartProviderSignIn(provider.providerId, std::move(callback));
}

void CloudController::SignInWithApple(const ProviderDescription& provider, SignInCallback callback)
{
    StartProviderSignIn(provider.providerId, std::move(callback));
}

void CloudController::SignInWithApple(
    const AppleIdCredential& credential, const std::string& rawNonce, SignInCallback callback)
{
    // The service exchanges only its own authorization codes; an Apple id token is refused here.
    const std::string identityToken(credential.identityToken.begin(), credential.identityToken.end());
    Log::Error("error => CloudController.SignInWithApple() / an Apple id credential is not accepted by this service"
        + std::string(identityToken.empty() || rawNonce.empty() ? " (and it is incomplete)" : ""));
    callback(false, "Apple id credentials are not accepted by this service", std::string());
}

void CloudController::OnTokenReceived(std::string token)
{
    Cloud& cloud = State();
    cloud.pushToken = std::move(token);
    // The stream is tied to the old token through its address, so it ends even when the new token
    // is empty.
    cloud.pushStream.Stop();
    AppServiceController* service = AppServiceController::Instance();
    if (!service || cloud.pushToken.empty())
        return;
    cloud.pushStream = Scheduler::Start(*service, Thread_PushStream(*service, cloud.pushToken));
    // Signed in before the token came (a kept sign-in renewed at start): the account gets it now.
    if (cloud.user)
        service->Pushtoken([](const UserPushToken_Response&) {}, cloud.pushToken);
}

void CloudController::OnMessageReceived(const PushMessage& message)
{
    // An unopened message, or one without data, has no effect here; only a click leads further.
    if (!message.opened || !message.data)
        return;
    for (const auto& [key, value] : *message.data) {
        if (key != "OpenURL")
            continue;
        // Other schemes, such as "file:", are passed over, and the loop goes on to the remaining
        // entries.
        if (!StartsWithNoCase(value, "http://") && !StartsWithNoCase(value, "https://")) {
            Log::Warning("CloudController.OnMessageReceived() / refused a link that is not http or https");
            continue;
        }
        Device::OpenURL(value);
    }
}

// Sets the session directly: no AuthStateChanged, so no AppStart, no renewal timer and no token
// file. The provider list stays empty.
void CloudController::SetUser(std::string userId, std::string email, std::string accessToken)
{
    Cloud& cloud = State();
    cloud.accessToken = std::move(accessToken);
    if (userId.empty()) {
        cloud.user.reset();
        return;
    }
    cloud.user = AuthUser { std::move(userId), std::move(email), {} };
}

// Stores the token only; unlike OnTokenReceived it neither opens the stream nor sends the token to
// the account.
void CloudController::SetPushToken(std::string token) { State().pushToken = std::move(token); }

void CloudController::Reset()
{
    Cloud& cloud = State();
    // Tasks are stopped before the state is replaced, so none of them goes on to write into the
    // new one. `started` is false afterwards, so Initialize can run again; the token file, the
    // config cache and the preferences stay as they are.
    cloud.readiness.Stop();
    cloud.signIn.Stop();
    cloud.refresh.Stop();
    cloud.renewal.Stop();
    cloud.remoteConfig.Stop();
    cloud.pushRegister.Stop();
    cloud.pushStream.Stop();
    cloud = Cloud {};
}
