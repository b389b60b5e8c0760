#pragma once

#include "online/RemoteConfigData.h"
#include "platform/tasks/FrameTask.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The signed-in account as the service's token reply describes it.
struct AuthUser {
    std::string userId;
    std::string email;
    std::vector<std::string> providers;
};

// The hosted services, all provided by the app service, behind one façade: the readiness check
// here; sign-in with renewal and revocation (CloudSignIn), push registration, the message stream
// and notification clicks (CloudPush), the remote switches (CloudRemoteConfig). Main thread only.
class CloudController {
public:
    // 0: every hosted service is available; 7: not checked yet, or refused.
    static constexpr int kDependencyAvailable = 0;
    static constexpr int kDependencyUnchecked = 7;
    // A sign-in not answered within this many real seconds fails.
    static constexpr double kSignInTimeoutSeconds = 300;
    // Remote values younger than this are taken from the cache.
    static constexpr long kRemoteConfigCacheSeconds = 12 * 60 * 60;

    using SignInCallback = std::function<void(bool isSuccess, std::string error, std::string userId)>;
    // Which provider a provider sign-in links.
    struct ProviderDescription {
        std::string providerId;
    };
    // The platform's Apple id credential (iPhone).
    struct AppleIdCredential {
        std::vector<unsigned char> identityToken;
        std::vector<unsigned char> authorizationCode;
    };
    // A remote-configuration fetch as it ended.
    struct RemoteConfigFetch {
        bool completed = false;
        RemoteConfigData::Values values;
    };
    // A push message; `opened` when it arrived because the player clicked its notification.
    struct PushMessage {
        bool opened = false;
        std::optional<std::vector<std::pair<std::string, std::string>>> data;
    };

    static int dependencyStatus();
    static bool isLogin();
    static std::string PushToken();
    static const std::optional<RemoteConfigData>& ConfigData();

    static void Initialize();
    static void InitializeCloudAuth();
    static void InitRemoteConfig();
    static void RemoteConfigFetchComplete(const RemoteConfigFetch& fetch);
    // Nobody signed in when `user` is null.
    static void AuthStateChanged(const AuthUser* user);
    static std::string GetUserId();
    static std::string GetUserEmail();
    static std::string GetProviderId();
    // The linked provider ids one by one.
    static std::vector<std::string> Providers();
    static void AuthSignOut();
    static void SignInWithGoogle(const ProviderDescription& provider, SignInCallback callback);
    static void SignInWithApple(const ProviderDescription& provider, SignInCallback callback);
    static void SignInWithApple(
        const AppleIdCredential& credential, const std::string& rawNonce, SignInCallback callback);
    static void OnTokenReceived(std::string token);
    static void OnMessageReceived(const PushMessage& message);

    // The bearer of every API request while signed in (empty otherwise). Never logged.
    static std::string AccessToken();
    // Trades the kept refresh token for a new pair, as is done shortly before the access token
    // runs out; a renewal already running is waited for instead. A refused one signs out.
    static FrameTask RenewAccessToken();
    // The address of the sign-in page the last provider sign-in opened, while it waits.
    static std::string PendingSignInUrl();
    // A provider sign-in is waiting for its redirect or its code exchange.
    static bool IsSigningIn();
    // A push message shown as a notification: kept as the latest, and handled as not opened.
    static void OnNotificationShown(PushMessage message);
    // The player clicked the latest notification; false when there is none.
    static bool OpenLatestNotification();
    // Where the refresh token is kept between runs.
    static std::filesystem::path RefreshTokenPath();

    // Tests: an account set without the sign-in flow (an empty id signs out), with the access
    // token the service gave it, and the push token.
    static void SetUser(std::string userId, std::string email, std::string accessToken = {});
    static void SetPushToken(std::string token);
    // Nobody signed in, nothing started.
    static void Reset();
};
