/*
 * Checks the alert catalogue against a table of expected values: for each alert code its number,
 * name, texts, button set-up and follow-up actions. The first test walks that table and asks for
 * each entry in English and in Korean by passing the language. The second leaves the language out,
 * so the entry has to follow the last TextConfigs::Initialize call. The third feeds in numbers
 * that have no row and expects an empty entry that can still be dismissed.
 */
#include "popups/AlertCatalogue.h"
#include "popups/TextConfigs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using T = AlertPopUpType;
using F = AlertFollowUp;

// One expected row. The Korean comment has no field, because the test only asks that it is present
// and differs from the English one.
struct AlertCase {
    T type;
    std::int32_t value;
    const char* name;
    const char* titleKorean;
    const char* titleEnglish;
    const char* commentEnglish;
    const char* buttonEnglish;
    bool showCloseButton;
    bool mainButtonCloses;
    F mainFollowUp;
    F closeFollowUp;
};

// Rows must stand in the order AlertCatalogue::Types() returns, since the test pairs them by
// index. The numbers have gaps, for example 3 is followed by 7, so a row's position says nothing
// about its code. Force_Update is the one row whose main button leaves the popup open and that has
// no close button; Recommended_Update is the one row with an action on close.
const AlertCase kAlerts[] = {
    { T::SmartShop_RequestAdvertisingIdentifierAsync_Error, 1, "SmartShop_RequestAdvertisingIdentifierAsync_Error",
        "데이터 통신 장애", "Data Communication Failure", "Data communication is unstable.\nPlease try again later.",
        "Retry", true, true, F::RequestAdvertisingIdentifierAsync, F::None },
    { T::Network_NotReachable, 2, "Network_NotReachable", "네트워크 연결 실패", "Network Connection Failed",
        "Please check your network\nconnection You may affect the game\nif you are not connected.", "Retry", true, true,
        F::InitNetworkCall, F::None },
    { T::SmartShop_WebRequest_Error, 3, "SmartShop_WebRequest_Error", "네트워크 통신 장애",
        "Network Communication Failure", "Network communication is unstable.\nPlease try again later.", "Retry", true,
        true, F::RetryCoroutineRequest, F::None },
    { T::PowerMode_State_Moving, 7, "PowerMode_State_Moving", "파워 모드", "Power Mode",
        "Can't be set while the ball is moving", "OK", true, true, F::None, F::None },
    { T::SpeedMode_State_Moving, 8, "SpeedMode_State_Moving", "스피드 모드", "Speed Mode",
        "Can't be set while the ball is moving", "OK", true, true, F::None, F::None },
    { T::Not_Connection_Network, 14, "Not_Connection_Network", "네트워크 연결 실패", "Network Connection Failure",
        "Please check your network connection,\nand try again.", "OK", true, true, F::None, F::None },
    { T::Failed_RankingScore, 19, "Failed_RankingScore", "랭킹 점수 등록 실패", "Failed to register ranking score",
        "Ranking score not registered\nPlease restart", "OK", true, true, F::None, F::None },
    { T::Expired_Ranking, 20, "Expired_Ranking", "주간(월간)랭킹 참여불가 알림",
        "Weekly(Monthly) Ranking Unavailable Notification",
        "If the game start date and end date are recorded in different weeks(monthly), you cannot participate in the "
        "weekly(monthly) ranking.",
        "OK", true, true, F::None, F::None },
    { T::Force_Update, 21, "Force_Update", "필수 업데이트 알림", "Update is Available",
        "To continue to use\nthe Tumbleshot app,\nYou must update your app\nto the latest version.", "OK", false, false,
        F::OpenMarketPage, F::None },
    { T::Recommended_Update, 22, "Recommended_Update", "최신버전 업데이트", "New version is Available",
        "Tumbleshot update\nversion is available. Click\nbelow for download.", "OK", true, true, F::OpenMarketPage,
        F::ShowNoticeWebView },
};

TEST(AlertCatalogue, EveryCodeHasItsTextsAndButtons)
{
    const auto types = AlertCatalogue::Types();
    // This has to be an ASSERT: with fewer types than rows, types[i] below would read past the
    // end.
    ASSERT_EQ(types.size(), std::size(kAlerts));
    for (std::size_t i = 0; i < std::size(kAlerts); ++i) {
        const auto& c = kAlerts[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(types[i], c.type);
        EXPECT_EQ(static_cast<std::int32_t>(c.type), c.value);
        EXPECT_EQ(AlertPopUpTypeName(c.type), c.name);

        // The language is passed in, so this test needs no TextConfigs::Initialize call before it.
        const auto english = AlertCatalogue::Entry(c.type, SystemLanguage::English);
        EXPECT_TRUE(english.known);
        EXPECT_EQ(english.type, c.type);
        EXPECT_EQ(english.title, c.titleEnglish);
        EXPECT_EQ(english.comment, c.commentEnglish);
        EXPECT_EQ(english.buttonLabel, c.buttonEnglish);
        EXPECT_EQ(english.showCloseButton, c.showCloseButton);
        EXPECT_EQ(english.mainButtonCloses, c.mainButtonCloses);
        EXPECT_EQ(english.mainFollowUp, c.mainFollowUp);
        EXPECT_EQ(english.closeFollowUp, c.closeFollowUp);

        const auto korean = AlertCatalogue::Entry(c.type, SystemLanguage::Korean);
        EXPECT_EQ(korean.title, c.titleKorean);
        // Wrapping the label in std::string compares the characters; a bare == on two const char*
        // would compare addresses. "Retry" maps to the first Korean label, and "OK" to the second.
        EXPECT_EQ(korean.buttonLabel, std::string(c.buttonEnglish) == "Retry" ? "재시도" : "확인");
        EXPECT_FALSE(korean.comment.empty());
        // A Korean entry that fell back to the English comment would be caught here.
        EXPECT_NE(korean.comment, english.comment);
        EXPECT_EQ(korean.showCloseButton, english.showCloseButton);
        EXPECT_EQ(korean.mainFollowUp, english.mainFollowUp);
        EXPECT_EQ(korean.closeFollowUp, english.closeFollowUp);

        for (const auto key : { english.titleKey, english.commentKey, english.buttonKey })
            EXPECT_TRUE(TextConfigs::HasKey(key)) << key;
    }
}

TEST(AlertCatalogue, EntryFollowsTheInitializedLanguage)
{
    // Entry without a language reads the current one, so Initialize has to come first. The second
    // Initialize below shows that a later call replaces the earlier choice.
    TextConfigs::Initialize(SystemLanguage::Korean);
    auto entry = AlertCatalogue::Entry(T::Force_Update);
    EXPECT_EQ(entry.title, "필수 업데이트 알림");
    EXPECT_EQ(entry.comment, "원활한 텀블샷 앱 이용을\n위해서는 최신 버전으로 업데이트가\n필요합니다.");
    EXPECT_EQ(entry.buttonLabel, "확인");

    TextConfigs::Initialize(SystemLanguage::English);
    entry = AlertCatalogue::Entry(T::Network_NotReachable);
    EXPECT_EQ(entry.title, "Network Connection Failed");
    EXPECT_EQ(entry.buttonLabel, "Retry");
    EXPECT_EQ(AlertCatalogue::Entry(T::Not_Connection_Network).comment, TextConfigs::NotConnectionNetwork_Comment());
}

TEST(AlertCatalogue, CodeWithoutEntryIsEmptyAndOnlyCloses)
{
    struct UnknownCase {
        std::int32_t value;
        const char* name;
    };
    // The values sit around the known codes: 4 lies in the gap between 3 and 7, 13 is just below
    // 14, and 23 is one past the last code, 22. Zero is named "None", while the others are named
    // by their decimal digits, including the minus sign.
    const UnknownCase cases[]
        = { { 0, "None" }, { 4, "4" }, { 13, "13" }, { 23, "23" }, { -1, "-1" }, { 1000000, "1000000" } };
    TextConfigs::Initialize(SystemLanguage::Korean);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto type = static_cast<T>(c.value);
        EXPECT_EQ(AlertPopUpTypeName(type), c.name);
        // Both forms of Entry must give the same empty result, whichever language is current.
        for (const auto& entry :
            { AlertCatalogue::Entry(type), AlertCatalogue::Entry(type, SystemLanguage::English) }) {
            EXPECT_FALSE(entry.known);
            // The entry still carries the code it was asked for, even though nothing was found.
            EXPECT_EQ(entry.type, type);
            EXPECT_EQ(entry.title, "");
            EXPECT_EQ(entry.comment, "");
            EXPECT_EQ(entry.buttonLabel, "");
            // An unknown code must not trap the player: the close button is shown, the main button
            // closes too, and neither starts an action.
            EXPECT_TRUE(entry.showCloseButton);
            EXPECT_TRUE(entry.mainButtonCloses);
            EXPECT_EQ(entry.mainFollowUp, F::None);
            EXPECT_EQ(entry.closeFollowUp, F::None);
        }
    }
}

} // namespace
