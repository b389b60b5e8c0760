/*
 * Answers the game's questions about its device from three sources: values set by the program,
 * settings and environment variables, and the system itself. The set values live in one shared
 * state that lasts until they are changed or reset, while the screen size is kept by Screen.
 * Lookups fall back step by step to a fixed default, and blank settings count as unset. Requests
 * such as quitting only record a flag for others to read, while a change of the screen-awake value
 * is also passed to a registered handler.
 */
#include "platform/device/Device.h"

#include "platform/core/Screen.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

struct DeviceState {
    std::optional<SystemLanguage> languageOverride;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string urlOpener;
    bool quitRequested = false;
    bool screenAwake = false;
    bool ownWindowFocused = false;
    std::function<void(bool)> screenAwakeHandler;
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}

// The end is cut first: base() of the reverse search points just past the last non-space
// character. For text of spaces only that is the beginning, so everything is erased. The lambda
// takes unsigned char because isspace is undefined for negative values.
std::string Trimmed(std::string text)
{
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

SystemLanguage Device::LanguageFromLocale(std::string_view locale)
{
    // The comparison is case-sensitive, so "KO" gives English. The length check also lets the test
    // below read locale[2] once size 2 is ruled out.
    if (locale.size() < 2 || locale.substr(0, 2) != "ko")
        return ::SystemLanguage::English;
    // The language code ends the locale or is followed by a territory, codeset or modifier.
    if (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@')
        return ::SystemLanguage::Korean;
    return ::SystemLanguage::English;
}

SystemLanguage Device::SystemLanguage()
{
    if (State().languageOverride)
        return *State().languageOverride;
    for (const char* name : { "LC_ALL", "LANG" }) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides, even when it is not Korean: LC_ALL=C with
        // LANG=ko_KR.UTF-8 gives English. An empty LC_ALL is passed over.
        if (value && *value)
            return LanguageFromLocale(value);
    }
    return ::SystemLanguage::English;
}

// An override goes through the locale rule too, so an unknown language forces English instead of
// falling back to the environment.
void Device::OverrideLanguage(std::string_view language)
{
    if (language.empty())
        State().languageOverride.reset();
    else
        State().languageOverride = LanguageFromLocale(language);
}

RuntimePlatform Device::Platform() { return State().platform; }
void Device::Platform(RuntimePlatform platform) { State().platform = platform; }

bool Device::SetPlatform(std::string_view name)
{
    if (name == "android")
        Platform(RuntimePlatform::Android);
    else if (name == "iphone")
        Platform(RuntimePlatform::IPhonePlayer);
    else if (name == "linux")
        Platform(RuntimePlatform::LinuxPlayer);
    else {
        Log::Warning(
            "Device.SetPlatform() / unknown platform '" + std::string(name) + "', expected android, iphone or linux");
        return false;
    }
    return true;
}

std::string Device::PlatformName()
{
    switch (Platform()) {
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    }
    // Reached only by a value outside the enumerators.
    return "LinuxPlayer";
}

bool Device::IsAndroid() { return Platform() == RuntimePlatform::Android; }
bool Device::IsIPhone() { return Platform() == RuntimePlatform::IPhonePlayer; }

int Device::ScreenWidth() { return Screen::width(); }
int Device::ScreenHeight() { return Screen::height(); }

void Device::SetScreenSize(int width, int height) { Screen::Set(width, height); }

// Prefers the product name from the machine's firmware tables. When that file is missing or blank
// it gives the processor architecture, such as "x86_64".
std::string Device::DeviceModel()
{
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string model;
    if (product && std::getline(product, model)) {
        model = Trimmed(model);
        if (!model.empty())
            return model;
    }
    utsname names {};
    if (uname(&names) == 0)
        return names.machine;
    return "unknown";
}

std::string Device::OperatingSystem()
{
    utsname names {};
    if (uname(&names) != 0) {
        Log::Warning("Device.OperatingSystem() / uname failed");
        return "unknown";
    }
    return std::string(names.sysname) + " " + names.release;
}

std::string Device::AppVersion()
{
    std::string version = Trimmed(Settings::Get("TUMBLESHOT_APP_VERSION"));
    return version.empty() ? "1.0.0" : version;
}

std::vector<std::string> Device::HostIPv4Addresses()
{
    // The zeroed extra byte, left out of the size passed to gethostname, keeps the name terminated
    // even if it is cut short.
    char hostName[HOST_NAME_MAX + 1] {};
    if (gethostname(hostName, sizeof hostName - 1) != 0) {
        Log::Warning("Device.HostIPv4Addresses() / the host has no name");
        return {};
    }
    return ResolveIPv4(hostName);
}

std::vector<std::string> Device::ResolveIPv4(const std::string& hostName)
{
    addrinfo hints {};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    // One entry per address instead of one per socket type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(hostName.c_str(), nullptr, &hints, &found);
    if (error != 0) {
        Log::Warning("Device.ResolveIPv4() / " + hostName + ": " + gai_strerror(error));
        return {};
    }
    std::vector<std::string> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.emplace_back(text);
    }
    // The list belongs to getaddrinfo and is freed only after the addresses have been copied out
    // as text.
    freeaddrinfo(found);
    return addresses;
}

bool Device::RequestAdvertisingId(AdvertisingIdCallback callback)
{
    const std::string id = Trimmed(Settings::Get("TUMBLESHOT_ADVERTISING_ID"));
    if (id.empty())
        return false;
    // An empty callback is skipped, yet the result is still true, because it tells whether an
    // identifier exists.
    if (callback)
        callback(id, true, std::string());
    return true;
}

bool Device::OpenURL(const std::string& url)
{
    // The check comes before any program is started. It also means the argument begins with
    // "http", so the opener cannot take it for an option.
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        Log::Warning("Device.OpenURL() / refused an address that is not http or https: " + url);
        return false;
    }
    std::string opener = State().urlOpener;
    if (opener.empty())
        opener = Trimmed(Settings::Get("TUMBLESHOT_URL_OPENER"));
    if (opener.empty())
        opener = "xdg-open";

    // The browser's words would mix into the runner's dump lines: its output goes nowhere.
    ChildProcess::Options options;
    options.environment = ChildProcess::Environment::WithoutSettings;
    ChildProcess child({ opener, url }, options);
    if (!child.started()) {
        Log::Warning("Device.OpenURL() / " + child.failure());
        return false;
    }
    // The browser may outlive the game; only the opener's exit status is collected, off the main thread.
    child.Detach(std::nullopt);
    // True means that the opener was started, not that a page was shown.
    return true;
}

void Device::SetURLOpener(std::string program) { State().urlOpener = std::move(program); }

void Device::KeepScreenAwake(bool awake)
{
    DeviceState& state = State();
    // Repeating the current value stops here, so the handler hears only real changes. The new
    // value is stored before the call, so a handler that asks ScreenKeptAwake() sees it.
    if (state.screenAwake == awake)
        return;
    state.screenAwake = awake;
    if (state.screenAwakeHandler)
        state.screenAwakeHandler(awake);
}

bool Device::ScreenKeptAwake() { return State().screenAwake; }

void Device::OnScreenAwakeChanged(std::function<void(bool)> handler)
{
    State().screenAwakeHandler = std::move(handler);
    // The immediate call lets a handler registered late catch up with a value set earlier.
    if (State().screenAwakeHandler)
        State().screenAwakeHandler(State().screenAwake);
}

void Device::OwnWindowFocused(bool focused) { State().ownWindowFocused = focused; }
bool Device::OwnWindowFocused() { return State().ownWindowFocused; }

// Only sets the flag. Nothing here but Reset() clears it, so repeated calls do no more than the
// first.
void Device::Quit() { State().quitRequested = true; }
bool Device::QuitRequested() { return State().quitRequested; }

void Device::Reset()
{
    // This also drops the screen-awake handler without calling it, so whoever registered it must
    // do so again. The language override, URL opener and quit request go as well.
    State() = DeviceState {};
    // The screen size is not part of DeviceState and has to be restored separately, to 1080 wide
    // by 1920 high.
    Screen::Set(1080, 1920);
}
