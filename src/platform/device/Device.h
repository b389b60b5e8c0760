#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class SystemLanguage { Korean, English };

// Named like the platform enumerators the app service expects ("Android", "IPhonePlayer").
enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

// The phone the game believes it runs on: language, platform, screen, identity texts, the
// system browser and the request to quit. Main thread only.
class Device {
public:
    // id, tracking enabled, error text
    using AdvertisingIdCallback = std::function<void(const std::string&, bool, const std::string&)>;

    // The `--lang` override when one is set, else LC_ALL, else LANG.
    static ::SystemLanguage SystemLanguage();
    // Empty clears the override.
    static void OverrideLanguage(std::string_view language);
    // Korean for "ko", "ko_KR.UTF-8", "ko-KR"...; English for every other value, "kok_IN" included.
    static ::SystemLanguage LanguageFromLocale(std::string_view locale);

    static RuntimePlatform Platform();
    static void Platform(RuntimePlatform platform);
    // "android", "iphone" or "linux"; anything else keeps the platform, logs and returns false.
    static bool SetPlatform(std::string_view name);
    // The enumerator's name: "Android", "IPhonePlayer", "LinuxPlayer".
    static std::string PlatformName();
    static bool IsAndroid();
    static bool IsIPhone();

    // Pixels; set by the engine when the window or the headless screen changes.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    static std::string DeviceModel();
    static std::string OperatingSystem();
    // The setting TUMBLESHOT_APP_VERSION, "1.0.0" when unset.
    static std::string AppVersion();

    // The IPv4 addresses of the host's own name, in resolver order; empty (and one log line)
    // when the name does not resolve.
    static std::vector<std::string> HostIPv4Addresses();
    static std::vector<std::string> ResolveIPv4(const std::string& hostName);

    // False when the platform has no identifier to give (the setting TUMBLESHOT_ADVERTISING_ID
    // is unset); otherwise calls back before returning.
    static bool RequestAdvertisingId(AdvertisingIdCallback callback);

    // Hands an http:// or https:// address to the system browser; refuses every other scheme.
    // The opener is the program set here, else the setting TUMBLESHOT_URL_OPENER, else xdg-open;
    // it gets the address as its only argument, never through a shell.
    static bool OpenURL(const std::string& url);
    // Empty restores the default opener.
    static void SetURLOpener(std::string program);

    // Whether the screen may dim and sleep: never during a game, as the system says elsewhere.
    // The window applies it through the handler; a headless run only keeps the value.
    static void KeepScreenAwake(bool awake);
    static bool ScreenKeptAwake();
    // Called at once with the current value and then on every change; empty removes it.
    static void OnScreenAwakeChanged(std::function<void(bool)> handler);

    // A window of our own (the web view) holds the keyboard focus: the game is still in front,
    // not in the background, although its own window lost the focus.
    static void OwnWindowFocused(bool focused);
    static bool OwnWindowFocused();

    // Asks the engine to end the frame loop after the current frame.
    static void Quit();
    static bool QuitRequested();

    // Back to the start-up values (tests, a new run in the same process).
    static void Reset();
};
