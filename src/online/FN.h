#pragma once

#include <string>

// The constants that differ per build and platform. Their values are build settings (environment
// or the settings file), read by Initialize(); the client secret is never logged.
class FN {
public:
    // Settings: TUMBLESHOT_CLIENT_SECRET, TUMBLESHOT_PACKAGE_NAME, TUMBLESHOT_MARKET_URL,
    // TUMBLESHOT_POLICY_URL, TUMBLESHOT_APP_SERVICE_URL, TUMBLESHOT_APP_SERVICE_WEB_URL,
    // TUMBLESHOT_APP_SERVICE_DEV_URL, TUMBLESHOT_APP_SERVICE_DEV_WEB_URL; TUMBLESHOT_SERVICE_URL,
    // when set, is all four service addresses at once.
    static void Initialize();

    static const std::string& _Client_Secret();
    static void _Client_Secret(std::string value);
    static const std::string& _PackageName();
    static void _PackageName(std::string value);
    static const std::string& _Market_URL();
    static void _Market_URL(std::string value);
    static const std::string& _Policy_URL();
    static void _Policy_URL(std::string value);
    // Folders with a trailing "/".
    static const std::string& _SaveDataPath_Internal();
    static void _SaveDataPath_Internal(std::string value);
    static const std::string& _SaveDataPath_External();
    static void _SaveDataPath_External(std::string value);

    // App-service base addresses without a trailing slash, empty when unset: the release and
    // development API and web pages.
    static const std::string& _AppService_URL();
    static void _AppService_URL(std::string value);
    static const std::string& _AppServiceWeb_URL();
    static void _AppServiceWeb_URL(std::string value);
    static const std::string& _AppServiceDev_URL();
    static void _AppServiceDev_URL(std::string value);
    static const std::string& _AppServiceDevWeb_URL();
    static void _AppServiceDevWeb_URL(std::string value);
};
