/*
 * Signs the player in through the browser and keeps that sign-in alive with a refresh token stored
 * between runs. SignIn() opens a loopback listener, then the authorization page; its task waits
 * for the redirect and trades the code for tokens. Start() instead trades the stored token, and
 * must run before SignIn() can open the page. Either success goes through TakeTokens(), which
 * stores the new refresh token and sets the timer for the next renewal. The sign-in, the refresh
 * and the timer each have a handle, so each can be stopped or replaced alone.
 */
#include "online/CloudSignIn.h"

#include "online/AppServiceController.h"
#include "online/OAuthTokenReply.h"
#include "platform/auth/AuthCrypto.h"
#include "platform/auth/LoopbackListener.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

constexpr const char* kClientId = "tumbleshot";
constexpr const char* kCallbackPath = "/callback";
constexpr std::size_t kVerifierLength = 64;
constexpr std::size_t kStateLength = 32;
constexpr std::size_t kMaxTokenFileBytes = 4096;
// The access token is renewed this long before it runs out (or at half its life when shorter).
constexpr double kRenewAheadSeconds = 60;
// A renewal that did not reach the service is tried again after this long.
constexpr double kRenewRetrySeconds = 30;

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

std::shared_ptr<HttpRequest> PostForm(AppServiceController& service, const std::string& path, std::string body)
{
    std::string url = service.ServerUri + path;
    // Tokens and codes go only where the client secret may go.
    if (!AppServiceController::CarriesSecret(url)) {
        Log::Warning("CloudController / a sign-in request is kept back from a plain http address");
        url.clear();
    }
    return HttpClient::Post(url, std::move(body), { { "Content-Type", "application/x-www-form-urlencoded" } });
}

void KeepRefreshToken(const std::string& token)
{
    if (!AtomicFile::Write(CloudSignIn::RefreshTokenPath(), token))
        Log::Error("error => CloudController / the sign-in could not be kept for the next start");
}

void ForgetRefreshToken()
{
    std::error_code error;
    std::filesystem::remove(CloudSignIn::RefreshTokenPath(), error);
}

std::string StoredRefreshToken()
{
    const std::optional<std::vector<std::byte>> bytes
        = AtomicFile::Read(CloudSignIn::RefreshTokenPath(), kMaxTokenFileBytes);
    if (!bytes)
        return std::string();
    std::string token(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Only '!' to '~' may appear. A single space or line break, even at the end, makes the whole
    // token count as damaged, as the file holds the token and nothing else.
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
    // A reply cut off midway is not parsed and is logged as refused here; Thread_Refresh tells it
    // from a real refusal by asking IsHttpError() itself.
    const std::optional<RecordJson::Json> json = request.IsCutOff() ? std::nullopt : RecordJson::Parse(request.Body());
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

void CallBack(const CloudController::SignInCallback& callback, bool isSuccess, const std::string& error,
    const std::string& userId)
{
    try {
        callback(isSuccess, error, userId);
    } catch (const std::exception& exception) {
        Log::Error(std::string("error => CloudController.SignIn() / callback: ") + exception.what());
    }
}

} // namespace

std::filesystem::path CloudSignIn::RefreshTokenPath() { return AppFolders::Config() / "signin"; }

void CloudSignIn::Start()
{
    _ready = true;
    _refreshToken = StoredRefreshToken();
    if (_refreshToken.empty() || !AppServiceController::Instance()) {
        CloudController::AuthStateChanged(nullptr);
        return;
    }
    StartRefresh(true);
}

void CloudSignIn::SignIn(const std::string& providerId, CloudController::SignInCallback callback)
{
    if (_user) {
        callback(true, std::string(), _user->userId);
        return;
    }
    // A second press while one waits starts it over.
    _signIn.Stop();
    _pendingUrl.clear();
    AppServiceController* service = AppServiceController::Instance();
    const std::optional<std::string> verifier = AuthCrypto::RandomVerifierText(kVerifierLength);
    const std::optional<std::string> state = AuthCrypto::RandomVerifierText(kStateLength);
    auto listener = std::make_shared<LoopbackListener>();
    // The listener must be open before the address is built, since its port is part of the
    // redirect. The tests run left to right, so *state is read only once it is known to exist.
    if (!service || !_ready || !verifier || !state || !listener->Open(kCallbackPath, *state)) {
        callback(false, "the sign-in cannot start", std::string());
        return;
    }
    const std::string redirectUri = "http://127.0.0.1:" + std::to_string(listener->Port()) + kCallbackPath;
    // The page gets only the S256 challenge of the verifier. The verifier itself goes out with the
    // code later, which proves to the service that both requests come from the same client.
    const std::string url = service->ServerUri + "/oauth/authorize?response_type=code&client_id=" + kClientId
        + "&redirect_uri=" + PercentEncoding::Encode(redirectUri)
        + "&code_challenge=" + AuthCrypto::S256Challenge(*verifier) + "&code_challenge_method=S256&state=" + *state
        + "&provider=" + PercentEncoding::Encode(providerId);
    Log::Info("CloudController.SignIn() / provider " + providerId);
    if (!Device::OpenURL(url)) {
        callback(false, "the browser could not be opened", std::string());
        return;
    }
    _pendingUrl = url;
    _signIn = Scheduler::Start(
        *service, Thread_SignIn(*service, std::move(listener), redirectUri, *verifier, std::move(callback)));
}

FrameTask CloudSignIn::Renew()
{
    StartRefresh(false);
    // Waits for whichever refresh is running, this one or an earlier one. With no refresh token or
    // no service nothing was started, and the wait ends straight away.
    co_await WaitUntil { [this] { return !_refresh.IsRunning(); } };
}

bool CloudSignIn::SignOut()
{
    // A renewal answered after this would keep the account again.
    _refresh.Stop();
    _renewal.Stop();
    if (_ready) {
        // Copied before the members are cleared below, as the revocation runs on after this
        // returns. No member holds that task, so Stop() does not reach it.
        const std::string refreshToken = _refreshToken.empty() ? StoredRefreshToken() : _refreshToken;
        AppServiceController* service = AppServiceController::Instance();
        if (service && !refreshToken.empty())
            Scheduler::Start(*service, Thread_Revoke(*service, refreshToken));
        ForgetRefreshToken();
    }
    const bool wasSignedIn = _user.has_value();
    _user.reset();
    _accessToken.clear();
    _refreshToken.clear();
    return wasSignedIn;
}

// Clears what is in memory and stops the timer. The stored file stays, so a start that failed on
// the network leaves the token for the next run.
void CloudSignIn::SignedOut()
{
    _user.reset();
    _accessToken.clear();
    _refreshToken.clear();
    _renewal.Stop();
}

void CloudSignIn::SetUser(std::string userId, std::string email, std::string accessToken)
{
    // Set for an empty id too, so signing out this way also replaces the old access token; the
    // refresh token and the timer are left as they are.
    _accessToken = std::move(accessToken);
    if (userId.empty()) {
        _user.reset();
        return;
    }
    _user = AuthUser { std::move(userId), std::move(email), {} };
}

void CloudSignIn::Stop()
{
    _signIn.Stop();
    _refresh.Stop();
    _renewal.Stop();
}

// One refresh at a time: a second call while one runs does nothing, so the same token is not sent
// twice.
void CloudSignIn::StartRefresh(bool atStart)
{
    AppServiceController* service = AppServiceController::Instance();
    if (_refresh.IsRunning() || !service || _refreshToken.empty())
        return;
    _refresh = Scheduler::Start(*service, Thread_Refresh(*service, _refreshToken, atStart));
}

void CloudSignIn::ScheduleRenewal(double seconds)
{
    // One timer at most. When Thread_Refresh comes here it stops the timer, not itself, because
    // the two tasks have separate handles.
    _renewal.Stop();
    if (AppServiceController* service = AppServiceController::Instance())
        _renewal = Scheduler::Start(*service, Thread_RenewLater(seconds));
}

void CloudSignIn::TakeTokens(const OAuthTokenReply& reply)
{
    KeepRefreshToken(reply.refreshToken);
    _refreshToken = reply.refreshToken;
    _accessToken = reply.accessToken;
    const double lifetime = static_cast<double>(reply.expiresInSeconds);
    // A life of 3600 seconds renews after 3540, one of 90 after 45, since 30 would be the smaller;
    // the two rules meet at 120 seconds, where both give 60.
    ScheduleRenewal(std::max(lifetime - kRenewAheadSeconds, lifetime / 2));
}

void CloudSignIn::TakeSignIn(const OAuthTokenReply& reply)
{
    // Tokens first, so code that reacts to the new account already finds them in place.
    TakeTokens(reply);
    CloudController::AuthStateChanged(&reply.user);
}

FrameTask CloudSignIn::Thread_RenewLater(double seconds)
{
    co_await WaitRealSeconds { static_cast<float>(seconds) };
    StartRefresh(false);
}

FrameTask CloudSignIn::Thread_Refresh(AppServiceController& service, std::string refreshToken, bool atStart)
{
    const std::shared_ptr<HttpRequest> request = PostForm(service, "/oauth/token",
        FormBody({ { "grant_type", "refresh_token" }, { "refresh_token", refreshToken }, { "client_id", kClientId } }));
    co_await HttpClient::Completion(request);
    const std::optional<OAuthTokenReply> reply
        = ReadTokenReply(*request, atStart ? "InitializeCloudAuth() / refresh_token" : "RenewAccessToken()");
    if (reply) {
        if (atStart)
            TakeSignIn(*reply);
        else
            TakeTokens(*reply);
        co_return;
    }
    // A refused token is gone for good; a network failure keeps it (for the next start, or for
    // another try while the game runs).
    if (request->IsHttpError()) {
        ForgetRefreshToken();
        _refreshToken.clear();
    } else if (!atStart) {
        // Reached without an HTTP error: no connection, or a reply that could not be read. The
        // player stays signed in with the old tokens and the refresh is tried again in 30 seconds.
        ScheduleRenewal(kRenewRetrySeconds);
        co_return;
    }
    // While the game runs only a refusal gets this far. At the start a network failure does too,
    // and reports nobody signed in with the file still kept.
    if (!atStart)
        Log::Warning("CloudController.RenewAccessToken() / the service refused the kept sign-in: signed out");
    CloudController::AuthStateChanged(nullptr);
}

FrameTask CloudSignIn::Thread_SignIn(AppServiceController& service, std::shared_ptr<LoopbackListener> listener,
    std::string redirectUri, std::string verifier, CloudController::SignInCallback callback)
{
    const auto fail = [this, &callback](const std::string& error) {
        _pendingUrl.clear();
        Log::Error("error => CloudController.SignIn() / " + error);
        CallBack(callback, false, error, std::string());
    };
    const double deadline = Time::realtimeSinceStartup() + CloudController::kSignInTimeoutSeconds;
    std::optional<LoopbackListener::Query> query;
    // Polled once a step, so the game goes on while the player is in the browser; after 300
    // seconds the listener is closed and the callback is told.
    while (!(query = listener->Poll())) {
        if (Time::realtimeSinceStartup() >= deadline) {
            listener->Close();
            fail("no answer from the sign-in page in time");
            co_return;
        }
        co_await NextStep {};
    }
    _pendingUrl.clear();
    const auto code = query->find("code");
    // An error in the redirect wins over a code. The end() test comes before code->second is read,
    // which a redirect without a code needs.
    if (query->count("error") || code == query->end() || code->second.empty()) {
        fail(query->count("error") ? "the sign-in was refused or cancelled" : "the redirect carries no code");
        co_return;
    }
    // The redirect address must be the same text as in the authorization request, and the verifier
    // the one its challenge was made from, or the exchange is refused.
    const std::shared_ptr<HttpRequest> request = PostForm(service, "/oauth/token",
        FormBody({ { "grant_type", "authorization_code" }, { "code", code->second }, { "redirect_uri", redirectUri },
            { "client_id", kClientId }, { "code_verifier", verifier } }));
    co_await HttpClient::Completion(request);
    const std::optional<OAuthTokenReply> reply = ReadTokenReply(*request, "SignIn() / authorization_code");
    if (!reply) {
        fail("the code was not exchanged");
        co_return;
    }
    TakeSignIn(*reply);
    CallBack(callback, true, std::string(), reply->user.userId);
}

FrameTask CloudSignIn::Thread_Revoke(AppServiceController& service, std::string refreshToken)
{
    const std::shared_ptr<HttpRequest> request
        = PostForm(service, "/oauth/revoke", FormBody({ { "token", refreshToken } }));
    co_await HttpClient::Completion(request);
    // Logged only: the tokens here are already gone, and the revocation is not tried again.
    if (request->IsConnectionError() || request->IsHttpError())
        Log::Error("error => CloudController.AuthSignOut() / the sign-in was not revoked on the service");
}
