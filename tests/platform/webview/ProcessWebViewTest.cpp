// The real helper under a private Xvfb, pages served from loopback.
#include "support/XvfbDisplay.h"

#include "platform/core/Log.h"
#include "platform/webview/ProcessWebView.h"
#include "platform/webview/WebViewProtocol.h"
#include "support/ReadText.h"

#include <SDL2/SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that the headers above use as names.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

// What pages post: spaces, a percent sign and a line break cross the protocol unchanged.
constexpr const char* kFirstMessage = "first page 100% done\nnext line";
constexpr const char* kSecondMessage = "second page";

// `message` is pasted into the script as source, so the caller passes a quoted literal such as
// "'second page'". The page posts it on its load event, so a message that arrives also tells that
// the page has loaded.
std::string Page(const std::string& color, const std::string& message)
{
    return "<!doctype html><html><head><title>page</title></head><body style=\"margin:0;background:" + color
        + "\"><h1>Tumbleshot</h1><script>window.addEventListener('load', () => "
          "window.webkit.messageHandlers.tumbleshot.postMessage("
        + message + "));</script></body></html>";
}

// One X server, one page server and a private home for the whole binary.
class WebViewWorld : public testing::Environment {
public:
    // Without an X server this stops early: `home` stays empty, no server runs and the port stays
    // 0. The fixture then skips its tests, and TearDown copes with the half-built state.
    void SetUp() override
    {
        display = std::make_unique<XvfbDisplay>(1280, 1024);
        if (!display->available())
            return;
        // The process id keeps two runs of the binary at the same time out of each other's
        // folders.
        home = std::filesystem::temp_directory_path() / ("tumbleshot-webview-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        // With this set, a toolkit could open its windows in the user's Wayland session instead of
        // the private X server.
        unsetenv("WAYLAND_DISPLAY");
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        // Helpers started later inherit these, so cache, data and settings of the web view stay
        // inside `home`. They are set before the server thread starts, because setenv must not
        // race with other threads that read the environment.
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        // The doubled backslash reaches the page as \n inside a script literal, so the posted text
        // holds a real line break and equals kFirstMessage.
        server.Get("/first", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Page("#2060c0", "'first page 100% done\\nnext line'"), "text/html");
        });
        server.Get("/second", [this](const httplib::Request& request, httplib::Response& response) {
            Note(request);
            response.set_content(Page("#20a040", "'second page'"), "text/html");
        });
        server.Get("/account", [this](const httplib::Request& request, httplib::Response& response) {
            Note(request);
            response.set_content(Page("#806020", "'account page'"), "text/html");
        });
        // One message of 100000 characters, then a short one straight after it in the same script.
        server.Get("/flood", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<!doctype html><script>const post = window.webkit.messageHandlers.tumbleshot;"
                                 "post.postMessage('x'.repeat(100000)); post.postMessage('after flood');</script>",
                "text/html");
        });
        // Binding before the thread starts means the port, chosen by the system, is known when the
        // first test builds an address.
        port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
    }
    void Note(const httplib::Request& request)
    {
        // Handlers run on the server's threads while the test thread reads the list, so both sides
        // take the lock.
        std::lock_guard<std::mutex> lock(noted);
        authorizations.emplace_back(request.path, request.get_header_value("Authorization"));
    }
    void TearDown() override
    {
        // Not joinable when SetUp stopped early. Otherwise stop() makes listen_after_bind return,
        // without which join would wait forever.
        if (serving.joinable()) {
            server.stop();
            serving.join();
        }
        display.reset();
        std::error_code ignored;
        if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }

    // The Authorization header each page request carried ("" without one), in order.
    std::vector<std::pair<std::string, std::string>> Authorizations()
    {
        // The copy is made under the lock, so the caller can go through it while the server adds
        // more.
        std::lock_guard<std::mutex> lock(noted);
        return authorizations;
    }

    std::unique_ptr<XvfbDisplay> display;
    std::filesystem::path home;
    std::mutex noted;
    std::vector<std::pair<std::string, std::string>> authorizations;
    httplib::Server server;
    std::thread serving;
    int port = 0;
};

// A plain pointer for the tests' use; GoogleTest owns the object once it is registered and deletes
// it.
WebViewWorld* world = nullptr;

// Runs as a static initialiser, before main, so the environment is known before the tests start.
// The same expression sets `world`.
const testing::Environment* const registered = testing::AddGlobalTestEnvironment(world = new WebViewWorld);

class ProcessWebViewFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // A machine without an X server or a built helper skips these tests instead of failing
        // them.
        if (!world->display->available())
            GTEST_SKIP() << "no X server for the web view: " << world->display->why();
        if (access(TUMBLESHOT_WEBVIEW_BINARY, X_OK) != 0)
            GTEST_SKIP() << "no helper at " << TUMBLESHOT_WEBVIEW_BINARY;
        // Keeps only lines above Info that mention WebView, so the tests can count warnings
        // exactly without chatter from elsewhere.
        Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Info && line.find("WebView") != std::string_view::npos)
                logged.emplace_back(line);
        });
    }
    // The sink captures this fixture and has to go before the fixture does.
    void TearDown() override { Log::SetSink({}); }

    // By default the parent is a fixed 400x600 area with no game window behind it. The callbacks
    // point into the fixture, so the view must not outlive it; the tests keep it in a local
    // variable.
    std::unique_ptr<ProcessWebView> Open(
        const std::string& title, const std::string& helper = TUMBLESHOT_WEBVIEW_BINARY,
        ProcessWebView::ParentSource parent = [] {
            return WebViewParent { 0, 0, 0, 400, 600, 400, 600 };
        })
    {
        ProcessWebView::Options options;
        options.helperPath = helper;
        options.title = title;
        auto view = std::make_unique<ProcessWebView>(std::move(parent), WebViewMargins {}, options);
        view->onMessage = [this](const std::string& text) { messages.push_back(text); };
        view->onEscape = [this] { ++escapes; };
        view->onClosed = [this] { ++closes; };
        return view;
    }

    // Polls frame by frame, as the game would, until `done` or a bound far above the measured times.
    template <class Done> static bool PollUntil(WebView& view, Done done, std::chrono::seconds limit = 30s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // Polled before the check, so `done` judges what this very poll brought in.
            view.Poll();
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::string Address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(world->port) + path;
    }
    bool Received(const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    std::vector<std::string> messages;
    std::vector<std::string> logged;
    int escapes = 0;
    int closes = 0;
};

// Gives the raw status of system(); 0 means that the shell ran and the command succeeded.
int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST_F(ProcessWebViewFixture, PagesPostMessagesAndKeepAHistory)
{
    auto view = Open("webview-history");
    ASSERT_TRUE(PollUntil(*view, [&] { return view->ready(); }));
    view->LoadURL(Address("/first"));
    view->Show();
    ASSERT_TRUE(PollUntil(*view, [&] { return Received(kFirstMessage); }));
    EXPECT_FALSE(view->CanGoBack());

    view->LoadURL(Address("/second"));
    ASSERT_TRUE(PollUntil(*view, [&] { return Received(kSecondMessage); }));
    // The message and the history state need not arrive together, so this is waited for and not
    // checked at once.
    ASSERT_TRUE(PollUntil(*view, [&] { return view->CanGoBack(); }));
    view->GoBack();
    ASSERT_TRUE(PollUntil(*view, [&] { return !view->CanGoBack(); }));

    view->ClearCache();
    view->SetScrollbars(false);
    view->Hide();
    view->Poll();
    EXPECT_FALSE(view->closed());
    EXPECT_EQ(closes, 0);
    // front() is evaluated only when the check fails, and then the list has at least one line.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(ProcessWebViewFixture, TheBearerGoesOnTheFirstRequestOnly)
{
    auto view = Open("webview-bearer");
    // Sent without waiting for the helper to be ready, so the view has to hold the request back
    // until it is.
    view->LoadURLWithBearer(Address("/account"), "Tok.en-1_2~x");
    view->Show();
    ASSERT_TRUE(PollUntil(*view, [&] { return Received("account page"); }));
    view->LoadURL(Address("/second"));
    ASSERT_TRUE(PollUntil(*view, [&] { return Received(kSecondMessage); }));
    const auto seen = world->Authorizations();
    const std::vector<std::pair<std::string, std::string>> expected
        = { { "/account", "Bearer Tok.en-1_2~x" }, { "/second", "" } };
    // The server is shared by the whole binary and may have noted requests of earlier tests, so
    // only the last two count. The min keeps the iterator inside the list when fewer have arrived.
    EXPECT_EQ(std::vector(seen.end() - std::min(seen.size(), std::size_t(2)), seen.end()), expected);
    // The token must not show up in a log line, not even its first part.
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("Tok.en"), std::string::npos) << line;
}

// A loopback port that was free a moment ago: nothing listens there (0 when none was found).
int FreeLoopbackPort()
{
    // The address has port 0, so bind lets the system choose a free one and getsockname reads it
    // back, in network byte order. The socket never listens, and after close a connection to that
    // port is refused.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool found = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(probe);
    return found ? ntohs(address.sin_port) : 0;
}

TEST_F(ProcessWebViewFixture, AFailedLoadIsLoggedWithoutThePlayersId)
{
    auto view = Open("webview-failed");
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    view->LoadURL(origin + "/rankingList/player-id-77?lang=en");
    view->Show();
    ASSERT_TRUE(PollUntil(*view, [&] { return !logged.empty(); }));
    // The log keeps the origin and the first part of the path: "/rankingList/player-id-77?lang=en"
    // becomes "/rankingList/...", without the id and the query.
    EXPECT_NE(logged.front().find("failed " + origin + "/rankingList/..."), std::string::npos) << logged.front();
    EXPECT_EQ(logged.front().find("player-id-77"), std::string::npos) << logged.front();
}

TEST_F(ProcessWebViewFixture, RefusesAddressesThatAreNotWebPages)
{
    auto view = Open("webview-refuse");
    ASSERT_TRUE(PollUntil(*view, [&] { return view->ready(); }));
    view->LoadURL("file:///etc/passwd");
    // Checked without another poll: LoadURL itself refuses the address and logs it before it
    // returns.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("file:///etc/passwd"), std::string::npos);
}

TEST_F(ProcessWebViewFixture, EscapeKeyOnThePageIsReported)
{
    // The title is this test's own, because the key press below finds its window by exact name.
    auto view = Open("webview-escape");
    view->LoadURL(Address("/first"));
    view->Show();
    ASSERT_TRUE(PollUntil(*view, [&] { return Received(kFirstMessage); }));
    // XTEST input, as a player's key: to the focused window (bounded: xdotool waits for it).
    ASSERT_EQ(Shell("timeout 20 xdotool search --sync --name '^webview-escape$' windowfocus --sync key Escape"), 0);
    ASSERT_TRUE(PollUntil(*view, [&] { return escapes == 1; }));
    // Escape is only reported; whether the view closes is left to its owner.
    EXPECT_FALSE(view->closed());
}

TEST_F(ProcessWebViewFixture, AKilledHelperClosesTheViewOnce)
{
    auto view = Open("webview-kill");
    ASSERT_TRUE(PollUntil(*view, [&] { return view->ready(); }));
    ASSERT_EQ(kill(view->pid(), SIGKILL), 0);
    ASSERT_TRUE(PollUntil(*view, [&] { return closes > 0; }));
    // Loading and polling after the end must do nothing: no second onClosed and no second log
    // line.
    view->LoadURL(Address("/first"));
    view->Poll();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(view->closed());
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(ProcessWebViewFixture, AnOverlongMessageIsDroppedAndTheNextArrives)
{
    auto view = Open("webview-flood");
    view->LoadURL(Address("/flood"));
    ASSERT_TRUE(PollUntil(*view, [&] { return Received("after flood"); }));
    // The whole list is compared, so pieces of the long message would fail the test as well.
    EXPECT_EQ(messages, std::vector<std::string> { "after flood" });
    EXPECT_FALSE(view->closed());
}

// A null `display` leaves DISPLAY as it is, so that case fails through the helper path alone.
struct StartFailure {
    const char* name;
    const char* helper;
    const char* display;
};

TEST_F(ProcessWebViewFixture, AHelperThatCannotStartClosesTheView)
{
    const StartFailure failures[] = {
        { "no helper", "/nonexistent/tumbleshot-webview", nullptr },
        { "no display", TUMBLESHOT_WEBVIEW_BINARY, ":4095" },
    };
    // Copied into a string because the pointer from getenv may no longer hold once setenv changes
    // the variable.
    const std::string display = getenv("DISPLAY");
    for (const StartFailure& failure : failures) {
        // The cases share one fixture, so what the previous one counted and logged has to go
        // first.
        closes = 0;
        logged.clear();
        if (failure.display)
            setenv("DISPLAY", failure.display, 1);
        auto view = Open("webview-fail", failure.helper);
        // Put back as soon as Open returns. The wrong display reaches the helper only because it
        // is started while Open runs.
        setenv("DISPLAY", display.c_str(), 1);
        view->LoadURL(Address("/first"));
        view->Show();
        EXPECT_TRUE(PollUntil(*view, [&] { return closes > 0; })) << failure.name;
        // One more poll after the end, to catch a second report of the same failure.
        view->Poll();
        EXPECT_EQ(closes, 1) << failure.name;
        EXPECT_EQ(logged.size(), 1u) << failure.name;
    }
}

// A stand-in helper that says `ready` when asked to, and then reads nothing for a while; it
// keeps none of the test's own streams, which would hold the test open after its end.
std::string DeafHelper(const std::string& name, bool ready)
{
    const std::filesystem::path script = world->home / name;
    // The stream is a temporary and closes at the end of this statement; Linux refuses to run a
    // file that is still open for writing. With exec, sleep takes over the shell's process, so a
    // kill meets it directly and leaves no child behind.
    std::ofstream(script) << "#!/bin/sh\n" << (ready ? "echo ready\n" : "") << "exec sleep 5 2>/dev/null\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script.string();
}

TEST_F(ProcessWebViewFixture, AHelperThatNeverSaysReadyIsGivenUp)
{
    ProcessWebView::Options options;
    options.helperPath = DeafHelper("silent-helper", false);
    options.readyLimit = 300ms;
    // Built by hand, as Open offers no way to set the ready limit.
    ProcessWebView view([] { return WebViewParent { 0, 0, 0, 400, 600, 400, 600 }; }, WebViewMargins {}, options);
    view.onClosed = [this] { ++closes; };
    EXPECT_TRUE(PollUntil(view, [&] { return closes > 0; }));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("ready"), std::string::npos) << logged.front();
}

// The helper on its own, spoken to through pipes.
ChildProcess SpawnHelper()
{
    // Input and output are pipes, so a test can write protocol lines and read the answers without
    // a ProcessWebView in between.
    ChildProcess::Options pipes;
    pipes.input = ChildProcess::Stream::Pipe();
    pipes.output = ChildProcess::Stream::Pipe();
    return ChildProcess({ TUMBLESHOT_WEBVIEW_BINARY }, pipes);
}

TEST_F(ProcessWebViewFixture, EachLoadEndsInOneReport)
{
    struct LoadCase {
        const char* name;
        std::string address;
        const char* report;
    };
    const LoadCase cases[] = {
        { "a page", Address("/first"), "loaded" },
        // WebKit never uses port 1: it ends on an empty page without a failure.
        { "a port WebKit refuses", "http://127.0.0.1:1/", "failed" },
        { "a refused connection", "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/", "failed" },
        { "a name that does not resolve", "http://tumbleshot.invalid/", "failed" },
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess helper = SpawnHelper();
        ASSERT_TRUE(helper.started()) << helper.failure();
        EXPECT_EQ(helper.ReadLine(30s), "ready");
        ASSERT_TRUE(helper.Write(WebViewProtocol::Line({ "load", c.address })));
        // Collects the closing reports. Lines of other kinds are read and passed over, and the
        // loop ends when ReadLine has no line within its limit.
        std::vector<std::string> ends;
        // The first end, then a while for any other.
        for (auto limit = 30000ms; const auto line = helper.ReadLine(limit); limit = 1500ms) {
            // For a line without a space find gives npos, and substr then takes the whole line as
            // its kind.
            const std::string kind = line->substr(0, line->find(' '));
            if (kind == "loaded" || kind == "failed")
                ends.push_back(*line);
        }
        ASSERT_EQ(ends.size(), 1u) << testing::PrintToString(ends);
        // rfind with position 0 tests for a prefix, so a report may say more after the address,
        // such as a reason.
        EXPECT_EQ(ends.front().rfind(std::string(c.report) + " " + c.address, 0), 0u) << ends.front();
        // The helper ends when its input closes; waiting for it keeps one round's helper from
        // running into the next.
        helper.CloseInput();
        helper.Wait(10s);
    }
}

TEST_F(ProcessWebViewFixture, TheHelperEndsWhenItsStdinCloses)
{
    ChildProcess helper = SpawnHelper();
    ASSERT_TRUE(helper.started()) << helper.failure();
    EXPECT_EQ(helper.ReadLine(30s), "ready");
    helper.CloseInput();
    const ChildProcess::Exit exit = helper.Wait(10s);
    // Checked first, because the exit code means something only if the helper ended within the 10
    // seconds.
    ASSERT_FALSE(exit.timedOut) << "the helper outlived its stdin";
    EXPECT_TRUE(exit.exited && exit.code == 0);
}

// xdotool waits until a window with exactly this title exists and prints its id in decimal;
// strtoul takes the first one. After 20 seconds without a match the output is empty and the result
// is 0, which the callers check for.
unsigned long WindowNamed(const std::string& title)
{
    const std::string found
        = ChildProcess::Output({ "timeout", "20", "xdotool", "search", "--sync", "--name", "^" + title + "$" });
    return std::strtoul(found.c_str(), nullptr, 10);
}

TEST_F(ProcessWebViewFixture, ClosingTheWindowClosesTheView)
{
    auto view = Open("webview-delete");
    view->LoadURL(Address("/first"));
    view->Show();
    ASSERT_TRUE(PollUntil(*view, [&] { return Received(kFirstMessage); }));
    const unsigned long window = WindowNamed("webview-delete");
    ASSERT_NE(window, 0u);
    // What a window manager sends for the close button.
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // Zeroed first, so the fields not set below go out as 0.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 means that the data is read as longs, which is how the two values below are
    // stored.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the X server hands the event to the client that created the window, here
    // the helper.
    XSendEvent(x, window, False, NoEventMask, &event);
    // Closing the connection also flushes it, so the event is sent without a separate XFlush.
    XCloseDisplay(x);
    ASSERT_TRUE(PollUntil(*view, [&] { return closes > 0; }));
    EXPECT_EQ(logged.size(), 1u);
}

// Reads the X screen's pixels (24-bit TrueColor under our Xvfb).
struct ScreenPixels {
    explicit ScreenPixels(Display* x)
    {
        const Window root = DefaultRootWindow(x);
        XWindowAttributes attributes;
        XGetWindowAttributes(x, root, &attributes);
        width = attributes.width;
        height = attributes.height;
        // Copies the whole root window with the windows on it, so what overlaps what is visible in
        // the pixels.
        image = XGetImage(x, root, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    }
    ~ScreenPixels()
    {
        // XGetImage gives null on failure, and XDestroyImage must not be called with that.
        if (image)
            XDestroyImage(image);
    }
    // The mask leaves 0xRRGGBB, so a pixel compares directly with a page colour such as 0x2060c0.
    unsigned long At(int px, int py) const { return XGetPixel(image, px, py) & 0xffffff; }
    void WritePpm(const std::filesystem::path& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const unsigned long pixel = At(px, py);
                // The casts keep the low 8 bits: 0x2060c0 becomes the bytes 20, 60 and c0, in the
                // order PPM expects.
                const char rgb[] = { char(pixel >> 16), char(pixel >> 8), char(pixel) };
                out.write(rgb, 3);
            }
    }
    int width = 0;
    int height = 0;
    XImage* image = nullptr;
};

TEST_F(ProcessWebViewFixture, ShownOverTheGameWindowInsideItsMargins)
{
    // X11 framebuffer surfaces: an accelerated one would recreate the window, mapping it again above the view.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("game", 100, 80, 480, 720, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xff, 0x80, 0x00));
    SDL_UpdateWindowSurface(window);
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, so it has to be set before the call
    // below.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    const unsigned long gameWindow = info.info.x11.window;

    // Reads the window's position and size afresh whenever it is asked; a fixed answer would leave
    // the view behind when the window moves.
    auto parent = [window, gameWindow] {
        WebViewParent p;
        p.x11Window = gameWindow;
        SDL_GetWindowPosition(window, &p.x, &p.y);
        SDL_GetWindowSize(window, &p.width, &p.height);
        SDL_GetWindowSizeInPixels(window, &p.drawableWidth, &p.drawableHeight);
        return p;
    };
    auto view = Open("webview-over-game", TUMBLESHOT_WEBVIEW_BINARY, parent);
    // In the 480x720 window these margins leave the page 400x480.
    view->SetMargins({ 40, 120, 40, 120 });
    view->SetScrollbars(false);
    view->LoadURL(Address("/first"));
    view->Show();
    ASSERT_TRUE(PollUntil(*view, [&] { return Received(kFirstMessage); }));

    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // The page's blue inside the margins, the game's orange in them, once the page has painted.
    auto placedOver = [&](int left, int top, int width, int height) {
        return PollUntil(*view, [&] {
            SDL_PumpEvents();
            // Fetched again in each round, because a change of the window's size makes the earlier
            // surface invalid.
            surface = SDL_GetWindowSurface(window);
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xff, 0x80, 0x00));
            SDL_UpdateWindowSurface(window);
            const ScreenPixels screen(x);
            // For the window at (100, 80) of 480x720 the centre is (340, 440) and must be blue.
            // (120, 440) lies in the left margin of 40, and (340, 140) and (340, 740) lie in the
            // margins of 120, so these must be orange.
            return screen.At(left + width / 2, top + height / 2) == 0x2060c0
                && screen.At(left + 20, top + height / 2) == 0xff8000
                && screen.At(left + width / 2, top + 60) == 0xff8000
                && screen.At(left + width / 2, top + height - 60) == 0xff8000;
        });
    };
    const bool painted = placedOver(100, 80, 480, 720);
    const std::filesystem::path shot = std::filesystem::current_path() / "webview-over-game.ppm";
    // Written whether or not the colours matched, so a failed run leaves a picture to look at.
    ScreenPixels(x).WritePpm(shot);
    EXPECT_TRUE(painted) << "see " << shot;

    // The view follows the game window when it moves and changes size. (Resizable, like the game's:
    // SDL raises a fixed-size window when it resizes it, and no window manager here restacks.)
    SDL_SetWindowPosition(window, 600, 150);
    SDL_SetWindowSize(window, 400, 600);
    // The margins stay, so the page shrinks to 320x360 and its centre moves to (800, 450).
    const bool followed = placedOver(600, 150, 400, 600);
    const std::filesystem::path moved = std::filesystem::current_path() / "webview-moved.ppm";
    ScreenPixels(x).WritePpm(moved);
    EXPECT_TRUE(followed) << "see " << moved;

    // Kept above the game by the window manager's transient hint, not reparented into it.
    const unsigned long helperWindow = WindowNamed("webview-over-game");
    ASSERT_NE(helperWindow, 0u);
    Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(x, helperWindow, &transientFor));
    // The hint must name the game's own window, as it is what a window manager goes by to keep the
    // view above it.
    EXPECT_EQ(transientFor, gameWindow);
    XCloseDisplay(x);

    // The view goes first: its parent function still reads from the SDL window destroyed on the
    // next line.
    view->Destroy();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace
