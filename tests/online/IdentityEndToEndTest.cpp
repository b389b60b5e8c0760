/*
 * Plays the headless game as a separate process against a service process started for each test,
 * and compares what both sides report. A test writes a script of clicks, sign-ins and waits; the
 * runner answers each dump command with one line of JSON describing the game. Admin changes or
 * reads the service from outside, so settings that a run depends on are made before it starts.
 * State passes between two runs through the game's data folder or through the account on the
 * service, which is how restarts and restores are tested.
 */
#include "ServiceProcess.h"
#include "app/RunnerProcess.h"

#include "platform/storage/TempFolder.h"

#include <httplib.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// A first start: the five pages of the guide, then the title.
constexpr const char* kToTitle = "until popup=HowToPlay max 600\nframes 30\n"
                                 "click _button_ScreenTouch\nclick _button_ScreenTouch\nclick _button_ScreenTouch\n"
                                 "click _button_ScreenTouch\nclick _button_ScreenTouch\n"
                                 "until popup=null max 300\nframes 10\n";

// Anything that is not an array counts as not containing the value, so a negative check with Has
// also passes on a value of the wrong type.
bool Has(const nlohmann::json& list, const std::string& value)
{
    return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// Compares whole label texts, not parts of them, and ignores which label shows the text. The dump
// must have a "labels" entry.
bool ShowsText(const nlohmann::json& dump, const std::string& text)
{
    for (const auto& [name, shown] : dump["labels"].items())
        if (shown == text)
            return true;
    return false;
}

// The headless game against the real service with the identity routes. Each test runs the
// runner with a script and reads its dumps.
class IdentityRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty address means the service did not start, and nothing after this could work.
        ASSERT_FALSE(service.Url().empty());
        httplib::Client client(service.Url());
        const auto ready
            = client.Get("/api/v1/identity/ready", { { "x-velm-client-secret", ServiceProcess::kSecret } });
        ASSERT_TRUE(ready);
        // Only 404 skips the test. Any other status lets it run, so a service that has the routes
        // but answers badly shows up as a failure.
        if (ready->status == 404)
            GTEST_SKIP() << "the service has no identity routes yet (/api/v1/identity/ready answers 404)";
    }

    // Runs one script to its end and returns one entry per output line. A script must end with a
    // newline, because "quit" is appended directly. Passing the same dataDir again is a second
    // start of the same game; a new name is a new player. Failures here are only recorded, so
    // callers check the number of dumps before they index them.
    std::vector<nlohmann::json> Run(
        const std::string& script, const std::string& dataDir = "game", const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args
            = { "--data-dir", (_folder.Path() / dataDir).string(), "--lang", "en", "--service", service.Url() };
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = RunnerProcess::Run(args, script + "quit\n", _folder.Path() / "stderr");
        EXPECT_TRUE(result.exit.exited && result.exit.code == 0) << result.errors.substr(0, 3000);
        std::vector<nlohmann::json> dumps;
        for (const std::string& line : result.lines)
            dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        return dumps;
    }

    // Returns null JSON when the command fails, with the failure already recorded.
    nlohmann::json Admin(const std::vector<std::string>& words)
    {
        const std::optional<std::string> text = service.Admin(words);
        EXPECT_TRUE(text) << words.front();
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }

    // Must stay above the service, whose initialiser uses its path. Destruction runs in reverse,
    // so the service ends before its folder is removed.
    TempFolder _folder;
    ServiceProcess service { _folder.Path() };
};

} // namespace

TEST_F(IdentityRunner, BothProvidersShowBothMarksAndASecondStartIsStillSignedIn)
{
    // The three dumps show the alert after the Google sign-in, the login popup once that alert is
    // closed, and the popup after Apple has been added.
    const auto dumps = Run(std::string(kToTitle)
        + "click Login\nframes 40\nsignin ann@example.com google pw-1\nframes 40\ndump\n"
          "click _alertOkBtn\nframes 40\ndump\n"
          "signin ann@example.com apple pw-1\nframes 40\nclick _alertOkBtn\nframes 40\ndump\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(ShowsText(dumps[0], "Login Succeed"));
    EXPECT_TRUE(dumps[0]["login"]);
    EXPECT_EQ(dumps[0]["email"], "ann@example.com");
    EXPECT_EQ(dumps[0]["providers"], nlohmann::json::array({ "google.com" }));
    EXPECT_TRUE(Has(dumps[0]["events"], "GoogleLoginBtnClick"));
    // Google linked: its button is off, Apple's still on.
    EXPECT_FALSE(Has(dumps[1]["buttons"], "_googleLoginBtn"));
    EXPECT_TRUE(Has(dumps[1]["buttons"], "_appleLoginBtn"));
    EXPECT_TRUE(Has(dumps[1]["buttons"], "_logoutBtn"));
    const std::string userId = dumps[0]["userId"];
    EXPECT_EQ(userId.size(), 28u);
    // The second provider must join the existing account rather than create another: the id stays
    // the same and both providers are listed.
    EXPECT_EQ(dumps[2]["userId"], userId);
    EXPECT_TRUE(Has(dumps[2]["providers"], "google.com") && Has(dumps[2]["providers"], "apple.com"));
    EXPECT_FALSE(Has(dumps[2]["buttons"], "_googleLoginBtn"));
    EXPECT_FALSE(Has(dumps[2]["buttons"], "_appleLoginBtn"));

    // No kToTitle here, as the guide was finished in the first run. The script does not sign in
    // either, so the login can come only from what the first run stored.
    const auto again = Run("until login=true max 600\ndump\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["userId"], userId);
}

// The iPhone profile has no Apple sign-in of its own: its Apple button says so and signs the
// player out of nothing.
TEST_F(IdentityRunner, OnTheIPhoneProfileTheAppleButtonSignsNobodyOut)
{
    // The Google sign-in comes first so that there is a login to lose when the Apple button is
    // clicked.
    const auto dumps = Run(std::string(kToTitle)
            + "click Login\nframes 40\nsignin ivy@example.com google pw-5\nframes 40\nclick _alertOkBtn\nframes 40\n"
              "click _appleLoginBtn\nframes 40\ndump\n",
        "game", { "--platform", "iphone" });
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0]["login"]);
    EXPECT_EQ(dumps[0]["email"], "ivy@example.com");
    EXPECT_TRUE(Has(dumps[0]["events"], "AppleLoginForIos"));
}

TEST_F(IdentityRunner, SigningOutWhileSignedOutSaysSoAndSignOutForgetsTheAccount)
{
    const auto dumps = Run(std::string(kToTitle)
        + "click Login\nframes 40\nsignout\nframes 40\ndump\nclick _alertOkBtn\nframes 40\n"
          "signin cy@example.com google pw-2\nframes 40\nclick _alertOkBtn\nframes 40\n"
          "click _logoutBtn\nframes 40\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(ShowsText(dumps[0], "You are currently logged out"));
    EXPECT_TRUE(ShowsText(dumps[1], "Logout has been processed normally"));
    EXPECT_FALSE(dumps[1]["login"]);
    // The stored sign-in must be gone from disk too, or the next start could pick it up again.
    EXPECT_FALSE(std::filesystem::exists(_folder.Path() / "game" / "config" / "signin"));
    // An absence cannot be waited for with "until", so the game gets 300 frames in which a
    // leftover login would have time to appear.
    const auto again = Run("frames 300\ndump\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FALSE(again[0]["login"]);
}

TEST_F(IdentityRunner, ARefusingIdentityPartRaisesTheCloudFailureAndDropsAnalytics)
{
    // Switched off before the game starts, so the run never meets a working identity part.
    Admin({ "identity", "off" });
    const auto dumps = Run(std::string(kToTitle)
        + "click Login\nframes 40\nsignin dee@example.com google pw\n"
          "frames 40\ndump\nclick _alertOkBtn\nframes 20\nclick _closeBtn\n"
          "frames 40\nclick _button_Play\nframes 60\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(ShowsText(dumps[0], "Reboot Guide"));
    EXPECT_FALSE(dumps[0]["login"]);
    EXPECT_TRUE(dumps[0]["events"].empty());
    // The script clicked Play between the two dumps, a click that reports TitleSceneBtn_Play when
    // identity works. The empty lists, here and on the service, therefore show that events were
    // dropped.
    EXPECT_TRUE(dumps[1]["events"].empty());
    const nlohmann::json events = Admin({ "analytics", "list" });
    EXPECT_TRUE(events.empty() || (events.is_array() && events.empty())) << events.dump();
}

TEST_F(IdentityRunner, TheTitlePlayButtonSendsExactlyItsEventName)
{
    // `until` looks at the state every frame without taking the events the next dump reports.
    const auto dumps = Run(std::string(kToTitle) + "click _button_Play\nuntil aiming=true max 300\nframes 20\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(Has(dumps[0]["events"], "TitleSceneBtn_Play")) << dumps[0]["events"].dump();
    const nlohmann::json listed = Admin({ "analytics", "list" });
    // The quotes are part of the search, so a longer name that merely contains this one does not
    // match. The event is looked for in three places: the dump, the service's list and the game's
    // own file.
    EXPECT_NE(listed.dump().find("\"TitleSceneBtn_Play\""), std::string::npos) << listed.dump();
    std::ifstream file(_folder.Path() / "game" / "state" / "analytics.jsonl");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("\"name\":\"TitleSceneBtn_Play\""), std::string::npos);
}

TEST_F(IdentityRunner, TheBackUpSwitchShowsAndHidesTheBackupButtons)
{
    Admin({ "config", "set", "IsBackUpFeature", "true" });
    // Each run has its own folder because kToTitle clicks through the guide of a first start. The
    // service stays the same, so only the switch differs.
    const auto on = Run(std::string(kToTitle) + "dump\n", "on");
    ASSERT_EQ(on.size(), 1u);
    EXPECT_TRUE(Has(on[0]["buttons"], "_button_BackUp"));
    Admin({ "config", "set", "IsBackUpFeature", "False" });
    const auto off = Run(std::string(kToTitle) + "dump\n", "off");
    ASSERT_EQ(off.size(), 1u);
    EXPECT_FALSE(Has(off[0]["buttons"], "_button_BackUp"));
}

// Drives the runner directly instead of through Run: the pushes need the user id from a dump, and
// the same game must still be running to receive them.
TEST_F(IdentityRunner, APushLinkOpensOnlyWhenItsNotificationIsOpened)
{
    const std::filesystem::path opened = _folder.Path() / "opened";
    const std::filesystem::path opener = _folder.Path() / "opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Set before the runner is launched so that it inherits the value, and removed right after so
    // that later tests do not.
    setenv("TUMBLESHOT_URL_OPENER", opener.c_str(), 1);
    RunnerProcess runner(
        { "--data-dir", (_folder.Path() / "game").string(), "--lang", "en", "--service", service.Url() },
        _folder.Path() / "stderr");
    unsetenv("TUMBLESHOT_URL_OPENER");
    // Waiting for the answer also synchronises the two processes: once it arrives, the commands
    // sent earlier have been carried out. Some calls below ignore the result and want only that.
    const auto dump = [&runner] {
        runner.Send("dump");
        const std::optional<std::string> line = runner.ReadLine();
        return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
    };
    runner.Send(std::string(kToTitle) + "signin fay@example.com google pw-3\nframes 180");
    const nlohmann::json signedIn = dump();
    ASSERT_TRUE(signedIn["login"]) << runner.Errors();
    const std::string userId = signedIn["userId"];
    Admin({ "push", "send", userId, "news", "OpenURL=https://example.com/news" });
    // A link that is not a web address sits between two good ones; it must never reach the opener.
    Admin({ "push", "send", userId, "bad", "OpenURL=javascript:alert(1)" });
    Admin({ "push", "send", userId, "news again", "OpenURL=https://example.com/news" });
    // The service delivers within 2 s of wall time; headless frames take far less.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    runner.Send("frames 30");
    dump();
    // The pushes have had time to arrive, yet receiving them alone must open nothing.
    EXPECT_FALSE(std::filesystem::exists(opened));
    runner.Send("notification open\nframes 30");
    dump();
    runner.Send("quit");
    runner.Wait();
    // The opener may finish after the runner has exited, so its file is awaited for up to 200
    // times 10 ms, or 2 seconds.
    for (int tries = 0; tries < 200 && !std::filesystem::exists(opened); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(opened);
    std::string url((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(url, "https://example.com/news");
}

TEST_F(IdentityRunner, ASignedInGameReportsItsRankingBacksUpTheBestAndAFreshFolderRestoresIt)
{
    Admin({ "config", "set", "IsBackUpFeature", "true" });
    const std::vector<std::string> args = { "--data-dir", (_folder.Path() / "played").string(), "--lang", "en",
        "--service", service.Url(), "--autoplay", "--seed", "3" };
    // A whole game played by the autoplayer: far longer than a scripted run, above all under the
    // sanitizers, so it gets minutes rather than the usual patience.
    constexpr std::chrono::minutes kWholeGame { 3 };
    RunnerProcess game(args, _folder.Path() / "stderr");
    // The whole script goes in at once and ends with quit. The 300 frames after the game over
    // leave room for the ranking and the backup before the only dump.
    ASSERT_TRUE(game.Send(
        "frames 120\nsignin lou@example.com google pw-4\nuntil gui=GAMEOVER max 100000\nframes 300\ndump\nquit"));
    game.CloseInput();
    const std::vector<std::string> lines = game.ReadAll(kWholeGame);
    EXPECT_TRUE(game.Wait(kWholeGame).exited);
    ASSERT_EQ(lines.size(), 1u) << game.Errors().substr(0, 3000);
    const nlohmann::json over = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(over["login"]);
    const int best = over["best"];
    ASSERT_GT(best, 1);
    EXPECT_FALSE(over["backupDate"].get<std::string>().empty());
    const nlohmann::json ranking = Admin({ "ranking", "list" });
    ASSERT_FALSE(ranking["ranking"].empty()) << ranking.dump();
    // The service belongs to this test and has seen one player, so the first entry must be this
    // one.
    EXPECT_EQ(ranking["ranking"][0]["user"], over["userId"]);
    EXPECT_EQ(ranking["ranking"][0]["best"], best);

    // The same account in a folder that has never held a game: the best score can only come from
    // the service. The first dump shows the backup being offered, the second the score after
    // restoring it.
    const auto fresh = Run(std::string(kToTitle)
            + "signin lou@example.com google pw-4\nframes 120\nclick _button_BackUp\nframes 120\ndump\n"
              "click _backupRestoreBtn\nframes 120\ndump\n",
        "fresh");
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0]["popup"], "Popup_Backup");
    EXPECT_TRUE(ShowsText(fresh[0], "Highest Score: " + std::to_string(best)));
    EXPECT_TRUE(ShowsText(fresh[1], "Backup And Recovery Success Notifications"));
    EXPECT_EQ(fresh[1]["best"], best);
    EXPECT_TRUE(Has(fresh[1]["events"], "BackUpLoginAlert_Success"));
}
