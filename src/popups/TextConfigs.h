#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Device.h"

// Every text the game itself puts on screen, by key, in the device's language. Filled once at
// start-up; readers take their texts when they set themselves up, so a language change on the
// device shows at the next start. "{0}" in a text is a placeholder for the reader to fill.
class TextConfigs {
public:
    // Korean texts for Korean, English texts for every other language. Until the first call every
    // text is empty.
    static void Initialize(::SystemLanguage language);

    // The text of a key (the name of its property) in the chosen language; empty, with a warning,
    // for a name that is no key.
    static const std::string& Get(std::string_view key);
    // The built-in text of a key in either language, whatever Initialize chose; empty for a name
    // that is no key.
    static std::string_view Text(std::string_view key, ::SystemLanguage language);
    static bool HasKey(std::string_view key);
    // Every key, in table order.
    static std::vector<std::string_view> Keys();
    // Every "{0}" of text replaced by value.
    static std::string Format(std::string_view text, std::string_view value);

    // Alert titles and messages; the network-failure pair sits with the account texts.
    static const std::string& RequestAdvertisingIdentifierAsync_Error_Title();
    static const std::string& RequestAdvertisingIdentifierAsync_Error_Comment();
    static const std::string& Network_NotReachable_Title();
    static const std::string& Network_NotReachable_Comment();
    static const std::string& WebRequest_Error_Title();
    static const std::string& WebRequest_Error_Comment();
    static const std::string& PowerMode_State_Moving_Title();
    static const std::string& PowerMode_State_Moving_Comment();
    static const std::string& SpeedMode_State_Moving_Title();
    static const std::string& SpeedMode_State_Moving_Comment();
    static const std::string& Failed_RankingScore_Title();
    static const std::string& Failed_RankingScore_Commnet();
    static const std::string& Expired_Ranking_Title();
    static const std::string& Expired_Ranking_Comment();
    static const std::string& Force_Update_Title();
    static const std::string& Force_Update_Comment();
    static const std::string& Recommended_Update_Title();
    static const std::string& Recommended_Update_Comment();
    static const std::string& Update_HowTo_Packaged();
    static const std::string& Update_HowTo_Source();

    // Title and game-over screens.
    static const std::string& _Play();
    static const std::string& _PlaySkip();
    static const std::string& _Rating();
    static const std::string& _Share();
    static const std::string& Btn_Ranking();
    static const std::string& TitleScene_BackUp_Title();
    static const std::string& _GameOver_Title();
    static const std::string& _FinalScore();
    static const std::string& _RankingScore();
    static const std::string& _NewRecord();
    static const std::string& _ShareScore();

    // Score display and launcher.
    static const std::string& _Record_Title();
    static const std::string& _Score_Title();
    static const std::string& _Skip();

    // How-to-play tutorial.
    static const std::string& _HowToPlay_Title();
    static const std::string& _HowToPlay_1();
    static const std::string& _HowToPlay_2();
    static const std::string& _HowToPlay_3();
    static const std::string& _HowToPlay_4();
    static const std::string& _HowToPlay_5();

    // Game popups.
    static const std::string& _BackToTitle();
    static const std::string& _Resume();
    static const std::string& _Quit();
    static const std::string& _Yes();
    static const std::string& _No();
    static const std::string& _Setting();
    static const std::string& _Sound();
    static const std::string& _ContactPoint();
    static const std::string& DarkModeTitle();
    static const std::string& PolicyTitle();
    static const std::string& _On();
    static const std::string& _Off();
    static const std::string& _Close();
    static const std::string& RevivePopup_Title();
    static const std::string& Btn_Revive();

    // Buttons shared by several popups.
    static const std::string& Btn_Retry();
    static const std::string& Btn_OK();
    static const std::string& SmartShopNotice_Skip();

    // More-games popup.
    static const std::string& MoreGamesPopup_Title();
    static const std::string& MoreGamesPopup_MoreBtnLabel();
    static const std::string& MoreGamesPopup_LoadFailLabel();

    // Account popups.
    static const std::string& Login_Title();
    static const std::string& Login_description();
    static const std::string& Btn_GoogleLogin();
    static const std::string& Btn_AppleLogin();
    static const std::string& Btn_Logout();
    static const std::string& Login_Success_Title();
    static const std::string& Login_Success_Comment();
    static const std::string& Login_Failed_Title();
    static const std::string& Login_Failed_Comment();
    static const std::string& Login_CloudAuthFailed_Title();
    static const std::string& Login_CloudAuthFailed_Comment();
    static const std::string& NotSupported_Title();
    static const std::string& NotSupported_Comment();
    static const std::string& StateIsSignOut_Title();
    static const std::string& StateIsSignOut_Comment();
    static const std::string& LogOutSuccess_Title();
    static const std::string& LogOutSuccess_Comment();
    static const std::string& NotConnectionNetwork_Title();
    static const std::string& NotConnectionNetwork_Comment();
    static const std::string& BackupSuccess_Title();
    static const std::string& BackupSuccess_Comment();
    static const std::string& BackupFail_Title();
    static const std::string& BackupFail_Comment();
    static const std::string& LoginPopup_BestScore_Title();
    static const std::string& LoginPopup_BackUpDate_Title();

    // Share sheet.
    static const std::string& Share_Subject();
    static const std::string& Share_Text();
    // The note shown after a share on a desktop: where it went.
    static const std::string& Share_Toast_SavedAndCopied();
    static const std::string& Share_Toast_Saved();
    static const std::string& Share_Toast_Copied();
    static const std::string& Share_Toast_Failed();

private:
    // Indexed like the built-in table; empty until Initialize.
    static std::vector<std::string> _texts;
};
