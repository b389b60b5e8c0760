/*
 * Keeps one process-wide set of build settings and hands it out through static accessors.
 * Initialize() trims each setting, then strips trailing slashes from the addresses and checks the
 * characters of the secret and the package name before storing them. The save folders are worked
 * out last, because they depend on the platform and on the accepted package name. Until
 * Initialize() runs, an accessor returns an empty string unless its setter has been called.
 */
#include "online/FN.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"
#include "platform/storage/AppFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

struct Constants {
    std::string clientSecret;
    std::string packageName;
    std::string marketUrl;
    std::string policyUrl;
    std::string saveDataPathInternal;
    std::string saveDataPathExternal;
    std::string appServiceUrl;
    std::string appServiceWebUrl;
    std::string appServiceDevUrl;
    std::string appServiceDevWebUrl;
};

// The function-local static is built on first use, so the accessors work even while other static
// objects are still being constructed.
Constants& Values()
{
    static Constants values;
    return values;
}

// Settings files written on other systems may carry "\r" or stray spaces.
std::string Setting(const std::string& key)
{
    std::string text = Settings::Get(key);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    // base() turns the reverse position into the one just past the last kept character. For text
    // made only of spaces that is begin(), so everything is erased and the setting counts as
    // unset.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    return text;
}

// Removes every trailing slash, not just one: "host/api//" becomes "host/api", and text made only
// of slashes becomes empty, the same as an unset address.
std::string BaseAddress(const std::string& key)
{
    std::string address = Setting(key);
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

// True for empty text as well, so ClientSecret() has to handle an empty secret before asking.
bool IsLettersAndDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Dot-separated segments of letters, digits and underscores: nothing that could leave
// "/data/data/" once it is part of a path.
bool IsPackageIdentifier(const std::string& text)
{
    // The empty test comes first because front() and back() need at least one character.
    // "com.example.game" passes, while ".game", "game." and "com..game" are refused here.
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string::npos)
        return false;
    return std::all_of(
        text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// A rejected secret gives the same empty result as an unset one. The warnings name the setting but
// leave out its value.
std::string ClientSecret()
{
    std::string secret = Setting("TUMBLESHOT_CLIENT_SECRET");
    if (secret.empty()) {
        Log::Warning(
            "FN.Initialize() / TUMBLESHOT_CLIENT_SECRET is not set: app-service requests carry an empty secret");
        return secret;
    }
    if (!IsLettersAndDigits(secret)) {
        Log::Warning("FN.Initialize() / TUMBLESHOT_CLIENT_SECRET holds characters other than letters and digits: it is "
                     "not used");
        return std::string();
    }
    return secret;
}

// An unset name passes silently as empty; a malformed one is logged and then also becomes empty,
// which makes Initialize() choose the data folder for saves.
std::string PackageName()
{
    std::string package = Setting("TUMBLESHOT_PACKAGE_NAME");
    if (!package.empty() && !IsPackageIdentifier(package)) {
        Log::Warning("FN.Initialize() / TUMBLESHOT_PACKAGE_NAME is not a package identifier: " + package);
        return std::string();
    }
    return package;
}

std::string DataFolder()
{
    if (AppFolders::Data().empty())
        Log::Warning("FN.Initialize() / the data folder is not known yet: save files go to the working folder");
    // Appending "" adds the trailing separator that callers rely on when they join a file name. An
    // empty data folder stays empty, so file names resolve against the working folder.
    return (AppFolders::Data() / "").string();
}

} // namespace

void FN::Initialize()
{
    Constants& values = Values();
    values.clientSecret = ClientSecret();
    values.appServiceUrl = BaseAddress("TUMBLESHOT_APP_SERVICE_URL");
    values.appServiceWebUrl = BaseAddress("TUMBLESHOT_APP_SERVICE_WEB_URL");
    values.appServiceDevUrl = BaseAddress("TUMBLESHOT_APP_SERVICE_DEV_URL");
    values.appServiceDevWebUrl = BaseAddress("TUMBLESHOT_APP_SERVICE_DEV_WEB_URL");
    // One service for everything (the runner's --service, ./run's own service).
    if (const std::string service = BaseAddress("TUMBLESHOT_SERVICE_URL"); !service.empty()) {
        // Runs after the four separate addresses are read, so a common service replaces them all;
        // when it is empty they stay as set.
        values.appServiceUrl = values.appServiceWebUrl = service;
        values.appServiceDevUrl = values.appServiceDevWebUrl = service;
    }

    // Clearing matters when Initialize() runs again or a setter was used earlier: no phone-only
    // value survives on another platform.
    if (!Device::IsAndroid()) {
        values.packageName.clear();
        values.marketUrl.clear();
        values.policyUrl.clear();
        values.saveDataPathInternal = DataFolder();
        values.saveDataPathExternal = values.saveDataPathInternal;
        return;
    }

    values.packageName = PackageName();
    values.marketUrl = Setting("TUMBLESHOT_MARKET_URL");
    values.policyUrl = Setting("TUMBLESHOT_POLICY_URL");
    // The phone's private files folder exists only on a real phone; an imitated one saves in
    // the data folder.
    const std::string phoneFolder = "/data/data/" + values.packageName + "/files/";
    // With an error code, is_directory() returns false for a folder that cannot be examined
    // instead of throwing.
    std::error_code error;
    // The name is tested first, since an empty one would build the path "/data/data//files/".
    const bool onPhone = !values.packageName.empty() && std::filesystem::is_directory(phoneFolder, error);
    // The external folder must be set before the internal one, which falls back to it.
    values.saveDataPathExternal = DataFolder();
    values.saveDataPathInternal = onPhone ? phoneFolder : values.saveDataPathExternal;
}

// Getters return references into the shared record, so a held reference shows later changes.
// Setters store the text as given, without the trimming and checks of Initialize().
const std::string& FN::_Client_Secret() { return Values().clientSecret; }
void FN::_Client_Secret(std::string value) { Values().clientSecret = std::move(value); }
const std::string& FN::_PackageName() { return Values().packageName; }
void FN::_PackageName(std::string value) { Values().packageName = std::move(value); }
const std::string& FN::_Market_URL() { return Values().marketUrl; }
void FN::_Market_URL(std::string value) { Values().marketUrl = std::move(value); }
const std::string& FN::_Policy_URL() { return Values().policyUrl; }
void FN::_Policy_URL(std::string value) { Values().policyUrl = std::move(value); }
const std::string& FN::_SaveDataPath_Internal() { return Values().saveDataPathInternal; }
// The caller supplies the trailing "/" here; nothing adds it.
void FN::_SaveDataPath_Internal(std::string value) { Values().saveDataPathInternal = std::move(value); }
const std::string& FN::_SaveDataPath_External() { return Values().saveDataPathExternal; }
void FN::_SaveDataPath_External(std::string value) { Values().saveDataPathExternal = std::move(value); }
const std::string& FN::_AppService_URL() { return Values().appServiceUrl; }
// A trailing slash is kept here, unlike in an address read through BaseAddress().
void FN::_AppService_URL(std::string value) { Values().appServiceUrl = std::move(value); }
const std::string& FN::_AppServiceWeb_URL() { return Values().appServiceWebUrl; }
void FN::_AppServiceWeb_URL(std::string value) { Values().appServiceWebUrl = std::move(value); }
const std::string& FN::_AppServiceDev_URL() { return Values().appServiceDevUrl; }
void FN::_AppServiceDev_URL(std::string value) { Values().appServiceDevUrl = std::move(value); }
const std::string& FN::_AppServiceDevWeb_URL() { return Values().appServiceDevWebUrl; }
void FN::_AppServiceDevWeb_URL(std::string value) { Values().appServiceDevWebUrl = std::move(value); }
