#include "online/ServiceProcess.h"
#include "support/ReadText.h"
#include "support/XvfbDisplay.h"

#include "platform/core/ChildProcess.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Checks `done` every 100 ms for up to `seconds`.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    for (int tries = 0; tries < seconds * 10; ++tries) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// The real game in a window on a private X server, with a session bus of its own where the
// dunst notification daemon runs, signed in from a kept refresh token against the real service.
class NotificationClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ChildProcess::Output(
                { "sh", "-c", "command -v dbus-run-session && command -v dunst && command -v dunstctl" })
                .empty())
            GTEST_SKIP() << "no dbus-run-session or dunst: the notification test needs a real notification daemon";
        display = std::make_unique<XvfbDisplay>(1200, 2000);
        if (!display->available())
            GTEST_SKIP() << "no Xvfb: dunst needs an X server";
        ASSERT_FALSE(service.Url().empty());
        StartDaemon();
    }
    void TearDown() override
    {
        game.reset();
        if (const int dunst = std::atoi(ReadText(dir / "dunst.pid").c_str()); dunst > 0)
            ::kill(dunst, SIGTERM);
        // The session ends with dunst.
        if (session)
            session->Wait(std::chrono::seconds(20));
        display.reset();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // dunst inside dbus-run-session; this process and the game join that session's bus.
    void StartDaemon()
    {
        std::ofstream(dir / "dunstrc") << "[global]\n    timeout = 0\n";
        const std::string script = "printf %s \"$DBUS_SESSION_BUS_ADDRESS\" > '" + (dir / "bus").string()
            + "' && echo $$ > '" + (dir / "dunst.pid").string() + "' && exec dunst -config '"
            + (dir / "dunstrc").string() + "'";
        session
            = std::make_unique<ChildProcess>(std::vector<std::string> { "dbus-run-session", "--", "sh", "-c", script },
                ChildProcess::ToFiles(dir / "dunst.out", dir / "dunst.err"));
        ASSERT_TRUE(WaitFor([this] { return !ReadText(dir / "bus").empty(); }, 10)) << ReadText(dir / "dunst.err");
        setenv("DBUS_SESSION_BUS_ADDRESS", ReadText(dir / "bus").c_str(), 1);
        ASSERT_TRUE(WaitFor([] { return Displayed() == 0; }, 10)) << ReadText(dir / "dunst.err");
    }

    // How many notifications dunst shows; -1 when it does not answer.
    static int Displayed()
    {
        const std::string count = ChildProcess::Output({ "dunstctl", "count", "displayed" });
        return count.empty() ? -1 : std::atoi(count.c_str());
    }

    // The game with a signed-in account kept from an earlier run and a URL opener that records.
    void StartGame(const std::string& refreshToken)
    {
        fs::create_directories(dir / "data" / "config");
        std::ofstream(dir / "data" / "config" / "signin") << refreshToken;
        fs::permissions(dir / "data" / "config" / "signin", fs::perms::owner_read | fs::perms::owner_write);
        std::ofstream(dir / "opener") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        fs::permissions(dir / "opener", fs::perms::owner_all);
        setenv("TUMBLESHOT_URL_OPENER", (dir / "opener").c_str(), 1);
        setenv("TUMBLESHOT_CLIENT_SECRET", ServiceProcess::kSecret, 1);
        unsetenv("TUMBLESHOT_SERVICE_URL");
        game = std::make_unique<ChildProcess>(std::vector<std::string> { TUMBLESHOT_BINARY, "--data-dir",
                                                  (dir / "data").string(), "--lang", "en", "--service", service.Url() },
            ChildProcess::ToFiles(dir / "game.out", dir / "game.err"));
    }

    std::string Diagnostics() const
    {
        return "game:\n" + ReadText(dir / "game.err") + "\ndunst:\n" + ReadText(dir / "dunst.err");
    }

    TempFolder folder;
    fs::path dir = folder.Path();
    fs::path opened = dir / "opened";
    ServiceProcess service { dir };
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<ChildProcess> session;
    std::unique_ptr<ChildProcess> game;
};

} // namespace

TEST_F(NotificationClick, APushLinkOpensInTheBrowserOnlyWhenItsNotificationIsClicked)
{
    const std::optional<ServiceProcess::Account> account = service.SignIn("click@example.com");
    ASSERT_TRUE(account);
    StartGame(account->refreshToken);
    // Sent once the game has signed in and given the account its push token (before, it reaches
    // no device and is sent again).
    const std::string url = "https://example.com/news?from=push";
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto sent = service.Admin({ "push", "send", account->userId, "News", "OpenURL=" + url });
            return sent && nlohmann::json::parse(*sent, nullptr, false).value("tokens", 0) > 0;
        },
        30))
        << Diagnostics();
    ASSERT_TRUE(WaitFor([] { return Displayed() == 1; }, 10)) << Diagnostics();
    // Shown, not clicked: nothing opens however long the game runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(opened));
    // The click as dunst makes it: its default action, which the daemon sends as ActionInvoked.
    ChildProcess::Output({ "dunstctl", "action", "0" });
    ASSERT_TRUE(WaitFor([this] { return fs::exists(opened); }, 10)) << Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadText(opened), url + "\n");
    // Dismissed: the daemon's close releases the game's notification, and the game runs on.
    ChildProcess::Output({ "dunstctl", "close" });
    EXPECT_TRUE(WaitFor([] { return Displayed() == 0; }, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadText(opened), url + "\n");
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(std::chrono::seconds(20)).code, 0) << Diagnostics();
}
