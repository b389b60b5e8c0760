/*
 * Plays the headless game as a child process against a running service and compares the JSON it
 * prints. A test adds notices through the service's admin commands, hands Run a script of clicks,
 * waits and page messages, and reads one JSON value per dump. Runs within a test share a data
 * folder, so each Run is a later start by the same player; most tests call FirstStart beforehand
 * to get the guide out of the way. Prefs opens the stored preferences between runs. The last test
 * hosts the game in its own process instead, because it must change a preference while a notice is
 * open.
 */
#include "ServiceProcess.h"
#include "app/RunnerProcess.h"
#include "scenarios/GameHarness.h"

#include "online/CloudController.h"
#include "online/WebViewController.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/webview/StandInWebView.h"
#include "store/PlayerPrefs_Config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// A first start: the five pages of the guide, then the title.
constexpr const char* kToTitle = "until popup=HowToPlay max 600\nframes 30\n"
                                 "click _button_ScreenTouch\nclick _button_ScreenTouch\nclick _button_ScreenTouch\n"
                                 "click _button_ScreenTouch\nclick _button_ScreenTouch\n"
                                 "until popup=null max 300\nframes 10\n";

// Expected and dumped views both go through this shape, so they can be compared as whole JSON
// values.
nlohmann::json View(const std::string& view, const std::string& url) { return { { "view", view }, { "url", url } }; }

// The open views as the dump lists them, without their margins.
nlohmann::json Views(const nlohmann::json& dump)
{
    // Starting from an array makes a dump with no open views equal to [] and not to null.
    nlohmann::json views = nlohmann::json::array();
    for (const auto& view : dump["webViews"])
        views.push_back(View(view["view"], view["url"]));
    return views;
}

// The headless game against the real service: notices made with `admin notice add`, pages
// answered with `page message`, one run per start of the game.
class WebViewRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(service.Url().empty());
        ASSERT_TRUE(service.Admin({ "version", "set", "1.0.0" }));
    }

    // Adds the closing "quit" itself, so scripts leave it out. The extra arguments come after the
    // fixed ones.
    std::vector<nlohmann::json> Run(const std::string& script, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args
            = { "--data-dir", (_folder.Path() / "game").string(), "--lang", "en", "--service", service.Url() };
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = RunnerProcess::Run(args, script + "quit\n", _folder.Path() / "stderr");
        // A crash or a nonzero exit fails the test here but still returns the dumps, so callers
        // assert their number before they index them. The error text is cut to 3000 characters to
        // keep the report readable.
        EXPECT_TRUE(result.exit.exited && result.exit.code == 0) << result.errors.substr(0, 3000);
        std::vector<nlohmann::json> dumps;
        // Parsing without exceptions turns a bad line into a discarded value that still counts as
        // a dump, so the comparison that follows fails instead of the parser throwing.
        for (const std::string& line : result.lines)
            dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        return dumps;
    }
    // The guide seen once, so that later starts land on the title.
    void FirstStart() { Run(kToTitle); }

    // The page is a path on the service itself, and the options are further admin words such as
    // "--link". A failed command or an unreadable reply gives -1, which no comparison with a real
    // id will match.
    int AddNotice(const std::string& page, std::vector<std::string> options = {})
    {
        std::vector<std::string> words = { "notice", "add", service.Url() + page };
        words.insert(words.end(), options.begin(), options.end());
        const std::optional<std::string> text = service.Admin(words);
        EXPECT_TRUE(text);
        const nlohmann::json reply = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        return reply.is_object() ? reply.value("id", -1) : -1;
    }

    // Opens the file in the game's data folder anew on each call, so it sees what the last
    // finished run left there. The folder is created first so that opening doesn't depend on a run
    // having made it.
    PreferenceStore Prefs()
    {
        PreferenceStore store;
        std::filesystem::create_directories(_folder.Path() / "game" / "config");
        store.Open(_folder.Path() / "game" / "config" / "prefs");
        return store;
    }

    // The folder must be declared before the service, which is built from its path and has to be
    // gone before the folder is.
    TempFolder _folder;
    ServiceProcess service { _folder.Path() };
};

} // namespace

TEST_F(WebViewRunner, ThreeNoticesClosedInTurnShowOneAfterTheOtherAndGiveTouchBack)
{
    FirstStart();
    const int a = AddNotice("/notice/a");
    const int b = AddNotice("/notice/b");
    const int c = AddNotice("/notice/c");
    // Four dumps: one with all three notices waiting, then one after each close. The two frames
    // after a message let the game handle it and open the next notice.
    const auto dumps = Run("frames 30\ndump\npage message close\nframes 2\ndump\n"
                           "page message close\nframes 2\ndump\npage message close\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 4u);
    const std::pair<nlohmann::json, std::string> expected[] = {
        { nlohmann::json::array({ a, b, c }), "/notice/a" },
        { nlohmann::json::array({ b, c }), "/notice/b" },
        { nlohmann::json::array({ c }), "/notice/c" },
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dumps[i]["noticeList"], expected[i].first);
        EXPECT_EQ(Views(dumps[i]), nlohmann::json::array({ View("notice", service.Url() + expected[i].second) }));
        // A square page on 1080x1920: the width's square, centred.
        EXPECT_EQ(dumps[i]["webViews"][0]["margins"], nlohmann::json::array({ 0, 420, 0, 420 }));
        EXPECT_TRUE(dumps[i]["touchPaused"]);
        EXPECT_TRUE(dumps[i]["buttons"].empty()) << "the dim takes the taps under a notice";
    }
    // Once the last notice closes the list is null, not an empty array.
    EXPECT_EQ(dumps[3]["noticeList"], nullptr);
    EXPECT_EQ(dumps[3]["webViews"], nlohmann::json::array());
    EXPECT_FALSE(dumps[3]["touchPaused"]);
    EXPECT_EQ(dumps[3]["timeScale"], 1.25);
}

TEST_F(WebViewRunner, AnUpdateAlertWaitsBehindTheNotices)
{
    FirstStart();
    AddNotice("/notice/a");
    ASSERT_TRUE(service.Admin({ "notice", "announce-update", "on" }));
    const auto dumps = Run("frames 60\ndump\npage message close\nframes 30\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    // The alert is already queued at this point but not shown, since popup is still null under the
    // notice. Closing the notice is what lets it appear in the second dump.
    EXPECT_EQ(dumps[0]["popup"], nullptr);
    EXPECT_EQ(dumps[0]["alerts"], nlohmann::json::array({ "Recommended_Update" }));
    EXPECT_EQ(dumps[1]["webViews"], nlohmann::json::array());
    EXPECT_EQ(dumps[1]["popup"], "Popup_Alert");
}

TEST_F(WebViewRunner, ClosedForTheDayJoinsTheIdsAndHidesBothUntilADayHasPassed)
{
    FirstStart();
    // Ids 3 and 12 are the ones left of twelve.
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(AddNotice("/notice/" + std::to_string(i)), i);
    // Removing ten leaves a one-digit and a two-digit id, so the joined text "3_12" shows the
    // separator at work.
    for (int i = 1; i <= 12; ++i) {
        if (i != 3 && i != 12) {
            ASSERT_TRUE(service.Admin({ "notice", "remove", std::to_string(i) }));
        }
    }
    const std::string page12 = service.Url() + "/notice/12";

    // This store is a temporary, so the value has to be in the file by the end of the statement
    // for the run below to find it.
    Prefs().SetString(PlayerPrefs_Config::TodayClose, "3");
    auto dumps
        = Run("frames 30\ndump\npage message today_close\nframes 2\ndump\n", { "--now", "2026-05-10T12:00:00Z" });
    ASSERT_EQ(dumps.size(), 2u);
    // Notice 3 is left out because its id is already in the stored list.
    EXPECT_EQ(dumps[0]["noticeList"], nlohmann::json::array({ 12 }));
    EXPECT_EQ(Views(dumps[0]), nlohmann::json::array({ View("notice", page12) }));
    EXPECT_EQ(dumps[1]["noticeList"], nullptr);
    EXPECT_FALSE(dumps[1]["touchPaused"]);
    EXPECT_EQ(Prefs().GetString(PlayerPrefs_Config::TodayClose), "3_12");
    // The time comes from the "--now" given to the run and is stored as month/day/year.
    EXPECT_EQ(Prefs().GetString(PlayerPrefs_Config::TodayCloseTime), "05/10/2026 12:00:00");

    // Measured from the close at 12:00 the day before: after 23 hours 59 minutes both notices stay
    // hidden, and after exactly 24 hours both return. The earlier start must not renew the stored
    // time, or the later one would still hide them.
    const std::pair<const char*, nlohmann::json> starts[] = {
        { "2026-05-11T11:59:00Z", nullptr },
        { "2026-05-11T12:00:00Z", nlohmann::json::array({ 3, 12 }) },
    };
    for (const auto& [now, shown] : starts) {
        SCOPED_TRACE(now);
        dumps = Run("frames 30\ndump\n", { "--now", now });
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0]["noticeList"], shown);
    }
    // The list is emptied once the day is over, not merely ignored.
    EXPECT_EQ(Prefs().GetString(PlayerPrefs_Config::TodayClose), "");
}

TEST_F(WebViewRunner, TheRankingPageClosesAloneAndItsSignInLeavesTheNotice)
{
    FirstStart();
    const int a = AddNotice("/notice/a", { "--link", "http://127.0.0.1:9/more" });
    // The ranking pressed in the first frame, before the notices come: the notice opens over it.
    const auto dumps = Run("click _button_Ranking\nframes 30\ndump\n"
                           "page message ranking today_close\npage message ranking close\nframes 2\ndump\n"
                           "page message close\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 3u);
    // Nobody is signed in, so the place of the user id stays empty between the slash and the
    // question mark.
    const std::string ranking = service.Url() + "/rankingList//?lang=en&RuntimePlatform=LinuxPlayer&appVersion=1.0.0";
    const std::string notice = service.Url() + "/notice/a";
    // The views are listed in the order they opened, the ranking under the notice.
    EXPECT_EQ(Views(dumps[0]), nlohmann::json::array({ View("ranking", ranking), View("notice", notice) }));
    EXPECT_EQ(dumps[0]["webViews"][0]["margins"], nlohmann::json::array({ 0, 0, 0, 0 }));
    // The ranking page's "close" leaves the notice, and its "today_close" means nothing.
    EXPECT_EQ(Views(dumps[1]), nlohmann::json::array({ View("notice", notice) }));
    EXPECT_EQ(dumps[1]["noticeList"], nlohmann::json::array({ a }));
    EXPECT_TRUE(dumps[1]["touchPaused"]);
    EXPECT_EQ(Prefs().GetString(PlayerPrefs_Config::TodayClose), "");
    EXPECT_EQ(dumps[2]["webViews"], nlohmann::json::array());

    // The notice was closed but not for the day, so this new start shows it again. Signing in from
    // the ranking page closes that page and brings up the login popup, while the notice stays
    // open.
    const auto login = Run("click _button_Ranking\nframes 30\npage message ranking clicklogin\nframes 40\ndump\n");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["popup"], "PopUp_Login");
    EXPECT_EQ(Views(login[0]), nlohmann::json::array({ View("notice", notice) }));
    EXPECT_EQ(login[0]["noticeList"], nlohmann::json::array({ a }));
}

TEST_F(WebViewRunner, TheRankingButtonsWantTheNetwork)
{
    FirstStart();
    // The start's own no-network alert first.
    const auto dumps = Run("until popup=Popup_Alert max 120\nframes 30\nclick btn_Close\nuntil popup=null max 120\n"
                           "click _button_Ranking\nframes 60\ndump\n",
        { "--network", "off" });
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["webViews"], nlohmann::json::array());
    // The start's alert was closed and the script waited for popup=null, so this alert can only
    // have come after the ranking click. The label below tells which message it carries.
    EXPECT_EQ(dumps[0]["popup"], "Popup_Alert");
    EXPECT_TRUE(std::any_of(dumps[0]["labels"].begin(), dumps[0]["labels"].end(), [](const nlohmann::json& text) {
        return text == "Network Connection Failure";
    })) << dumps[0]["labels"].dump();
}

TEST_F(WebViewRunner, TheMenusLoginButtonOpensMyPageOnceSignedIn)
{
    // The whole path runs in one start, guide included. The same Login button is clicked twice:
    // the first time to sign in, and again once the popups are closed, when it opens My Page.
    const auto dumps = Run(std::string(kToTitle)
        + "click Login\nframes 40\nsignin mine@example.com google pw-1\nframes 40\nclick _alertOkBtn\nframes 40\n"
          "click _closeBtn\nuntil popup=null max 120\nframes 5\nclick Login\nframes 5\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    // The id isn't known beforehand, so it is read from the dump and used to build the expected
    // address.
    const std::string userId = dumps[0]["userId"];
    ASSERT_FALSE(userId.empty());
    EXPECT_EQ(Views(dumps[0]),
        nlohmann::json::array({ View("ranking",
            service.Url() + "/myPageForm//" + userId + "?lang=en&RuntimePlatform=LinuxPlayer&appVersion=1.0.0") }));
    EXPECT_EQ(dumps[0]["popup"], nullptr);
}

TEST_F(WebViewRunner, TheRankingButtonsOfTheGameAndOfTheGameOverScreenOpenTheRanking)
{
    FirstStart();
    // The ranking opened during play is closed again before the shooting, so that the page in the
    // second dump comes from the button on the game-over screen.
    std::string script = "click _button_Play\nuntil aiming=true max 600\nclick _leaderboard\nframes 5\ndump\n"
                         "page message close\nframes 2\n";
    // Shooting straight up lets the rows come down until the revive offer.
    for (int turn = 0; turn < 12; ++turn)
        script += "until aiming=true or popup=PopUp_Revive max 3000\nshoot 90\n";
    // If the offer came before the twelve turns were over, the "or" in the loop let the remaining
    // waits end at once, and this wait does too.
    script += "until popup=PopUp_Revive max 3000\nframes 40\nclick _closeBtn\nuntil gui=GAMEOVER max 600\n"
              "frames 240\nclick _button_Leaderboard\nframes 5\ndump\n";
    const auto dumps = Run(script);
    ASSERT_EQ(dumps.size(), 2u);
    const std::string ranking = service.Url() + "/rankingList//?lang=en&RuntimePlatform=LinuxPlayer&appVersion=1.0.0";
    for (const nlohmann::json& dump : dumps)
        EXPECT_EQ(Views(dump), nlohmann::json::array({ View("ranking", ranking) })) << dump["gui"];
    EXPECT_EQ(dumps[1]["gui"], "GAMEOVER");
}

// In this process, to set the closed-for-the-day list while a notice from the service is shown.
TEST(WebViewGame, TodayOpenOnTheShownNoticeTakesOnlyItsIdOut)
{
    // The folder comes first here as well, because the service works inside it until it is
    // destroyed.
    TempFolder folder;
    ServiceProcess service { folder.Path() };
    ASSERT_FALSE(service.Url().empty());
    ASSERT_TRUE(service.Admin({ "version", "set", "1.0.0" }));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(service.Admin({ "notice", "add", service.Url() + "/notice/" + std::to_string(i) }));
    // Stops before 12, which leaves that notice as the only one.
    for (int i = 1; i < 12; ++i)
        ASSERT_TRUE(service.Admin({ "notice", "remove", std::to_string(i) }));
    setenv("TUMBLESHOT_SERVICE_URL", service.Url().c_str(), 1);
    {
        // The inner block destroys the game before the variable is removed and the cloud state
        // reset.
        GameHarness game;
        game.WaitForRepliesEachFrame();
        WebViewController& web = *WebViewController::instance;
        ASSERT_TRUE(game.RunUntil([&] { return web.noticeWebView != nullptr; }, 300));
        ASSERT_EQ(web.noticeList->front().id, 12);
        // Set after the notice is on screen: with 12 in the list at the start, the notice would
        // have been held back and there would be no page to send "today_open".
        PreferenceStore::Instance().SetString(PlayerPrefs_Config::TodayClose, "3_12");
        dynamic_cast<StandInWebView&>(*web.noticeWebView).DeliverMessage("today_open");
        game.RunFrames(2);
        EXPECT_EQ(PreferenceStore::Instance().GetString(PlayerPrefs_Config::TodayClose), "3");
        EXPECT_NE(web.noticeWebView, nullptr) << "the notice stays on screen";
    }
    unsetenv("TUMBLESHOT_SERVICE_URL");
    CloudController::Reset();
}
