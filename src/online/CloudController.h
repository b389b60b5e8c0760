#pragma once

#include <string>

// The signed-in account, as far as the app service needs it. The hosted identity service is
// not part of this build: the account is whatever was set here (tests, and later the sign-in
// flow), nobody by default.
class CloudController {
public:
    // 0: every hosted service is available; 7: not checked yet.
    static constexpr int kDependencyAvailable = 0;
    static constexpr int kDependencyUnchecked = 7;

    static bool isLogin();
    static std::string GetUserId();
    static std::string GetUserEmail();
    static std::string PushToken();
    static int dependencyStatus();

    // Starts the hosted services; with none to start here, they are available at once.
    static void Initialize();

    // A signed-in account (an empty id signs out); the push token stays.
    static void SetUser(std::string userId, std::string email);
    static void SetPushToken(std::string token);
    // Nobody signed in, nothing started.
    static void Reset();
};
