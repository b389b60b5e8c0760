#pragma once

#include "online/CloudController.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class AppServiceController;
class HttpRequest;
class LoopbackListener;
struct OAuthTokenReply;

// Sign-in with the app service as the identity provider: OAuth 2.0 authorization code with PKCE
// through the system browser and a loopback redirect, the refresh token kept between runs and
// traded for a new pair shortly before the access token runs out, and its revocation at sign-out.
// Every change of the signed-in account goes to CloudController::AuthStateChanged. Main thread only.
class CloudSignIn {
public:
    // Once the hosted services are up: a kept sign-in is renewed and reported; none (or no
    // service) reports nobody signed in.
    void Start();
    // Opens the provider's sign-in page; `callback` has the outcome. Already signed in: success
    // at once with that account. A second call while one waits starts it over.
    void SignIn(const std::string& providerId, CloudController::SignInCallback callback);
    // A renewal now (a running one is waited for instead).
    FrameTask Renew();
    // Stops the renewals and, once started, revokes and forgets the kept sign-in; true when
    // somebody was signed in.
    bool SignOut();

    // The account as CloudController::AuthStateChanged was told it; nobody clears the tokens too.
    void SignedIn(const AuthUser& user) { _user = user; }
    void SignedOut();
    // Tests: an account without the flow (an empty id signs out) and its access token.
    void SetUser(std::string userId, std::string email, std::string accessToken);

    const std::optional<AuthUser>& user() const { return _user; }
    const std::string& accessToken() const { return _accessToken; }
    const std::string& pendingUrl() const { return _pendingUrl; }
    bool IsSigningIn() const { return _signIn.IsRunning(); }
    static std::filesystem::path RefreshTokenPath();

    void Stop();

private:
    void StartRefresh(bool atStart);
    void ScheduleRenewal(double seconds);
    // The new pair of a code or refresh exchange; the old refresh token no longer works.
    void TakeTokens(const OAuthTokenReply& reply);
    // The tokens taken and the account reported.
    void TakeSignIn(const OAuthTokenReply& reply);
    FrameTask Thread_RenewLater(double seconds);
    // At start the kept sign-in is reported through AuthStateChanged; later only the tokens change.
    FrameTask Thread_Refresh(AppServiceController& service, std::string refreshToken, bool atStart);
    FrameTask Thread_SignIn(AppServiceController& service, std::shared_ptr<LoopbackListener> listener,
        std::string redirectUri, std::string verifier, CloudController::SignInCallback callback);
    static FrameTask Thread_Revoke(AppServiceController& service, std::string refreshToken);

    bool _ready = false;
    std::optional<AuthUser> _user;
    std::string _accessToken;
    std::string _refreshToken;
    std::string _pendingUrl;
    TaskHandle _signIn;
    TaskHandle _refresh;
    TaskHandle _renewal;
};
