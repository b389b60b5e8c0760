/*
 * Keeps each on-screen text in Korean and English in one constant table and hands it out by key.
 * Initialize copies one language column into _texts, with every text at the index of its table
 * row, so a lookup finds the row by key and then reads _texts at the same index. Get and the named
 * getters at the end depend on that copy and give empty text before it is made, while Text, HasKey
 * and Keys read the table itself and work at any time. Format is independent of both and only
 * fills placeholders in a text it is given.
 */
#include "popups/TextConfigs.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace {

// One table row. The views point at string literals, which live as long as the program, so they
// can be copied and returned freely. Rows are filled by position, and all three fields have the
// same type: swapping the Korean and English texts in a row would still compile and show the wrong
// language.
struct TextRow {
    std::string_view key;
    std::string_view korean;
    std::string_view english;
};

// A row's position is also its index in _texts, but no index is written anywhere by hand, so rows
// can be added or moved without touching other code. Keys must be unique, because the search stops
// at the first match and a second row with the same key would never be read. A new row is at once
// reachable through Get, Text and Keys; a named getter has to be declared and defined separately.
// Adjacent literals within a field join into one text, so a break in the source adds no line break
// on screen; only \n does.
constexpr TextRow kRows[] = {
    // Alert titles and messages; the network-failure pair sits with the account texts.
    { "RequestAdvertisingIdentifierAsync_Error_Title", "데이터 통신 장애", "Data Communication Failure" },
    { "RequestAdvertisingIdentifierAsync_Error_Comment",
        "데이터 통신 상태가 불안정합니다.\n잠시 후 다시 시도해 주세요.",
        "Data communication is unstable.\nPlease try again later." },
    { "Network_NotReachable_Title", "네트워크 연결 실패", "Network Connection Failed" },
    { "Network_NotReachable_Comment",
        "네트워크 연결 상태를 확인하세요\n네트워크 미 연결 시\n게임에 영향을 줄 수 있습니다.",
        "Please check your network\nconnection You may affect the game\nif you are not connected." },
    { "WebRequest_Error_Title", "네트워크 통신 장애", "Network Communication Failure" },
    { "WebRequest_Error_Comment", "네트워크 통신 상태가 불안정합니다.\n잠시 후 다시 시도해 주세요.",
        "Network communication is unstable.\nPlease try again later." },
    { "PowerMode_State_Moving_Title", "파워 모드", "Power Mode" },
    { "PowerMode_State_Moving_Comment", "공이 움직이는 중에는 설정할 수 없습니다",
        "Can't be set while the ball is moving" },
    { "SpeedMode_State_Moving_Title", "스피드 모드", "Speed Mode" },
    { "SpeedMode_State_Moving_Comment", "공이 움직이는 중에는 설정할 수 없습니다",
        "Can't be set while the ball is moving" },
    { "Failed_RankingScore_Title", "랭킹 점수 등록 실패", "Failed to register ranking score" },
    { "Failed_RankingScore_Commnet", "랭킹 점수가 등록되지 않았습니다\n재시작 해주세요",
        "Ranking score not registered\nPlease restart" },
    { "Expired_Ranking_Title", "주간(월간)랭킹 참여불가 알림", "Weekly(Monthly) Ranking Unavailable Notification" },
    { "Expired_Ranking_Comment",
        "게임 시작일자와 종료일자가 다른 주간(월간)에 기록되면 주간(월간) 랭킹에 참여할 수 없습니다.",
        "If the game start date and end date are recorded in different weeks(monthly), you cannot participate in the "
        "weekly(monthly) ranking." },
    { "Force_Update_Title", "필수 업데이트 알림", "Update is Available" },
    { "Force_Update_Comment", "원활한 텀블샷 앱 이용을\n위해서는 최신 버전으로 업데이트가\n필요합니다.",
        "To continue to use\nthe Tumbleshot app,\nYou must update your app\nto the latest version." },
    { "Recommended_Update_Title", "최신버전 업데이트", "New version is Available" },
    { "Recommended_Update_Comment", "앱의 최신버전이 등록되었습니다.\n최신버전으로\n업데이트 하시겠습니까?",
        "Tumbleshot update\nversion is available. Click\nbelow for download." },
    // In place of the update comments when no store address is set.
    { "Update_HowTo_Packaged", "터미널에서\nsudo apt update\nsudo apt upgrade\n를 실행해 업데이트하세요.",
        "To update, run\nsudo apt update\nsudo apt upgrade\nin a terminal." },
    { "Update_HowTo_Source", "게임 폴더에서\ngit pull 후 ./run 을\n실행해 업데이트하세요.",
        "To update, run\ngit pull and then ./run\nin the game's folder." },
    // Title and game-over screens.
    { "_Play", "시작", "PLAY" },
    { "_PlaySkip", "{0} 부터 시작", "{0} PLAY" },
    { "_Rating", "평점과 리뷰 남기기", "Rate and Comment" },
    { "_Share", "친구에게 소개하기", "Share with Friends" },
    { "Btn_Ranking", "순위 보기", "Ranking" },
    { "TitleScene_BackUp_Title", "백업 및 복구 하기", "Backup and Recovery" },
    { "_GameOver_Title", "게임오버", "GAME OVER" },
    { "_FinalScore", "최종 기록", "Final Record" },
    { "_RankingScore", "획득 점수", "Earned Score" },
    { "_NewRecord", "신기록 달성!", "New Record!" },
    { "_ShareScore", "내 점수 공유하기", "share my score" },
    // Score display and launcher.
    { "_Record_Title", "최고기록 : ", "RECORD : " },
    { "_Score_Title", "현재점수 : ", "SCORE : " },
    { "_Skip", "턴 넘기기", "SKIP" },
    // How-to-play tutorial.
    { "_HowToPlay_Title", "게임 방법", "HOW TO PLAY" },
    { "_HowToPlay_1", "스와이프로 공을 날려 벽돌을 파괴하세요.", "Swipe to shoot balls to break the bricks." },
    { "_HowToPlay_2", "공이 부딪히면 벽돌의 내구도가 감소합니다.\n내구도가 0이 되면 벽돌이 파괴됩니다.",
        "When ball hits the brick, durability is reduced.\nWhen durability reduce to 0, brick breaks." },
    { "_HowToPlay_3", "녹색 원을 획득하면 공의 수가 늘어납니다.",
        "Get the green circle to increase the number of balls." },
    { "_HowToPlay_4", "하단 라인까지 벽돌이 내려오면 게임오버 됩니다.",
        "When the bricks reach the bottom line, game is over." },
    { "_HowToPlay_5", "최고 점수에 도전해보세요!", "Challenge\nto make your high score!" },
    // Game popups.
    { "_BackToTitle", "메인화면으로", "BACK TO TITLE" },
    { "_Resume", "계속하기", "RESUME" },
    { "_Quit", "나가기", "QUIT?" },
    { "_Yes", "네", "YES" },
    { "_No", "아니오", "NO" },
    { "_Setting", "환경설정", "SETTING" },
    { "_Sound", "사운드", "SOUND" },
    { "_ContactPoint", "조준점", "AIMING" },
    { "DarkModeTitle", "다크모드", "DarkMode" },
    { "PolicyTitle", "개인정보 처리방침", "Policy" },
    { "_On", "ON", "ON" },
    { "_Off", "OFF", "OFF" },
    { "_Close", "닫기", "CLOSE" },
    { "RevivePopup_Title", "부활할 수 있는\n단 한 번의 기회!", "Only one chance\nto revive!" },
    { "Btn_Revive", "부활", "Revive" },
    // Buttons shared by several popups.
    { "Btn_Retry", "재시도", "Retry" },
    { "Btn_OK", "확인", "OK" },
    // The smart-shop notice's do-not-show box.
    { "SmartShopNotice_Skip", "3일 동안 보지 않기", "Don't show for 3 days" },
    // More-games popup.
    { "MoreGamesPopup_Title", "Ashgrove Games의 다양한 추천 게임", "Various recommended games of Ashgrove Games" },
    { "MoreGamesPopup_MoreBtnLabel", "다른 게임들도 지금 확인해보세요!", "Check out other games now!" },
    { "MoreGamesPopup_LoadFailLabel", "데이터를 불러오는데 실패했습니다.\n앱을 다시 실행해주세요!",
        "Failed to load data.\nPlease run the app again!" },
    // Account popups.
    { "Login_Title", "로그인", "LogIn" },
    { "Login_description", "로그인 시, 게임 기록이 저장되며\n랭킹에 참여할 수 있습니다.",
        "When you log in, your game records are saved\nYou can participate in the rankings." },
    { "Btn_GoogleLogin", "구글 로그인", "Google Login" },
    { "Btn_AppleLogin", "애플 로그인", "Apple Login" },
    { "Btn_Logout", "로그아웃", "Logout" },
    { "Login_Success_Title", "로그인 성공", "Login Succeed" },
    { "Login_Success_Comment", "로그인 되었습니다.", "You are logged in" },
    { "Login_Failed_Title", "로그인 실패", "Login Failed" },
    { "Login_Failed_Comment", "로그인에 실패 하였습니다.", "You are login failed" },
    { "Login_CloudAuthFailed_Title", "재부팅 안내", "Reboot Guide" },
    { "Login_CloudAuthFailed_Comment", "앱 완전 종료후 재 실행 해주세요",
        "Please restart the app\nafter completely closing it" },
    { "NotSupported_Title", "미지원 안내", "Unsupported Information" },
    { "NotSupported_Comment", "지원하지 않는 소프트웨어 버전 입니다.", "The software version is not supported." },
    { "StateIsSignOut_Title", "로그아웃 상태 알림", "Logout Status Notification" },
    { "StateIsSignOut_Comment", "현재 로그아웃 상태입니다.", "You are currently logged out" },
    { "LogOutSuccess_Title", "로그아웃 알림", "Logout Notification" },
    { "LogOutSuccess_Comment", "로그아웃이 정상 처리 되었습니다.", "Logout has been processed normally" },
    { "NotConnectionNetwork_Title", "네트워크 연결 실패", "Network Connection Failure" },
    { "NotConnectionNetwork_Comment", "네트워크 연결 상태를 확인하고,\n다시 시도해 주세요.",
        "Please check your network connection,\nand try again." },
    { "BackupSuccess_Title", "백업 및 복구 성공 알림", "Backup And Recovery Success Notifications" },
    { "BackupSuccess_Comment", "백업 및 복구 성공 하였습니다.", "Successful backup and recovery" },
    { "BackupFail_Title", "백업 및 복구 실패 알림", "Backup And Recovery Failure Notification" },
    { "BackupFail_Comment", "백업 및 복구 실패 하였습니다.\n잠시 후 다시 시도해 주세요.",
        "Backup and recovery failed\nPlease try again later" },
    { "LoginPopup_BestScore_Title", "최고 점수: {0}", "Highest Score: {0}" },
    { "LoginPopup_BackUpDate_Title", "백업 일자: {0}", "Backup Date: {0}" },
    // Share sheet.
    { "Share_Subject", "텀블샷", "Original Tumbleshot" },
    { "Share_Text", "지금 바로 도전하세요!", "Try it right now!" },
    { "Share_Toast_SavedAndCopied", "사진 폴더에 저장하고 복사했어요", "Saved to Pictures and copied" },
    { "Share_Toast_Saved", "사진 폴더에 저장했어요", "Saved to Pictures" },
    { "Share_Toast_Copied", "클립보드에 복사했어요", "Copied to the clipboard" },
    { "Share_Toast_Failed", "공유하지 못했어요", "Could not share" },
};

// Shared lookup behind Get, Text and HasKey. It compares whole keys, case included, from the top
// of the table, so a miss costs a pass over all rows. The result is an optional because 0 is a
// valid index, that of the first row.
std::optional<std::size_t> IndexOf(std::string_view key)
{
    // The table is a plain array, so the search yields a pointer to the row, which the subtraction
    // below turns into an index.
    const auto* row
        = std::find_if(std::begin(kRows), std::end(kRows), [key](const TextRow& r) { return r.key == key; });
    // The end pointer means no row matched; it must be ruled out before the subtraction, which
    // would otherwise give an index one past the last row.
    if (row == std::end(kRows))
        return std::nullopt;
    // Distance from the first row, never negative here: "Network_NotReachable_Title" is the third
    // row and gives 2.
    return static_cast<std::size_t>(row - std::begin(kRows));
}

// The one place where a language picks a column, used by both Initialize and Text so that they
// agree. Any value other than Korean falls through to English, so no language is left without a
// text.
std::string_view TextOf(const TextRow& row, SystemLanguage language)
{
    return language == SystemLanguage::Korean ? row.korean : row.english;
}

} // namespace

// Starts with no elements, and Get relies on that size to tell that Initialize has not run yet.
std::vector<std::string> TextConfigs::_texts;

// Can be called again with another language: the resize then changes nothing, and each string gets
// new content at its old address. A reference taken before the first call is different, since it
// refers to the empty string in Get and stays empty afterwards.
void TextConfigs::Initialize(::SystemLanguage language)
{
    // Assigned in place, so that a reference a reader kept stays valid.
    _texts.resize(std::size(kRows));
    // Each assignment copies the characters out of the table into the existing string. A reference
    // to the string survives this, but a pointer from its c_str() or a view of it may not, as the
    // string can move its buffer to fit a longer text.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        _texts[i] = TextOf(kRows[i], language);
}

// Returns a reference without copying. Two cases give the empty string: an unknown key, which is
// logged, and a known key before Initialize, which is not.
const std::string& TextConfigs::Get(std::string_view key)
{
    // Static so that the returned reference outlives the call; every miss shares this one string.
    static const std::string empty;
    const auto index = IndexOf(key);
    if (!index) {
        // The key is turned into a std::string first because a string_view cannot be joined to a
        // literal with +.
        Log::Warning("TextConfigs: no text key \"" + std::string(key) + "\"");
        return empty;
    }
    // Before Initialize the size is 0, so the test fails even for index 0 and the vector is not
    // read. Afterwards the vector is as long as the table and the test holds for each index found.
    return *index < _texts.size() ? _texts[*index] : empty;
}

// Reads the table directly, so it neither needs nor changes the language chosen by Initialize:
// "_No" in English gives "NO" even while the game runs in Korean. An unknown key is not logged
// here. The view refers to a literal and stays valid for the whole run.
std::string_view TextConfigs::Text(std::string_view key, ::SystemLanguage language)
{
    const auto index = IndexOf(key);
    return index ? TextOf(kRows[*index], language) : std::string_view {};
}

// Lets a caller test a key without the warning that Get would log for an unknown one.
bool TextConfigs::HasKey(std::string_view key) { return IndexOf(key).has_value(); }

// The vector belongs to the caller, but the views in it refer to the table's literals and so
// remain valid after the vector is gone.
std::vector<std::string_view> TextConfigs::Keys()
{
    std::vector<std::string_view> keys;
    keys.reserve(std::size(kRows));
    for (const auto& row : kRows)
        keys.push_back(row.key);
    return keys;
}

// Makes one pass from left to right, copying the stretch before each placeholder and then the
// value. "Highest Score: {0}" with "120" gives "Highest Score: 120". A text without a placeholder
// comes back unchanged, and an empty value just removes the placeholders.
std::string TextConfigs::Format(std::string_view text, std::string_view value)
{
    constexpr std::string_view placeholder = "{0}";
    std::string result;
    // Enough for a text with one placeholder: 18 + 3 = 21 characters reserved in the example
    // above, 18 used. With several placeholders and a long value the string grows as needed.
    result.reserve(text.size() + value.size());
    // Has no end condition of its own; it leaves through the return below once no placeholder
    // remains. It must get there, since each round moves `at` forward by at least the
    // placeholder's three characters.
    for (std::size_t at = 0;;) {
        const auto found = text.find(placeholder, at);
        // Copies what follows the last placeholder. When the text ends with one, `at` equals the
        // text's length, which substr accepts and answers with an empty view.
        if (found == std::string_view::npos) {
            result.append(text.substr(at));
            return result;
        }
        // The second argument of substr is a length, not an end position. In "{0} PLAY" the
        // placeholder is at 0, so an empty stretch is added before the value.
        result.append(text.substr(at, found - at)).append(value);
        // Continues after the placeholder in the source text, not in the result, so a value that
        // itself contains "{0}" is inserted as it is and not replaced again.
        at = found + placeholder.size();
    }
}

// This and the getters below pass their own name to Get as the key. The compiler checks the
// getter's name but not the string, so renaming a key means changing both the table row and the
// literal here; a mismatch shows up only at run time, as an empty text and a warning. Each call
// searches the table again.
const std::string& TextConfigs::RequestAdvertisingIdentifierAsync_Error_Title()
{
    return Get("RequestAdvertisingIdentifierAsync_Error_Title");
}
const std::string& TextConfigs::RequestAdvertisingIdentifierAsync_Error_Comment()
{
    return Get("RequestAdvertisingIdentifierAsync_Error_Comment");
}
// Separate from the NotConnectionNetwork pair further down, although the Korean titles are the
// same; editing one leaves the other as it was.
const std::string& TextConfigs::Network_NotReachable_Title() { return Get("Network_NotReachable_Title"); }
const std::string& TextConfigs::Network_NotReachable_Comment() { return Get("Network_NotReachable_Comment"); }
const std::string& TextConfigs::WebRequest_Error_Title() { return Get("WebRequest_Error_Title"); }
const std::string& TextConfigs::WebRequest_Error_Comment() { return Get("WebRequest_Error_Comment"); }
const std::string& TextConfigs::PowerMode_State_Moving_Title() { return Get("PowerMode_State_Moving_Title"); }
const std::string& TextConfigs::PowerMode_State_Moving_Comment() { return Get("PowerMode_State_Moving_Comment"); }
const std::string& TextConfigs::SpeedMode_State_Moving_Title() { return Get("SpeedMode_State_Moving_Title"); }
const std::string& TextConfigs::SpeedMode_State_Moving_Comment() { return Get("SpeedMode_State_Moving_Comment"); }
const std::string& TextConfigs::Failed_RankingScore_Title() { return Get("Failed_RankingScore_Title"); }
const std::string& TextConfigs::Failed_RankingScore_Commnet() { return Get("Failed_RankingScore_Commnet"); }
const std::string& TextConfigs::Expired_Ranking_Title() { return Get("Expired_Ranking_Title"); }
const std::string& TextConfigs::Expired_Ranking_Comment() { return Get("Expired_Ranking_Comment"); }
const std::string& TextConfigs::Force_Update_Title() { return Get("Force_Update_Title"); }
const std::string& TextConfigs::Force_Update_Comment() { return Get("Force_Update_Comment"); }
const std::string& TextConfigs::Recommended_Update_Title() { return Get("Recommended_Update_Title"); }
const std::string& TextConfigs::Recommended_Update_Comment() { return Get("Recommended_Update_Comment"); }
const std::string& TextConfigs::Update_HowTo_Packaged() { return Get("Update_HowTo_Packaged"); }
const std::string& TextConfigs::Update_HowTo_Source() { return Get("Update_HowTo_Source"); }
const std::string& TextConfigs::_Play() { return Get("_Play"); }
// Contains "{0}" and has to go through Format before it is shown: with "50" the English text
// becomes "50 PLAY". The placeholder comes first in both languages.
const std::string& TextConfigs::_PlaySkip() { return Get("_PlaySkip"); }
const std::string& TextConfigs::_Rating() { return Get("_Rating"); }
const std::string& TextConfigs::_Share() { return Get("_Share"); }
const std::string& TextConfigs::Btn_Ranking() { return Get("Btn_Ranking"); }
const std::string& TextConfigs::TitleScene_BackUp_Title() { return Get("TitleScene_BackUp_Title"); }
const std::string& TextConfigs::_GameOver_Title() { return Get("_GameOver_Title"); }
const std::string& TextConfigs::_FinalScore() { return Get("_FinalScore"); }
const std::string& TextConfigs::_RankingScore() { return Get("_RankingScore"); }
const std::string& TextConfigs::_NewRecord() { return Get("_NewRecord"); }
const std::string& TextConfigs::_ShareScore() { return Get("_ShareScore"); }
// This label and _Score_Title have no placeholder; they end in a colon and a space, ready for a
// value to be put directly behind them.
const std::string& TextConfigs::_Record_Title() { return Get("_Record_Title"); }
const std::string& TextConfigs::_Score_Title() { return Get("_Score_Title"); }
const std::string& TextConfigs::_Skip() { return Get("_Skip"); }
const std::string& TextConfigs::_HowToPlay_Title() { return Get("_HowToPlay_Title"); }
const std::string& TextConfigs::_HowToPlay_1() { return Get("_HowToPlay_1"); }
const std::string& TextConfigs::_HowToPlay_2() { return Get("_HowToPlay_2"); }
const std::string& TextConfigs::_HowToPlay_3() { return Get("_HowToPlay_3"); }
const std::string& TextConfigs::_HowToPlay_4() { return Get("_HowToPlay_4"); }
const std::string& TextConfigs::_HowToPlay_5() { return Get("_HowToPlay_5"); }
const std::string& TextConfigs::_BackToTitle() { return Get("_BackToTitle"); }
const std::string& TextConfigs::_Resume() { return Get("_Resume"); }
const std::string& TextConfigs::_Quit() { return Get("_Quit"); }
const std::string& TextConfigs::_Yes() { return Get("_Yes"); }
const std::string& TextConfigs::_No() { return Get("_No"); }
const std::string& TextConfigs::_Setting() { return Get("_Setting"); }
const std::string& TextConfigs::_Sound() { return Get("_Sound"); }
const std::string& TextConfigs::_ContactPoint() { return Get("_ContactPoint"); }
const std::string& TextConfigs::DarkModeTitle() { return Get("DarkModeTitle"); }
const std::string& TextConfigs::PolicyTitle() { return Get("PolicyTitle"); }
// _On and _Off read the same in both languages, so they do not reveal which one Initialize chose.
const std::string& TextConfigs::_On() { return Get("_On"); }
const std::string& TextConfigs::_Off() { return Get("_Off"); }
const std::string& TextConfigs::_Close() { return Get("_Close"); }
const std::string& TextConfigs::RevivePopup_Title() { return Get("RevivePopup_Title"); }
const std::string& TextConfigs::Btn_Revive() { return Get("Btn_Revive"); }
const std::string& TextConfigs::Btn_Retry() { return Get("Btn_Retry"); }
const std::string& TextConfigs::Btn_OK() { return Get("Btn_OK"); }
// The three days are written out in both texts, so a different period means editing both columns
// of the row.
const std::string& TextConfigs::SmartShopNotice_Skip() { return Get("SmartShopNotice_Skip"); }
const std::string& TextConfigs::MoreGamesPopup_Title() { return Get("MoreGamesPopup_Title"); }
const std::string& TextConfigs::MoreGamesPopup_MoreBtnLabel() { return Get("MoreGamesPopup_MoreBtnLabel"); }
const std::string& TextConfigs::MoreGamesPopup_LoadFailLabel() { return Get("MoreGamesPopup_LoadFailLabel"); }
const std::string& TextConfigs::Login_Title() { return Get("Login_Title"); }
const std::string& TextConfigs::Login_description() { return Get("Login_description"); }
const std::string& TextConfigs::Btn_GoogleLogin() { return Get("Btn_GoogleLogin"); }
const std::string& TextConfigs::Btn_AppleLogin() { return Get("Btn_AppleLogin"); }
const std::string& TextConfigs::Btn_Logout() { return Get("Btn_Logout"); }
const std::string& TextConfigs::Login_Success_Title() { return Get("Login_Success_Title"); }
const std::string& TextConfigs::Login_Success_Comment() { return Get("Login_Success_Comment"); }
const std::string& TextConfigs::Login_Failed_Title() { return Get("Login_Failed_Title"); }
const std::string& TextConfigs::Login_Failed_Comment() { return Get("Login_Failed_Comment"); }
const std::string& TextConfigs::Login_CloudAuthFailed_Title() { return Get("Login_CloudAuthFailed_Title"); }
const std::string& TextConfigs::Login_CloudAuthFailed_Comment() { return Get("Login_CloudAuthFailed_Comment"); }
const std::string& TextConfigs::NotSupported_Title() { return Get("NotSupported_Title"); }
const std::string& TextConfigs::NotSupported_Comment() { return Get("NotSupported_Comment"); }
const std::string& TextConfigs::StateIsSignOut_Title() { return Get("StateIsSignOut_Title"); }
const std::string& TextConfigs::StateIsSignOut_Comment() { return Get("StateIsSignOut_Comment"); }
const std::string& TextConfigs::LogOutSuccess_Title() { return Get("LogOutSuccess_Title"); }
const std::string& TextConfigs::LogOutSuccess_Comment() { return Get("LogOutSuccess_Comment"); }
const std::string& TextConfigs::NotConnectionNetwork_Title() { return Get("NotConnectionNetwork_Title"); }
const std::string& TextConfigs::NotConnectionNetwork_Comment() { return Get("NotConnectionNetwork_Comment"); }
const std::string& TextConfigs::BackupSuccess_Title() { return Get("BackupSuccess_Title"); }
const std::string& TextConfigs::BackupSuccess_Comment() { return Get("BackupSuccess_Comment"); }
const std::string& TextConfigs::BackupFail_Title() { return Get("BackupFail_Title"); }
const std::string& TextConfigs::BackupFail_Comment() { return Get("BackupFail_Comment"); }
// Holds "{0}" for the score, and the next getter holds one for the backup date; both are meant to
// be filled through Format.
const std::string& TextConfigs::LoginPopup_BestScore_Title() { return Get("LoginPopup_BestScore_Title"); }
const std::string& TextConfigs::LoginPopup_BackUpDate_Title() { return Get("LoginPopup_BackUpDate_Title"); }
const std::string& TextConfigs::Share_Subject() { return Get("Share_Subject"); }
const std::string& TextConfigs::Share_Text() { return Get("Share_Text"); }
// One of four texts for the outcome of a share: saved and copied, only saved, only copied, or
// neither.
const std::string& TextConfigs::Share_Toast_SavedAndCopied() { return Get("Share_Toast_SavedAndCopied"); }
const std::string& TextConfigs::Share_Toast_Saved() { return Get("Share_Toast_Saved"); }
const std::string& TextConfigs::Share_Toast_Copied() { return Get("Share_Toast_Copied"); }
const std::string& TextConfigs::Share_Toast_Failed() { return Get("Share_Toast_Failed"); }
