// The game's window under a private X server with the real web-view helper and the real
// service's pages: what a player sees and does on them, through the X server.
#include "ServiceProcess.h"
#include "platform/core/ChildProcess.h"
#include "support/XvfbDisplay.h"

#include "flow/Main.h"
#include "online/CloudController.h"
#include "online/FN.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PngFile.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/webview/ProcessWebView.h"
#include "popups/PopUpController.h"
#include "popups/PopUp_Login.h"
#include "scene/GameScene.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/UserData.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that the headers above use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using View = WebViewController::View;

// The game window's size in pixels. It is smaller than the 1024 by 900 private screen on both
// sides, so the whole window can be on screen when its pixels are read.
constexpr int kWidth = 450;
constexpr int kHeight = 800;

// A window's place on the X screen and its size. A field stays 0 when xdotool prints no line for
// it.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The visible window titled `title` (the view's name), found through the X server.
std::optional<Geometry> WindowOf(const std::string& title)
{
    // With --sync the search blocks until a visible window matches, so this call is also the wait
    // for the window. The timeout ends it after 20 seconds with no output. The title is matched as
    // a pattern, and ^ and $ keep longer titles out.
    const std::string id = ChildProcess::Output(
        { "timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$" });
    if (id.empty())
        return std::nullopt;
    // xdotool prints one id per line when several windows match; the first one is taken.
    const std::string window = id.substr(0, id.find('\n'));
    Geometry g;
    std::istringstream lines(ChildProcess::Output({ "xdotool", "getwindowgeometry", "--shell", window }));
    for (std::string line; std::getline(lines, line);) {
        // A line such as WIDTH=450 splits into the key WIDTH and the value 450. Keys outside the
        // four names below are read and dropped.
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        for (auto [name, field] :
            { std::pair { "X", &g.x }, { "Y", &g.y }, { "WIDTH", &g.width }, { "HEIGHT", &g.height } })
            if (key == name)
                *field = value;
    }
    return g;
}

// The X screen's pixels in `area`, as a PNG file.
bool SaveScreen(const std::filesystem::path& file, const Geometry& area)
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    // The root window is read, not the view's own, so the picture holds whatever lies on top in
    // that area. The area must be inside the screen, or the X server answers with an error instead
    // of an image.
    XImage* image = XGetImage(
        x, DefaultRootWindow(x), area.x, area.y, unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
    bool written = false;
    if (image) {
        std::vector<std::uint8_t> rgb;
        rgb.reserve(std::size_t(area.width) * std::size_t(area.height) * 3);
        for (int row = 0; row < area.height; ++row)
            for (int column = 0; column < area.width; ++column) {
                // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7:
                // 0x336699 gives 0x33, 0x66, 0x99. The casts drop the higher bits.
                const unsigned long pixel = XGetPixel(image, column, row);
                rgb.push_back(std::uint8_t(pixel >> 16));
                rgb.push_back(std::uint8_t(pixel >> 8));
                rgb.push_back(std::uint8_t(pixel));
            }
        XDestroyImage(image);
        written = PngFile::WriteRgb(file, area.width, area.height, rgb);
    }
    XCloseDisplay(x);
    return written;
}

// Gives each test its own folder, X server, service and log. SetUp prepares the environment, but
// the game starts only in StartGame, so a test can first put notices or scores into the service.
// Web, Helper and the Run methods need StartGame to have run.
class WebViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shell prints the tool's path when it finds it and nothing otherwise. A skip here
        // returns from SetUp and keeps the test body from running.
        if (ChildProcess::Output({ "sh", "-c", "command -v xdotool" }).empty())
            GTEST_SKIP() << "no xdotool: the window tests drive the X server with it";
        if (!display.available())
            GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
        if (access(TUMBLESHOT_WEBVIEW_BINARY, X_OK) != 0)
            GTEST_SKIP() << "no web-view helper at " << TUMBLESHOT_WEBVIEW_BINARY;
        ASSERT_FALSE(service.Url().empty());
        httplib::Client client(service.Url());
        const auto page = client.Get("/rankingList//?lang=en");
        ASSERT_TRUE(page);
        if (page->status == 404)
            GTEST_SKIP() << "the service serves no ranking page yet";
        ASSERT_TRUE(service.Admin({ "version", "set", "1.0.0" }));
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        // Set before StartGame, since the game and the helper process it starts take their
        // settings from this environment.
        setenv("TUMBLESHOT_CLIENT_SECRET", ServiceProcess::kSecret, 1);
        setenv("TUMBLESHOT_SERVICE_URL", service.Url().c_str(), 1);
        setenv("TUMBLESHOT_WEBVIEW_HELPER", TUMBLESHOT_WEBVIEW_BINARY, 1);
        // WebKitGTK then draws its pages without accelerated compositing.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        // Programs that follow the XDG variables keep their caches and settings in the test's own
        // folder, so nothing carries over from one test to the next or from the user's home.
        for (const char* folder : { "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" }) {
            std::filesystem::create_directories(_folder.Path() / "home" / folder);
            setenv(folder, (_folder.Path() / "home" / folder).c_str(), 1);
        }
        Log::SetEcho(false);
        // Said searches these lines. The sink holds a pointer to the fixture, so TearDown has to
        // replace it before the fixture goes.
        Log::SetSink([this](Log::Level, std::string_view line) { logged.emplace_back(line); });
    }
    // googletest calls this after a skipped or failed SetUp too, so each step must also work when
    // no game was started.
    void TearDown() override
    {
        // The game ends first, while the preference store is still open and the log sink still
        // set.
        runtime.reset();
        CloudController::Reset();
        PreferenceStore::Instance().Close();
        Log::SetSink({});
        Log::SetEcho(true);
        for (const char* name : { "TUMBLESHOT_SERVICE_URL", "TUMBLESHOT_WEBVIEW_HELPER" })
            unsetenv(name);
    }

    // The game's window on the title, its start-up check done against the service.
    void StartGame()
    {
        Runtime::Options options;
        options.display = Runtime::Display::Window;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        options.dataDir = _folder.Path() / "game";
        options.keepFiles = false;
        options.timeScale = Main::kRunningTimeScale;
        // The tutorial flag is set after UserData is initialized, so the tests begin as a player
        // who has finished the tutorial.
        options.beforeScene = [] {
            FN::Initialize();
            UserData::Initialize();
            UserData::_IsTutorialCleared(true);
        };
        options.buildScene = [](Engine& engine) { GameScene::Build(engine); };
        runtime = std::make_unique<Runtime>(options);
        // Answers from the service are taken in while frames run, so the start-up check gets a
        // second of them. This has to follow the assignment to runtime, which RunUntil uses.
        RunFor(1s);
    }
    // Frames in real time until `done` holds; false after `limit`.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
    {
        // The limit is wall-clock time, while each pass gives the game a fixed step of 1/60 s. The
        // condition is checked only after a frame, so a limit of zero returns false without asking
        // it, and a slow condition uses up the limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            runtime->RunFrame(1.0f / 60);
            runtime->Render();
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    void RunFor(std::chrono::milliseconds time)
    {
        // The condition never holds, so the loop runs until its deadline and the false result
        // means nothing.
        RunUntil([] { return false; }, time);
    }
    static WebViewController& Web() { return *WebViewController::instance; }
    // Null when the view is not open or is not backed by a helper process.
    static ProcessWebView* Helper(View view) { return dynamic_cast<ProcessWebView*>(Web().OpenView(view)); }
    // The helper is looked up again on every frame, because the view may open or close during the
    // wait. The address must match in full.
    bool Loaded(View view, const std::string& address)
    {
        return RunUntil([&] { return Helper(view) && Helper(view)->loaded() == address; });
    }
    // Finds the text anywhere in a line logged since SetUp, so a match can be older than the
    // test's last step.
    bool Said(const std::string& text) const
    {
        return std::any_of(logged.begin(), logged.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Declared first because the service is built with its path. Members are destroyed in reverse
    // order, so the folder outlives the service and the display.
    TempFolder _folder;
    XvfbDisplay display { 1024, 900 };
    ServiceProcess service { _folder.Path() };
    std::unique_ptr<Runtime> runtime;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(WebViewWindow, TheRankingPageShowsThePlayersRowAndItsCloseButtonClosesIt)
{
    // This week's finished games: the player's 37 turns between two others.
    httplib::Client api(service.Url());
    // Reports one finished game as two posts: for 37 turns, "start" carries score 0 and "end"
    // carries 37. Both must be answered with 200.
    const auto report = [&api](const ServiceProcess::Account& account, int turns) {
        const httplib::Headers headers = { { "x-velm-client-secret", ServiceProcess::kSecret },
            { "Authorization", "Bearer " + account.accessToken } };
        for (const char* end : { "start", "end" }) {
            const nlohmann::json body = { { "token", account.userId }, { "package", "" },
                { "score", std::string(end) == "start" ? 0 : turns }, { "RunTimePlatform", "LinuxPlayer" },
                { "appVersion", "1.0.0" } };
            const auto reply
                = api.Post(std::string("/api/v1/ranking/user/") + end, headers, body.dump(), "application/json");
            if (!reply || reply->status != 200)
                return false;
        }
        return true;
    };
    std::optional<ServiceProcess::Account> account;
    // 52, 37 and 12 put the player second, which is the medal checked in the page below. The count
    // 37 also picks out whose account is kept.
    for (const auto& [name, turns] :
        { std::pair { "leader@example.com", 52 }, { "rank-me@example.com", 37 }, { "third@example.com", 12 } }) {
        const auto signedIn = service.SignIn(name);
        ASSERT_TRUE(signedIn && report(*signedIn, turns)) << name;
        if (turns == 37)
            account = signedIn;
    }

    StartGame();
    // The user is set before the view opens. The fetch below sends no headers, so the address
    // alone has to tell the service whose row to mark.
    CloudController::SetUser(account->userId, account->email, account->accessToken);
    Web().ShowRankingView();
    const std::string address = Web().Address(View::Ranking);
    ASSERT_TRUE(Loaded(View::Ranking, address)) << address;
    // The page as the view got it marks this player's row.
    const auto page = api.Get(address.substr(service.Url().size()));
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("me\"><td><span class=\"medal\">2</span>"), std::string::npos);
    EXPECT_NE(page->body.find("<td>37</td>"), std::string::npos);

    const std::optional<Geometry> view = WindowOf("RankingWebView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width, kWidth);
    EXPECT_EQ(view->height, kHeight);
    // A loaded address does not prove the page is painted; these frames give it time before the
    // picture is taken.
    RunFor(1500ms);
    EXPECT_TRUE(SaveScreen(std::filesystem::path(TUMBLESHOT_SCREENSHOT_DIR) / "ranking_webview.png", *view));

    // The page's close button, top right of its header, pressed through the X server.
    ChildProcess::Output({ "xdotool", "mousemove", "--sync", std::to_string(view->x + view->width - 32),
        std::to_string(view->y + 30), "click", "1" });
    // For a 450 wide view the click falls at x + 418, y + 30. The page's message reaches the game
    // only while frames run, so the close is waited for here.
    ASSERT_TRUE(RunUntil([] { return !Web().rankingWebView; }));
    EXPECT_TRUE(Said("the ranking page says: close"));
    // No window manager here hands the keyboard back: the game takes it itself.
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    const std::string game
        = firstLine(ChildProcess::Output({ "xdotool", "search", "--onlyvisible", "--name", "^Tumbleshot$" }));
    // Focus can move some frames after the view has closed, so the focused window's id is asked
    // for after each frame, for up to 5 seconds.
    ASSERT_TRUE(RunUntil([&] { return firstLine(ChildProcess::Output({ "xdotool", "getwindowfocus" })) == game; }, 5s));
    EXPECT_FALSE(Device::OwnWindowFocused());
}

TEST_F(WebViewWindow, EscapeGoesBackOnePageThenClosesTheView)
{
    // Added before the game starts, because the notice view opens by itself after the start-up
    // check.
    ASSERT_TRUE(service.Admin({ "notice", "add", "--title", "Second page", "--body", "for the history" }));
    StartGame();
    ASSERT_TRUE(RunUntil([] { return Web().noticeWebView != nullptr; }));
    const std::string notice = Web().Address(View::Notice);
    ASSERT_TRUE(Loaded(View::Notice, notice));
    Web().ShowRankingView();
    const std::string ranking = Web().Address(View::Ranking);
    ASSERT_TRUE(Loaded(View::Ranking, ranking));
    // A page followed inside the ranking view: its history now has two.
    Helper(View::Ranking)->LoadURL(notice);
    // The second page must have arrived before Escape is pressed; with one page in the history,
    // Escape would close the view.
    ASSERT_TRUE(Loaded(View::Ranking, notice));

    // The key goes to the window that holds the focus, so the view is focused first in the same
    // xdotool chain.
    auto escape = [] {
        ChildProcess::Output({ "timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name",
            "^RankingWebView$", "windowfocus", "--sync", "key", "Escape" });
    };
    escape();
    // This also shows that the view is still open, since Loaded fails without a helper.
    ASSERT_TRUE(Loaded(View::Ranking, ranking)) << "back one page";
    RunFor(300ms);
    escape();
    ASSERT_TRUE(RunUntil([] { return !Web().rankingWebView; }));
    EXPECT_NE(Web().noticeWebView, nullptr) << "the notice under it stays";
}

TEST_F(WebViewWindow, AKilledHelperClosesTheNoticeAndTouchInputComesBack)
{
    ASSERT_TRUE(service.Admin({ "notice", "add", "--title", "Today", "--body", "a notice" }));
    StartGame();
    ASSERT_TRUE(RunUntil([] { return Web().noticeWebView != nullptr; }));
    ASSERT_TRUE(Loaded(View::Notice, Web().Address(View::Notice)));
    EXPECT_TRUE(TouchInputRecognizer::_IsPaused());
    const std::optional<Geometry> view = WindowOf("NoticeWebView");
    ASSERT_TRUE(view);
    // The page's height equals the window's width, 450, and not the window's 800.
    EXPECT_EQ(view->width, kWidth) << "a square page on the tall window";
    EXPECT_EQ(view->height, kWidth);
    RunFor(1s);
    // The picture is an extra: a game window that is not found does not fail the test.
    if (const std::optional<Geometry> game = WindowOf("Tumbleshot")) {
        EXPECT_TRUE(SaveScreen(std::filesystem::path(TUMBLESHOT_SCREENSHOT_DIR) / "notice_webview.png", *game));
    }

    // SIGKILL cannot be caught, so the helper sends no farewell and the game has to notice the
    // loss itself. The Loaded check above ensures there is a helper to ask for its pid.
    ASSERT_EQ(kill(Helper(View::Notice)->pid(), SIGKILL), 0);
    ASSERT_TRUE(RunUntil([] { return !Web().noticeWebView; }));
    EXPECT_FALSE(TouchInputRecognizer::_IsPaused());
    EXPECT_FALSE(Web().noticeList.has_value());
    EXPECT_TRUE(Said("the view counts as closed"));
}

// No test step sets a user here, and TearDown resets CloudController after each test, so the page
// is shown to a player who is not signed in.
TEST_F(WebViewWindow, SignInFromTheRankingPageOpensTheLoginPopupAndLeavesTheNotice)
{
    ASSERT_TRUE(service.Admin({ "notice", "add", "--title", "Today", "--body", "a notice" }));
    StartGame();
    ASSERT_TRUE(RunUntil([] { return Web().noticeWebView != nullptr; }));
    Web().ShowRankingView();
    ASSERT_TRUE(Loaded(View::Ranking, Web().Address(View::Ranking)));
    // Nobody is signed in: the page's sign-in button follows its close button, pressed from the keyboard.
    ChildProcess::Output({ "timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name",
        "^RankingWebView$", "windowfocus", "--sync", "key", "Tab", "Tab", "Return" });
    ASSERT_TRUE(RunUntil([] { return !Web().rankingWebView; }));
    EXPECT_TRUE(Said("the ranking page says: clicklogin"));
    // The popup may come some frames after the ranking view is gone, so it gets its own wait.
    EXPECT_TRUE(RunUntil([] { return PopUpController::GetCurrentPopup() != nullptr; }, 5s));
    EXPECT_NE(dynamic_cast<PopUp_Login*>(PopUpController::GetCurrentPopup()), nullptr);
    EXPECT_NE(Web().noticeWebView, nullptr);
    // The one notice added above is still listed; closing the notice itself would have emptied the
    // list.
    EXPECT_EQ(Web().noticeList->size(), 1u);
}
