/*
 * Checks the localized text table in Korean and English and the placeholder formatter. TextConfigs
 * keeps one active language as static state: Initialize selects it, the getters and Get read it,
 * while Text takes the language as an argument and so serves as the reference for the other two.
 * One table holds literal expected texts, and a second pairs each key with its getter to cover the
 * whole key list. The language tests go from an overridden device locale through
 * Device::SystemLanguage to Initialize, in that order. A fixture puts the log, device and language
 * state back after each test.
 */
#include "popups/TextConfigs.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Getter = const std::string& (*)();

// One caption with its literal text in both languages. The texts are kept raw, so a placeholder
// such as {0} is expected unfilled; filling it is checked separately in the Format test.
struct TextCase {
    // A pointer to the getter rather than its result, so that the same row can be read again after
    // Initialize has switched the language.
    Getter getter;
    std::string_view key;
    const char* korean;
    const char* english;
};

// Every text with a placeholder, every caption other screens quote, and texts with line breaks.
const TextCase kTexts[] = {
    { &TextConfigs::_Play, "_Play", "시작", "PLAY" },
    { &TextConfigs::_PlaySkip, "_PlaySkip", "{0} 부터 시작", "{0} PLAY" },
    { &TextConfigs::_GameOver_Title, "_GameOver_Title", "게임오버", "GAME OVER" },
    { &TextConfigs::_FinalScore, "_FinalScore", "최종 기록", "Final Record" },
    { &TextConfigs::_RankingScore, "_RankingScore", "획득 점수", "Earned Score" },
    { &TextConfigs::_NewRecord, "_NewRecord", "신기록 달성!", "New Record!" },
    { &TextConfigs::_ShareScore, "_ShareScore", "내 점수 공유하기", "share my score" },
    { &TextConfigs::_Record_Title, "_Record_Title", "최고기록 : ", "RECORD : " },
    { &TextConfigs::_Score_Title, "_Score_Title", "현재점수 : ", "SCORE : " },
    { &TextConfigs::_Skip, "_Skip", "턴 넘기기", "SKIP" },
    { &TextConfigs::_HowToPlay_2, "_HowToPlay_2",
        "공이 부딪히면 벽돌의 내구도가 감소합니다.\n내구도가 0이 되면 벽돌이 파괴됩니다.",
        "When ball hits the brick, durability is reduced.\nWhen durability reduce to 0, brick breaks." },
    { &TextConfigs::_HowToPlay_5, "_HowToPlay_5", "최고 점수에 도전해보세요!", "Challenge\nto make your high score!" },
    { &TextConfigs::_Sound, "_Sound", "사운드", "SOUND" },
    { &TextConfigs::_ContactPoint, "_ContactPoint", "조준점", "AIMING" },
    { &TextConfigs::DarkModeTitle, "DarkModeTitle", "다크모드", "DarkMode" },
    { &TextConfigs::_On, "_On", "ON", "ON" },
    { &TextConfigs::_Off, "_Off", "OFF", "OFF" },
    { &TextConfigs::RevivePopup_Title, "RevivePopup_Title", "부활할 수 있는\n단 한 번의 기회!",
        "Only one chance\nto revive!" },
    { &TextConfigs::Btn_Retry, "Btn_Retry", "재시도", "Retry" },
    { &TextConfigs::Btn_OK, "Btn_OK", "확인", "OK" },
    { &TextConfigs::SmartShopNotice_Skip, "SmartShopNotice_Skip", "3일 동안 보지 않기", "Don't show for 3 days" },
    { &TextConfigs::MoreGamesPopup_Title, "MoreGamesPopup_Title", "Ashgrove Games의 다양한 추천 게임",
        "Various recommended games of Ashgrove Games" },
    { &TextConfigs::Login_description, "Login_description",
        "로그인 시, 게임 기록이 저장되며\n랭킹에 참여할 수 있습니다.",
        "When you log in, your game records are saved\nYou can participate in the rankings." },
    { &TextConfigs::LoginPopup_BestScore_Title, "LoginPopup_BestScore_Title", "최고 점수: {0}", "Highest Score: {0}" },
    { &TextConfigs::LoginPopup_BackUpDate_Title, "LoginPopup_BackUpDate_Title", "백업 일자: {0}", "Backup Date: {0}" },
    { &TextConfigs::NotConnectionNetwork_Comment, "NotConnectionNetwork_Comment",
        "네트워크 연결 상태를 확인하고,\n다시 시도해 주세요.",
        "Please check your network connection,\nand try again." },
    { &TextConfigs::Failed_RankingScore_Commnet, "Failed_RankingScore_Commnet",
        "랭킹 점수가 등록되지 않았습니다\n재시작 해주세요", "Ranking score not registered\nPlease restart" },
    { &TextConfigs::Force_Update_Comment, "Force_Update_Comment",
        "원활한 텀블샷 앱 이용을\n위해서는 최신 버전으로 업데이트가\n필요합니다.",
        "To continue to use\nthe Tumbleshot app,\nYou must update your app\nto the latest version." },
    { &TextConfigs::Share_Subject, "Share_Subject", "텀블샷", "Original Tumbleshot" },
};

// Ties a key string to the getter that must return its text. No expected text is stored here,
// because the test takes it from TextConfigs::Text.
struct GetterCase {
    std::string_view key;
    Getter getter;
};

// Needs one row per key in TextConfigs::Keys(). Adding or removing a key without changing this
// table makes the size check in EveryKeyHasItsOwnProperty fail.
const GetterCase kGetters[] = {
    { "RequestAdvertisingIdentifierAsync_Error_Title", &TextConfigs::RequestAdvertisingIdentifierAsync_Error_Title },
    { "RequestAdvertisingIdentifierAsync_Error_Comment",
        &TextConfigs::RequestAdvertisingIdentifierAsync_Error_Comment },
    { "Network_NotReachable_Title", &TextConfigs::Network_NotReachable_Title },
    { "Network_NotReachable_Comment", &TextConfigs::Network_NotReachable_Comment },
    { "WebRequest_Error_Title", &TextConfigs::WebRequest_Error_Title },
    { "WebRequest_Error_Comment", &TextConfigs::WebRequest_Error_Comment },
    { "PowerMode_State_Moving_Title", &TextConfigs::PowerMode_State_Moving_Title },
    { "PowerMode_State_Moving_Comment", &TextConfigs::PowerMode_State_Moving_Comment },
    { "SpeedMode_State_Moving_Title", &TextConfigs::SpeedMode_State_Moving_Title },
    { "SpeedMode_State_Moving_Comment", &TextConfigs::SpeedMode_State_Moving_Comment },
    { "Failed_RankingScore_Title", &TextConfigs::Failed_RankingScore_Title },
    { "Failed_RankingScore_Commnet", &TextConfigs::Failed_RankingScore_Commnet },
    { "Expired_Ranking_Title", &TextConfigs::Expired_Ranking_Title },
    { "Expired_Ranking_Comment", &TextConfigs::Expired_Ranking_Comment },
    { "Force_Update_Title", &TextConfigs::Force_Update_Title },
    { "Force_Update_Comment", &TextConfigs::Force_Update_Comment },
    { "Recommended_Update_Title", &TextConfigs::Recommended_Update_Title },
    { "Recommended_Update_Comment", &TextConfigs::Recommended_Update_Comment },
    { "Update_HowTo_Packaged", &TextConfigs::Update_HowTo_Packaged },
    { "Update_HowTo_Source", &TextConfigs::Update_HowTo_Source },
    { "_Play", &TextConfigs::_Play },
    { "_PlaySkip", &TextConfigs::_PlaySkip },
    { "_Rating", &TextConfigs::_Rating },
    { "_Share", &TextConfigs::_Share },
    { "Btn_Ranking", &TextConfigs::Btn_Ranking },
    { "TitleScene_BackUp_Title", &TextConfigs::TitleScene_BackUp_Title },
    { "_GameOver_Title", &TextConfigs::_GameOver_Title },
    { "_FinalScore", &TextConfigs::_FinalScore },
    { "_RankingScore", &TextConfigs::_RankingScore },
    { "_NewRecord", &TextConfigs::_NewRecord },
    { "_ShareScore", &TextConfigs::_ShareScore },
    { "_Record_Title", &TextConfigs::_Record_Title },
    { "_Score_Title", &TextConfigs::_Score_Title },
    { "_Skip", &TextConfigs::_Skip },
    { "_HowToPlay_Title", &TextConfigs::_HowToPlay_Title },
    { "_HowToPlay_1", &TextConfigs::_HowToPlay_1 },
    { "_HowToPlay_2", &TextConfigs::_HowToPlay_2 },
    { "_HowToPlay_3", &TextConfigs::_HowToPlay_3 },
    { "_HowToPlay_4", &TextConfigs::_HowToPlay_4 },
    { "_HowToPlay_5", &TextConfigs::_HowToPlay_5 },
    { "_BackToTitle", &TextConfigs::_BackToTitle },
    { "_Resume", &TextConfigs::_Resume },
    { "_Quit", &TextConfigs::_Quit },
    { "_Yes", &TextConfigs::_Yes },
    { "_No", &TextConfigs::_No },
    { "_Setting", &TextConfigs::_Setting },
    { "_Sound", &TextConfigs::_Sound },
    { "_ContactPoint", &TextConfigs::_ContactPoint },
    { "DarkModeTitle", &TextConfigs::DarkModeTitle },
    { "PolicyTitle", &TextConfigs::PolicyTitle },
    { "_On", &TextConfigs::_On },
    { "_Off", &TextConfigs::_Off },
    { "_Close", &TextConfigs::_Close },
    { "RevivePopup_Title", &TextConfigs::RevivePopup_Title },
    { "Btn_Revive", &TextConfigs::Btn_Revive },
    { "Btn_Retry", &TextConfigs::Btn_Retry },
    { "Btn_OK", &TextConfigs::Btn_OK },
    { "SmartShopNotice_Skip", &TextConfigs::SmartShopNotice_Skip },
    { "MoreGamesPopup_Title", &TextConfigs::MoreGamesPopup_Title },
    { "MoreGamesPopup_MoreBtnLabel", &TextConfigs::MoreGamesPopup_MoreBtnLabel },
    { "MoreGamesPopup_LoadFailLabel", &TextConfigs::MoreGamesPopup_LoadFailLabel },
    { "Login_Title", &TextConfigs::Login_Title },
    { "Login_description", &TextConfigs::Login_description },
    { "Btn_GoogleLogin", &TextConfigs::Btn_GoogleLogin },
    { "Btn_AppleLogin", &TextConfigs::Btn_AppleLogin },
    { "Btn_Logout", &TextConfigs::Btn_Logout },
    { "Login_Success_Title", &TextConfigs::Login_Success_Title },
    { "Login_Success_Comment", &TextConfigs::Login_Success_Comment },
    { "Login_Failed_Title", &TextConfigs::Login_Failed_Title },
    { "Login_Failed_Comment", &TextConfigs::Login_Failed_Comment },
    { "Login_CloudAuthFailed_Title", &TextConfigs::Login_CloudAuthFailed_Title },
    { "Login_CloudAuthFailed_Comment", &TextConfigs::Login_CloudAuthFailed_Comment },
    { "NotSupported_Title", &TextConfigs::NotSupported_Title },
    { "NotSupported_Comment", &TextConfigs::NotSupported_Comment },
    { "StateIsSignOut_Title", &TextConfigs::StateIsSignOut_Title },
    { "StateIsSignOut_Comment", &TextConfigs::StateIsSignOut_Comment },
    { "LogOutSuccess_Title", &TextConfigs::LogOutSuccess_Title },
    { "LogOutSuccess_Comment", &TextConfigs::LogOutSuccess_Comment },
    { "NotConnectionNetwork_Title", &TextConfigs::NotConnectionNetwork_Title },
    { "NotConnectionNetwork_Comment", &TextConfigs::NotConnectionNetwork_Comment },
    { "BackupSuccess_Title", &TextConfigs::BackupSuccess_Title },
    { "BackupSuccess_Comment", &TextConfigs::BackupSuccess_Comment },
    { "BackupFail_Title", &TextConfigs::BackupFail_Title },
    { "BackupFail_Comment", &TextConfigs::BackupFail_Comment },
    { "LoginPopup_BestScore_Title", &TextConfigs::LoginPopup_BestScore_Title },
    { "LoginPopup_BackUpDate_Title", &TextConfigs::LoginPopup_BackUpDate_Title },
    { "Share_Subject", &TextConfigs::Share_Subject },
    { "Share_Text", &TextConfigs::Share_Text },
    { "Share_Toast_SavedAndCopied", &TextConfigs::Share_Toast_SavedAndCopied },
    { "Share_Toast_Saved", &TextConfigs::Share_Toast_Saved },
    { "Share_Toast_Copied", &TextConfigs::Share_Toast_Copied },
    { "Share_Toast_Failed", &TextConfigs::Share_Toast_Failed },
};

// Tells whether at least one Hangul syllable occurs; a single one is enough, so a Korean text
// mixed with Latin words counts. For example, the first syllable of the Korean _Play text, U+C2DC,
// is encoded as EC 8B 9C, and its first byte gives the match. Continuation bytes lie in
// 0x80..0xBF, so looking at every byte cannot mistake the middle of another character for a lead
// byte. The loop variable must be unsigned: in a signed char these bytes would be negative and
// never reach 0xEA.
bool HasHangul(std::string_view text)
{
    // Hangul syllables U+AC00..U+D7A3 are three UTF-8 bytes led by 0xEA..0xED.
    for (unsigned char c : text)
        if (c >= 0xEA && c <= 0xED)
            return true;
    // Also the result for empty text, which has no bytes to look at.
    return false;
}

// The log settings, the device override and the active language are all static and outlive a test,
// so each test starts from a reset device and leaves no sink, override or Korean texts behind.
class TextConfigsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Device::Reset();
    }
    void TearDown() override
    {
        // Goes first: a sink set by a test may hold references to locals of the test body, which
        // are gone by now, and the calls below must not reach it. TearDown also runs after a
        // failed ASSERT, so an early return from a test is covered too.
        Log::SetSink({});
        Device::Reset();
        // Whichever test runs next in this process starts with English captions, even if this one
        // ended in Korean.
        TextConfigs::Initialize(SystemLanguage::English);
    }
};

// Reads each text by three routes: its getter, Get with the key, and Text with key and language.
// The first two depend on the Initialize call before them, the third does not, so a mismatch shows
// whether the table or the language selection is off.
TEST_F(TextConfigsTest, TextsMatchTheTablesInBothLanguages)
{
    for (const auto language : { SystemLanguage::Korean, SystemLanguage::English }) {
        TextConfigs::Initialize(language);
        for (const auto& c : kTexts) {
            // All rows share the same EXPECT lines, so the key in the trace is what identifies the
            // failing row.
            SCOPED_TRACE(std::string(c.key));
            const std::string expected = language == SystemLanguage::Korean ? c.korean : c.english;
            EXPECT_EQ(c.getter(), expected);
            EXPECT_EQ(TextConfigs::Get(c.key), expected);
            EXPECT_EQ(TextConfigs::Text(c.key, language), expected);
        }
    }
}

TEST_F(TextConfigsTest, EveryKeyHasItsOwnProperty)
{
    const auto keys = TextConfigs::Keys();
    // Fatal, because with a different number of rows the loop below would not cover the key list.
    ASSERT_EQ(std::size(kGetters), keys.size());
    // A set drops repeats, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size()) << "duplicate key";
    // Two keys may share a text in one language and differ in the other, so a getter bound to the
    // wrong key has two chances to show up.
    for (const auto language : { SystemLanguage::Korean, SystemLanguage::English }) {
        TextConfigs::Initialize(language);
        for (const auto& c : kGetters) {
            SCOPED_TRACE(std::string(c.key));
            EXPECT_TRUE(TextConfigs::HasKey(c.key));
            // An unknown key yields an empty text, so without this check two empty results would
            // compare equal below and pass.
            EXPECT_FALSE(c.getter().empty());
            EXPECT_EQ(c.getter(), TextConfigs::Text(c.key, language));
        }
    }
}

TEST_F(TextConfigsTest, KoreanTableIsKoreanAndEnglishTableHasNoHangul)
{
    // Asks for both languages explicitly through Text, so the result does not depend on which one
    // is active and no Initialize is needed.
    for (const auto key : TextConfigs::Keys()) {
        SCOPED_TRACE(std::string(key));
        const auto korean = TextConfigs::Text(key, SystemLanguage::Korean);
        const auto english = TextConfigs::Text(key, SystemLanguage::English);
        EXPECT_FALSE(HasHangul(english));
        // These two captions are ON and OFF in both tables, so the Hangul check cannot apply to
        // them. Any further Korean caption written without Hangul has to be added to this
        // condition. The unbraced else is fine here, since the googletest macros are built to be
        // used inside an if.
        if (key == "_On" || key == "_Off")
            EXPECT_EQ(korean, english);
        else
            EXPECT_TRUE(HasHangul(korean));
    }
}

// Follows the whole path from locale string to caption: the override feeds Device::SystemLanguage,
// and its result selects the table. Whatever is not Korean gets English, including Japanese,
// Arabic and the plain C locale.
TEST_F(TextConfigsTest, KoreanOnlyForAKoreanSystemLanguage)
{
    struct LocaleCase {
        const char* locale;
        // The expected _Play caption, which also tells the check on _Setting which language the
        // row stands for.
        const char* play;
    };
    // The row kok_IN starts with the letters ko but is another language, so the language part must
    // match as a whole, not as a prefix. The bare ko shows that region and encoding are optional.
    const LocaleCase cases[] = {
        { "ko_KR.UTF-8", "시작" },
        { "ko", "시작" },
        { "ja_JP.UTF-8", "PLAY" },
        { "ar_EG.UTF-8", "PLAY" },
        { "en_US.UTF-8", "PLAY" },
        { "kok_IN", "PLAY" },
        { "C", "PLAY" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Device::OverrideLanguage(c.locale);
        // Has to run for every row, after the override, because the texts change only on
        // Initialize.
        TextConfigs::Initialize(Device::SystemLanguage());
        EXPECT_EQ(TextConfigs::_Play(), c.play);
        // Wrapped in std::string because == on two const char pointers would compare addresses
        // instead of characters.
        EXPECT_EQ(TextConfigs::_Setting(), std::string(c.play) == "PLAY" ? "SETTING" : "환경설정");
    }
}

// Captions stay in one language until Initialize runs again: with the device switched from ko_KR
// to en_US, the title is still Korean, and only the second Initialize turns it into GAME OVER.
TEST_F(TextConfigsTest, DeviceLanguageChangeWaitsForTheNextInitialize)
{
    Device::OverrideLanguage("ko_KR");
    TextConfigs::Initialize(Device::SystemLanguage());
    Device::OverrideLanguage("en_US");
    EXPECT_EQ(TextConfigs::_GameOver_Title(), "게임오버");
    TextConfigs::Initialize(Device::SystemLanguage());
    EXPECT_EQ(TextConfigs::_GameOver_Title(), "GAME OVER");
}

TEST_F(TextConfigsTest, UnknownKeyIsEmptyWithOneWarning)
{
    std::vector<std::string> warnings;
    // Installed before Initialize, so a warning logged while the texts are set up would count as
    // well. Lines of other levels are ignored.
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning)
            warnings.emplace_back(line);
    });
    TextConfigs::Initialize(SystemLanguage::Korean);
    EXPECT_EQ(TextConfigs::Get("_NoSuchKey"), "");
    // Looks up the same missing key a second time, in the other language; this must not add a
    // second warning.
    EXPECT_EQ(TextConfigs::Text("_NoSuchKey", SystemLanguage::English), "");
    EXPECT_FALSE(TextConfigs::HasKey("_NoSuchKey"));
    // Keys are case-sensitive names, not words.
    EXPECT_FALSE(TextConfigs::HasKey("_play"));
    // Fatal, since the next line reads warnings[0]. The total covers all lookups above, so the
    // HasKey calls must not bring it past one.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("_NoSuchKey"), std::string::npos);
}

// Only the exact sequence {0} is replaced, at each place it occurs: {0}/{0} with the value a gives
// a/a, while {1} and the unclosed {0 stay as they are.
TEST_F(TextConfigsTest, FormatFillsEveryPlaceholder)
{
    struct FormatCase {
        std::string_view text;
        std::string_view value;
        std::string_view expected;
    };
    // In the row where the value is itself {0}, the search must go on behind the inserted text;
    // replacing until no {0} is left would never end. An empty value simply removes the
    // placeholder.
    const FormatCase cases[] = {
        { "{0} PLAY", "300", "300 PLAY" },
        { "{0} 부터 시작", "1200", "1200 부터 시작" },
        { "Highest Score: {0}", "0", "Highest Score: 0" },
        { "{0}/{0}", "a", "a/a" },
        { "no placeholder", "x", "no placeholder" },
        { "{1} and {0", "x", "{1} and {0" },
        // A value that looks like a placeholder is not expanded again.
        { "[{0}]", "{0}", "[{0}]" },
        { "{0}", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(TextConfigs::Format(c.text, c.value), c.expected);
    }
    // The getter below reads the active language, so it is set here instead of relying on what ran
    // before.
    TextConfigs::Initialize(SystemLanguage::English);
    EXPECT_EQ(TextConfigs::Format(TextConfigs::LoginPopup_BackUpDate_Title(), "2024-05-01"), "Backup Date: 2024-05-01");
}

} // namespace
