#pragma once

#include "platform/tasks/Scheduler.h"
#include "popups/PanelSwap.h"
#include "popups/PopUp.h"

#include <string>
#include <string_view>

class UIButton;
class UILabel;
class UISprite;

// Sign-in with Google or Apple, the linked providers' check marks, and sign-out. The desktop
// signs in through the providers' path, as Android does.
class PopUp_Login : public PopUp {
public:
    enum class AlertType {
        None = 0,
        NotConnectionNetwork = 1,
        NotSupported = 2,
        CloudAuthFailed = 3,
        Success = 4,
        Failed = 5,
        StateIsSignOut = 6,
        LogoutSuccess = 7,
    };

    // 64 characters; the capital W is absent.
    static constexpr std::string_view CHAR_SET = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    static constexpr const char* APPLE_PROVIDER_ID = "apple.com";
    static constexpr const char* GOOGLE_PROVIDER_ID = "google.com";

    explicit PopUp_Login(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    const char* Name() const override { return "PopUp_Login"; }

    void SetState();
    void OpenAlert(AlertType type);
    void GoogleLogin();
    void AppleLogin();
    void AppleLoginDeviceForIos();
    // Whether the platform has its own Apple sign-in (an iPhone's).
    static bool NativeAppleSignInSupported();
    void AppleLoginDeviceForAos();
    void Logout();
    void GoogleLoginCallback(bool isSuccess, const std::string& exception, const std::string& userId);
    void AppleLoginCallback(bool isSuccess, const std::string& exception, const std::string& userId);
    // The alert shown last (the runner's dump and tests).
    AlertType LastAlert() const { return _lastAlert; }

    // Empty for a length of 0 or less; nothing also when the random generator fails.
    static std::string GenerateRandomString(int length);
    static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
    static const char* AlertTypeName(AlertType type);

    // Wired in the scene.
    UISprite* _appleLoginCheckObject = nullptr;
    UISprite* _googleLoginCheckObject = nullptr;
    GameObject* _mainPanelObject = nullptr;
    GameObject* _alertObject = nullptr;
    UILabel* _title = nullptr;
    UILabel* _description = nullptr;
    UILabel* _appleLoginLabel = nullptr;
    UILabel* _googleLoginLabel = nullptr;
    UILabel* _alertTitle = nullptr;
    UILabel* _alertComment = nullptr;
    UILabel* _alertOkBtnLabel = nullptr;
    UILabel* _logoutLabel = nullptr;
    UIButton* _googleLoginBtn = nullptr;
    UIButton* _appleLoginBtn = nullptr;
    UIButton* _closeBtn = nullptr;
    UIButton* _logoutBtn = nullptr;
    UIButton* _alertOkBtn = nullptr;
    UISprite* _wallSprite = nullptr;
    UISprite* _floorSprite = nullptr;
    UISprite* _alertBG = nullptr;

protected:
    void Initialize_PopUp() override;

private:
    // Network and readiness, before anybody is signed out; false when an alert was raised.
    bool CanSignIn();
    // Signs a signed-in player out first, as a new sign-in replaces the account.
    void SignOutBefore();
    void CloseAlert();

    AlertType _lastAlert = AlertType::None;
    PanelSwap _panels;
};
