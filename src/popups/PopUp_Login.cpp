/*
 * Lets the player sign in with Google or Apple and sign out, and shows the outcome in an inner
 * alert panel. A sign-in tap passes CanSignIn, signs out an account already in use and starts a
 * request in CloudController, whose callback refreshes the buttons through SetState and opens the
 * alert. The main panel and the alert swap places through _panels. The two methods at the end make
 * a random string and a SHA-256 hash and take no part in that flow.
 */
#include "popups/PopUp_Login.h"

#include "online/CloudController.h"
#include "online/CloudLogController.h"
#include "platform/auth/AuthCrypto.h"
#include "platform/core/Hex.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/Network.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/PanelSwap.h"
#include "popups/TextConfigs.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

namespace {

// Holds functions rather than strings, so a text is fetched when its alert opens.
struct AlertText {
    const std::string& (*title)();
    const std::string& (*comment)();
};

// Without a default case a compiler can warn about a new type that has no texts. None yields two
// null pointers, which OpenAlert turns into empty labels.
AlertText TextsOf(PopUp_Login::AlertType type)
{
    using T = PopUp_Login::AlertType;
    switch (type) {
    case T::NotConnectionNetwork:
        return { TextConfigs::NotConnectionNetwork_Title, TextConfigs::NotConnectionNetwork_Comment };
    case T::NotSupported:
        return { TextConfigs::NotSupported_Title, TextConfigs::NotSupported_Comment };
    case T::CloudAuthFailed:
        return { TextConfigs::Login_CloudAuthFailed_Title, TextConfigs::Login_CloudAuthFailed_Comment };
    case T::Success:
        return { TextConfigs::Login_Success_Title, TextConfigs::Login_Success_Comment };
    case T::Failed:
        return { TextConfigs::Login_Failed_Title, TextConfigs::Login_Failed_Comment };
    case T::StateIsSignOut:
        return { TextConfigs::StateIsSignOut_Title, TextConfigs::StateIsSignOut_Comment };
    case T::LogoutSuccess:
        return { TextConfigs::LogOutSuccess_Title, TextConfigs::LogOutSuccess_Comment };
    case T::None:
        break;
    }
    return { nullptr, nullptr };
}

void ShowCheck(UISprite* check, bool shown) { UIUtil::Show(check, shown); }

void Enable(UIButton* button, bool enabled)
{
    if (button)
        button->isEnabled(enabled);
}

// The desktop signs in through the providers' path too.
bool UsesProviderPath() { return Device::IsAndroid() || Device::Platform() == RuntimePlatform::LinuxPlayer; }

} // namespace

const char* PopUp_Login::AlertTypeName(AlertType type)
{
    switch (type) {
    case AlertType::None:
        return "None";
    case AlertType::NotConnectionNetwork:
        return "NotConnectionNetwork";
    case AlertType::NotSupported:
        return "NotSupported";
    case AlertType::CloudAuthFailed:
        return "CloudAuthFailed";
    case AlertType::Success:
        return "Success";
    case AlertType::Failed:
        return "Failed";
    case AlertType::StateIsSignOut:
        return "StateIsSignOut";
    case AlertType::LogoutSuccess:
        return "LogoutSuccess";
    }
    return "None";
}

void PopUp_Login::Initialize_PopUp()
{
    PaintCard(_wallSprite, _floorSprite);
    SetCaption(_title, TextConfigs::Login_Title());
    UIUtil::SetText(_description, TextConfigs::Login_description());
    SetCaption(_googleLoginLabel, TextConfigs::Btn_GoogleLogin());
    SetCaption(_appleLoginLabel, TextConfigs::Btn_AppleLogin());
    SetCaption(_alertOkBtnLabel, TextConfigs::Btn_OK());
    UIUtil::SetText(_logoutLabel, TextConfigs::Btn_Logout());
    UIUtil::SetOnClick(_googleLoginBtn, [this] { GoogleLogin(); });
    UIUtil::SetOnClick(_appleLoginBtn, [this] { AppleLogin(); });
    UIUtil::SetOnClick(_closeBtn, [this] { Close(); });
    UIUtil::SetOnClick(_alertOkBtn, [this] { CloseAlert(); });
    UIUtil::SetOnClick(_logoutBtn, [this] { Logout(); });
    if (_alertObject)
        _alertObject->SetActive(false);
}

void PopUp_Login::Refresh()
{
    RepaintCard(_floorSprite);
    _panels.ShowMain(_mainPanelObject, _alertObject);
    SetState();
}

// Begins from the signed-out look and adds to it, so the early returns leave a consistent panel
// and no check mark from an earlier account remains.
void PopUp_Login::SetState()
{
    ShowCheck(_googleLoginCheckObject, false);
    ShowCheck(_appleLoginCheckObject, false);
    Enable(_googleLoginBtn, true);
    Enable(_appleLoginBtn, true);
    UIUtil::Show(_logoutBtn, false);
    if (!CloudController::isLogin())
        return;
    const std::string providers = CloudController::GetProviderId();
    if (providers.empty()) {
        Log::Error("error => Popup_Login.SetState()");
        return;
    }
    const std::string google = GOOGLE_PROVIDER_ID;
    const std::string apple = APPLE_PROVIDER_ID;
    // Both providers count only when their ids stand directly side by side: with ids G and A, that
    // is GA or AG. This test comes first because the single-id searches below would match such a
    // text too and mark just one button.
    if (providers.find(google + apple) != std::string::npos || providers.find(apple + google) != std::string::npos) {
        ShowCheck(_googleLoginCheckObject, true);
        ShowCheck(_appleLoginCheckObject, true);
        Enable(_googleLoginBtn, false);
        Enable(_appleLoginBtn, false);
    } else if (providers.find(google) != std::string::npos) {
        ShowCheck(_googleLoginCheckObject, true);
        Enable(_googleLoginBtn, false);
    } else if (providers.find(apple) != std::string::npos) {
        ShowCheck(_appleLoginCheckObject, true);
        Enable(_appleLoginBtn, false);
    }
    // Reached with any non-empty provider text, so an account of neither provider can still log
    // out.
    UIUtil::Show(_logoutBtn, true);
}

// Stops at the first failed test, so one tap opens at most one alert. A true result has opened
// none.
bool PopUp_Login::CanSignIn()
{
    if (!Network::IsReachable()) {
        OpenAlert(AlertType::NotConnectionNetwork);
        return false;
    }
    if (CloudController::dependencyStatus() != CloudController::kDependencyAvailable) {
        OpenAlert(AlertType::CloudAuthFailed);
        return false;
    }
    if (!Device::IsIPhone() && !UsesProviderPath()) {
        OpenAlert(AlertType::NotSupported);
        return false;
    }
    return true;
}

// SetState follows the sign-out at once, so the buttons are already right while the new request
// runs. If that request fails, nothing here brings the earlier account back.
void PopUp_Login::SignOutBefore()
{
    if (!CloudController::isLogin())
        return;
    CloudController::AuthSignOut();
    SetState();
}

void PopUp_Login::GoogleLogin()
{
    // Logged before the checks, so refused taps count too; the second event counts only attempts
    // that go on.
    CloudLogController::LogEvent({ "GoogleLoginBtnClick" });
    if (!CanSignIn())
        return;
    SignOutBefore();
    CloudLogController::LogEvent({ Device::IsIPhone() ? "GoogleLoginForIos" : "GoogleLoginForAos" });
    // The callback keeps the this pointer, so the popup object must outlive the request, even if
    // it is hidden by then.
    CloudController::SignInWithGoogle(
        { GOOGLE_PROVIDER_ID }, [this](bool isSuccess, std::string error, std::string userId) {
            GoogleLoginCallback(isSuccess, error, userId);
        });
}

void PopUp_Login::AppleLogin()
{
    CloudLogController::LogEvent({ "AppleLoginBtnClick" });
    if (!CanSignIn())
        return;
    if (Device::IsIPhone()) {
        CloudLogController::LogEvent({ "AppleLoginForIos" });
        // Nobody is signed out for a sign-in that cannot happen.
        if (NativeAppleSignInSupported())
            SignOutBefore();
        // While native support is false this only shows the NotSupported alert, and the current
        // account stays signed in.
        AppleLoginDeviceForIos();
        return;
    }
    SignOutBefore();
    CloudLogController::LogEvent({ "AppleLoginForAos" });
    AppleLoginDeviceForAos();
}

void PopUp_Login::AppleLoginDeviceForAos()
{
    CloudController::SignInWithApple(
        { APPLE_PROVIDER_ID }, [this](bool isSuccess, std::string error, std::string userId) {
            AppleLoginCallback(isSuccess, error, userId);
        });
}

// No native Apple sign-in service exists on this build's platforms.
bool PopUp_Login::NativeAppleSignInSupported() { return false; }

void PopUp_Login::AppleLoginDeviceForIos()
{
    Log::Error("error => PopUp_Login.AppleLoginDeviceForIos() / native Apple sign-in is not supported here");
    OpenAlert(AlertType::NotSupported);
}

// The alert depends on the state before the sign-out. SetState runs in both cases, so buttons that
// had gone stale are corrected as well.
void PopUp_Login::Logout()
{
    if (CloudController::isLogin()) {
        CloudController::AuthSignOut();
        OpenAlert(AlertType::LogoutSuccess);
    } else {
        OpenAlert(AlertType::StateIsSignOut);
    }
    SetState();
}

// The main panel is brought up to date before the alert replaces it, so it is right when the
// player closes the alert. The user id is not used; the cast only silences a warning.
void PopUp_Login::GoogleLoginCallback(bool isSuccess, const std::string& exception, const std::string& userId)
{
    Log::Info(std::string("PopUp_Login.GoogleLoginCallback() / ") + (isSuccess ? "success" : "failure: " + exception));
    static_cast<void>(userId);
    SetState();
    OpenAlert(isSuccess ? AlertType::Success : AlertType::Failed);
}

void PopUp_Login::AppleLoginCallback(bool isSuccess, const std::string& exception, const std::string& userId)
{
    Log::Info(std::string("PopUp_Login.AppleLoginCallback() / ") + (isSuccess ? "success" : "failure: " + exception));
    static_cast<void>(userId);
    SetState();
    OpenAlert(isSuccess ? AlertType::Success : AlertType::Failed);
}

void PopUp_Login::OpenAlert(AlertType type)
{
    _lastAlert = type;
    UIUtil::Paint(_alertBG, ColorConfigs::_Color_Background);
    _panels.Swap(*this, _alertObject, _mainPanelObject);
    const AlertText text = TextsOf(type);
    UIUtil::SetText(_alertTitle, text.title ? text.title() : std::string());
    UIUtil::SetText(_alertComment, text.comment ? text.comment() : std::string());
}

void PopUp_Login::CloseAlert() { _panels.Swap(*this, _mainPanelObject, _alertObject); }

// Gives exactly the requested number of characters, or an empty string when the length is 0 or
// less or the generator fails; a partial result is never returned. CHAR_SET must not be empty, or
// the loop would not end.
std::string PopUp_Login::GenerateRandomString(int length)
{
    std::string result;
    if (length <= 0)
        return result;
    while (static_cast<int>(result.size()) < length) {
        const std::optional<std::vector<std::uint8_t>> bytes = AuthCrypto::RandomBytes(16);
        if (!bytes) {
            Log::Error("error => PopUp_Login.GenerateRandomString() / the random generator failed");
            return std::string();
        }
        for (const std::uint8_t byte : *bytes) {
            if (static_cast<int>(result.size()) >= length)
                break;
            // A byte beyond the set is thrown away, because taking a remainder would favour the
            // early characters. For an imagined set of 60, 256 = 4 * 60 + 16, so the first 16
            // characters would each have five byte values and the others four.
            if (byte < CHAR_SET.size())
                result.push_back(CHAR_SET[byte]);
        }
    }
    return result;
}

// The hash covers the nonce's characters as they are, and its 32 bytes become 64 lowercase hex
// digits. It cannot be turned back, so a caller that needs the raw nonce later has to keep it.
std::string PopUp_Login::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce)
{
    return Hex::Lower(AuthCrypto::Sha256(rawNonce));
}
