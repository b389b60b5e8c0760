#include "online/CloudController.h"

#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudPush.h"
#include "online/CloudRemoteConfig.h"
#include "online/CloudSignIn.h"
#include "online/PrivateLog.h"
#include "online/RecordJson.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/PreferenceStore.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/GUIController.h"

#include <memory>
#include <utility>

namespace {

// The façade's own state and its three services.
struct Cloud {
    int dependencyStatus = CloudController::kDependencyUnchecked;
    // Handlers registered and the services started: once per run.
    bool started = false;
    TaskHandle readiness;
    CloudSignIn signIn;
    CloudPush push;
    CloudRemoteConfig remoteConfig;
};

Cloud& State()
{
    static Cloud cloud;
    return cloud;
}

FrameTask Thread_Readiness(AppServiceController& service)
{
    const std::shared_ptr<HttpRequest> request
        = service.Send("IdentityReady", HttpMethod::Get, "/api/v1/identity/ready", nullptr);
    co_await HttpClient::Completion(request);
    service.NoteDone("IdentityReady", *request);
    if (request->IsConnectionError()) {
        Log::Info("CloudController.Initialize() 2");
        co_return;
    }
    const std::optional<RecordJson::Json> json
        = request->IsCutOff() ? std::nullopt : RecordJson::Parse(request->Body());
    int status = CloudController::kDependencyUnchecked;
    if (json && json->is_object() && json->contains("status") && (*json)["status"].is_number_integer())
        status = (*json)["status"].get<int>();
    if (request->IsHttpError() && status == CloudController::kDependencyAvailable)
        status = CloudController::kDependencyUnchecked;
    if (!json && !request->IsHttpError()) {
        Log::Info("CloudController.Initialize() 4");
        co_return;
    }
    Cloud& cloud = State();
    cloud.dependencyStatus = status;
    if (status != CloudController::kDependencyAvailable) {
        Log::Info("CloudController.Initialize() 3");
        co_return;
    }
    Log::Info("CloudController.Initialize is success");
    if (cloud.started)
        co_return;
    cloud.started = true;
    CloudController::InitializeCloudAuth();
    CloudController::InitRemoteConfig();
}

bool ShowsRunningGame()
{
    return Main::_main && Main::_main->_gui && Main::_main->_gui->_currentState == GUIController::State::INGAME;
}

} // namespace

int CloudController::dependencyStatus() { return State().dependencyStatus; }
bool CloudController::isLogin() { return State().signIn.user().has_value(); }
std::string CloudController::PushToken() { return State().push.token(); }
const std::optional<RemoteConfigData>& CloudController::ConfigData() { return State().remoteConfig.data(); }
std::string CloudController::AccessToken() { return State().signIn.accessToken(); }
std::string CloudController::PendingSignInUrl() { return State().signIn.pendingUrl(); }
bool CloudController::IsSigningIn() { return State().signIn.IsSigningIn(); }
FrameTask CloudController::RenewAccessToken() { return State().signIn.Renew(); }
void CloudController::OnNotificationShown(PushMessage message) { State().push.NotificationShown(std::move(message)); }
bool CloudController::OpenLatestNotification() { return State().push.OpenLatest(); }
std::filesystem::path CloudController::RefreshTokenPath() { return CloudSignIn::RefreshTokenPath(); }

std::string CloudController::GetUserId()
{
    const std::optional<AuthUser>& user = State().signIn.user();
    return user ? user->userId : std::string();
}

std::string CloudController::GetUserEmail()
{
    const std::optional<AuthUser>& user = State().signIn.user();
    return user ? user->email : std::string();
}

std::string CloudController::GetProviderId()
{
    std::string ids;
    for (const std::string& provider : Providers())
        ids += provider;
    return ids;
}

std::vector<std::string> CloudController::Providers()
{
    const std::optional<AuthUser>& user = State().signIn.user();
    return user ? user->providers : std::vector<std::string>();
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
    State().push.Register();
    State().signIn.Start();
}

void CloudController::InitRemoteConfig() { State().remoteConfig.Fetch(); }

void CloudController::RemoteConfigFetchComplete(const RemoteConfigFetch& fetch)
{
    State().remoteConfig.Complete(fetch);
}

void CloudController::AuthStateChanged(const AuthUser* user)
{
    Cloud& cloud = State();
    AppServiceController* service = AppServiceController::Instance();
    if (!user) {
        cloud.signIn.SignedOut();
        if (service)
            service->IsNewDBInit = true;
        return;
    }
    cloud.signIn.SignedIn(*user);
    PrivateLog::Info("CloudController.AuthStateChanged() / signed in: ", user->userId);
    if (!service)
        return;
    service->AppStart([service] {
        service->IsNewDBInit = true;
        // A push token that comes later is sent when it comes.
        if (const std::string& token = State().push.token(); !token.empty())
            service->Pushtoken([](const UserPushToken_Response&) {}, token);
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
    if (State().signIn.SignOut())
        AuthStateChanged(nullptr);
}

void CloudController::SignInWithGoogle(const ProviderDescription& provider, SignInCallback callback)
{
    State().signIn.SignIn(provider.providerId, std::move(callback));
}

void CloudController::SignInWithApple(const ProviderDescription& provider, SignInCallback callback)
{
    State().signIn.SignIn(provider.providerId, std::move(callback));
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
    if (!cloud.push.TakeToken(std::move(token)))
        return;
    // Signed in before the token came (a kept sign-in renewed at start): the account gets it now.
    if (cloud.signIn.user())
        AppServiceController::Instance()->Pushtoken([](const UserPushToken_Response&) {}, cloud.push.token());
}

void CloudController::OnMessageReceived(const PushMessage& message) { CloudPush::Handle(message); }

void CloudController::SetUser(std::string userId, std::string email, std::string accessToken)
{
    State().signIn.SetUser(std::move(userId), std::move(email), std::move(accessToken));
}

void CloudController::SetPushToken(std::string token) { State().push.SetToken(std::move(token)); }

void CloudController::Reset()
{
    Cloud& cloud = State();
    cloud.readiness.Stop();
    cloud.signIn.Stop();
    cloud.push.Stop();
    cloud.remoteConfig.Stop();
    cloud = Cloud {};
}
