#include "ReplyServer.h"
#include "scenarios/GameHarness.h"
#include "support/LogCapture.h"

#include "flow/Main.h"
#include "online/CloudController.h"
#include "online/TodayCloseRules.h"
#include "online/WebViewController.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/webview/StandInWebView.h"
#include "popups/PopUpController.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/PlayerPrefs_Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Matches a part of a line, so callers can leave out whatever the logger puts around the text.
bool Logged(const LogCapture& log, const std::string& text)
{
    return std::any_of(log.lines.begin(), log.lines.end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The game on the title with the notices of `notices` (a JSON array) from a loopback service.
class WebViewGameTest : public ::testing::Test {
protected:
    // The replies must be in place before the harness exists, because the game may ask for them
    // from its first frames. `notices` is pasted into the reply as it stands, so it has to be
    // valid JSON. The service variable is set just while the harness is built and removed at once,
    // so that later tests don't inherit it. The 30 frames give the replies time to arrive and the
    // notices time to open.
    void Start(const std::string& notices)
    {
        server.Set("/api/v1/version", { 200, R"({"data":{"app":{"update":false,"force":false}}})" });
        server.Set("/api/v1/ranking/user/main", { 200, R"({"reason":"popup","popup":)" + notices + "}" });
        setenv("TUMBLESHOT_SERVICE_URL", server.Url().c_str(), 1);
        game = std::make_unique<GameHarness>();
        unsetenv("TUMBLESHOT_SERVICE_URL");
        game->WaitForRepliesEachFrame();
        game->RunFrames(30);
    }
    // The game goes first, while the server and the log still exist, and the static state of
    // CloudController is cleared after it so that a user set by one test doesn't reach the next.
    ~WebViewGameTest() override
    {
        game.reset();
        CloudController::Reset();
    }
    static WebViewController& Web() { return *WebViewController::instance; }
    // Null stands for a view that isn't open, as a null pointer passes through the cast unchanged.
    // Fetch the page again after running frames instead of keeping the pointer, since a frame may
    // close the view.
    static StandInWebView* Page(WebViewController::View view)
    {
        return dynamic_cast<StandInWebView*>(Web().OpenView(view));
    }
    // A missing list and an empty one both give an empty vector here. A test that must tell them
    // apart looks at noticeList itself.
    static std::vector<int> Shown()
    {
        std::vector<int> ids;
        for (const Notice_Response_Item& item : Web().noticeList.value_or(std::vector<Notice_Response_Item> {}))
            ids.push_back(item.id);
        return ids;
    }

    // Destruction runs in reverse order, so the log is the last to go and the game the first.
    LogCapture log;
    ReplyServer server;
    std::unique_ptr<GameHarness> game;
};

} // namespace

TEST(WebViewMargins, SquarePagesAndFractionsOfTheScreen)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct MarginCase {
        const char* name;
        const char* type;
        double left, top, right, bottom;
        int width, height;
        WebViewMargins expected;
    };
    // A square page takes the shorter side and halves the rest: (1920 - 1080) / 2 = 420, and 420.5
    // is cut to 420. Equal sides get a tenth as margin instead, and the notice's own fractions are
    // ignored. Other types multiply fractions by the screen. A fraction is capped at 1 and an
    // opposite pair is scaled down to a sum of 0.9: top 2 becomes 1, 1 + 0.45 = 1.45, so top is
    // 2000 * 0.9 / 1.45 = 1241 and bottom 558, both cut down. Infinity counts as 0, not as 1.
    const MarginCase cases[] = {
        { "square, tall", "square", 0, 0, 0, 0, 1080, 1920, { 0, 420, 0, 420 } },
        { "square, even", "square", 0, 0, 0, 0, 1000, 1000, { 100, 100, 100, 100 } },
        { "square, wide", "square", 0.3, 0.3, 0.3, 0.3, 1920, 1080, { 420, 0, 420, 0 } },
        { "square, odd gap", "square", 0, 0, 0, 0, 1080, 1921, { 0, 420, 0, 420 } },
        { "fractions", "full", 0.25, 0.125, 0.25, 0.375, 1080, 1920, { 270, 240, 270, 720 } },
        { "a right half", "full", 0.5, 0, 0, 0, 1000, 2000, { 500, 0, 0, 0 } },
        { "a bottom strip", "full", 0, 0.7, 0.1, 0.05, 1000, 2000, { 0, 1400, 100, 100 } },
        { "pairs above 0.9 shrink together", "full", 0.9, 2, 0.45, 0.45, 1000, 2000, { 600, 1241, 300, 558 } },
        { "negative, NaN and infinite are 0", "full", -0.2, kNaN, kInf, -kInf, 1080, 1920, { 0, 0, 0, 0 } },
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.name);
        Notice_Response_Item notice;
        notice.popupType = c.type;
        notice.left = c.left;
        notice.top = c.top;
        notice.right = c.right;
        notice.bottom = c.bottom;
        const WebViewMargins m = WebViewController::NoticeMargins(notice, c.width, c.height);
        EXPECT_EQ(m.left, c.expected.left);
        EXPECT_EQ(m.top, c.expected.top);
        EXPECT_EQ(m.right, c.expected.right);
        EXPECT_EQ(m.bottom, c.expected.bottom);
    }
}

TEST(TodayCloseRules, AddedJoinsWithAnUnderscoreAndRemovedKeepsTheOthersInOrder)
{
    EXPECT_EQ(TodayCloseRules::Added("", 12), "12");
    EXPECT_EQ(TodayCloseRules::Added("3", 12), "3_12");
    // An id is matched as a whole between underscores, so taking 12 out leaves 112 and 121 alone.
    // One underscore goes with it wherever it stood, and a list without the id comes back
    // unchanged.
    const std::pair<const char*, const char*> removals[] = {
        { "3_12", "3" },
        { "12_3", "3" },
        { "7_12_3", "7_3" },
        { "12", "" },
        { "3_112_12_121", "3_112_121" },
        { "3", "3" },
    };
    for (const auto& [before, after] : removals) {
        SCOPED_TRACE(before);
        EXPECT_EQ(TodayCloseRules::Removed(before, 12), after);
    }
}

TEST_F(WebViewGameTest, TheBackKeyGoesBackInTheRankingPageThenClosesIt)
{
    Start("[]");
    Web().ShowRankingView();
    // The second address gives the page a history, so the first back key has somewhere to go and
    // must not close the view.
    Page(WebViewController::View::Ranking)->LoadURL("http://127.0.0.1:9/rankingList/next");
    Input::QueueBackKey();
    game->RunFrames(1);
    ASSERT_NE(Page(WebViewController::View::Ranking), nullptr);
    EXPECT_FALSE(Page(WebViewController::View::Ranking)->CanGoBack());
    // Escape from the page itself counts as the back key of that page.
    Page(WebViewController::View::Ranking)->PressEscape();
    game->RunFrames(1);
    EXPECT_EQ(Web().rankingWebView, nullptr);
    EXPECT_EQ(PopUpController::GetCurrentPopup(), nullptr) << "the game's back key did nothing else";
}

// Each failure drops just the notice on screen and lets the next one open. Touch stays paused
// until the last is gone, and then the list has no value at all rather than being empty.
TEST_F(WebViewGameTest, AHelperThatDiesClosesItsNoticeAndTouchComesBack)
{
    Start(R"([{"id":1,"url":"http://127.0.0.1:9/n/1"},{"id":2,"url":"http://127.0.0.1:9/n/2"}])");
    ASSERT_EQ(Shown(), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(TouchInputRecognizer::_IsPaused());
    Page(WebViewController::View::Notice)->Fail();
    game->RunFrames(1);
    EXPECT_EQ(Shown(), (std::vector<int> { 2 }));
    Page(WebViewController::View::Notice)->Fail();
    game->RunFrames(1);
    EXPECT_FALSE(Web().noticeList.has_value());
    EXPECT_EQ(Web().noticeWebView, nullptr);
    EXPECT_FALSE(TouchInputRecognizer::_IsPaused());
}

TEST_F(WebViewGameTest, OnlyWebAddressesAreShownOrOpened)
{
    // The raw string needs the j delimiter because alert(1) followed by a quote would end a plain
    // one. Notice 3 has no address, so 4 is the only one with a web address.
    Start(R"j([{"id":1,"url":"file:///etc/passwd"},{"id":2,"url":"javascript:alert(1)"},{"id":3},)j"
          R"j({"id":4,"url":"https://127.0.0.1:9/n/4","link":"file:///etc/passwd"}])j");
    ASSERT_EQ(Shown(), (std::vector<int> { 4 }));
    EXPECT_EQ(Page(WebViewController::View::Notice)->loads(), (std::vector<std::string> { "https://127.0.0.1:9/n/4" }));
    EXPECT_TRUE(Logged(log, "notice 1 has no http or https address"));
    // The bad link doesn't keep notice 4 from being shown. It is checked when the page asks to
    // open it, and the refusal leaves the notice up.
    Page(WebViewController::View::Notice)->DeliverMessage("open_url");
    game->RunFrames(1);
    EXPECT_TRUE(Logged(log, "notice 4 has no http or https link: nothing opened"));
    EXPECT_EQ(Shown(), (std::vector<int> { 4 })) << "the notice stays";
}

TEST_F(WebViewGameTest, NoticeMessagesActOnlyFromAShownNotice)
{
    Start("[]");
    Web().ShowRankingView();
    for (const char* text : { "today_close", "today_open", "open_url" }) {
        SCOPED_TRACE(text);
        // Set again for each message, so that each starts from the same list and a change by one
        // can't hide in the next.
        PreferenceStore::Instance().SetString(PlayerPrefs_Config::TodayClose, "5");
        Page(WebViewController::View::Ranking)->DeliverMessage(text);
        game->RunFrames(1);
        EXPECT_EQ(PreferenceStore::Instance().GetString(PlayerPrefs_Config::TodayClose), "5");
        EXPECT_NE(Web().rankingWebView, nullptr);
    }
    // A ranking page alone doesn't pause touch, unlike a notice.
    EXPECT_FALSE(TouchInputRecognizer::_IsPaused());
}

TEST_F(WebViewGameTest, MyPageCarriesTheAccessTokenOnItsFirstRequestAndNeverInTheLog)
{
    Start("[]");
    // The id holds a space and a slash to show that it is escaped as one path segment: "user 7/x"
    // becomes user%207%2Fx.
    CloudController::SetUser("user 7/x", "u7@example.com", "SecretAccessToken77");
    Web().ShowUserInfoView();
    // My Page opens in the same view slot as the ranking, which is why it is looked up as Ranking.
    const StandInWebView* page = Page(WebViewController::View::Ranking);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->loads().size(), 1u);
    EXPECT_EQ(page->loads()[0],
        server.Url() + "/myPageForm//user%207%2Fx?lang=en&RuntimePlatform=LinuxPlayer&appVersion=1.0.0");
    EXPECT_EQ(page->bearer(), "SecretAccessToken77");
    EXPECT_FALSE(Logged(log, "SecretAccessToken77"));
    EXPECT_TRUE(Logged(log, "===== webView url: "));
    // The ranking page goes without it, in the device's language.
    const SystemLanguage language = Main::language;
    Main::language = SystemLanguage::Korean;
    Web().ShowRankingView();
    Main::language = language;
    EXPECT_EQ(Page(WebViewController::View::Ranking)->bearer(), "");
    // A single address here means the ranking page starts its own list of loads and doesn't carry
    // on from My Page.
    EXPECT_EQ(Page(WebViewController::View::Ranking)->loads(),
        (std::vector<std::string> {
            server.Url() + "/rankingList//user%207%2Fx?lang=ko&RuntimePlatform=LinuxPlayer&appVersion=1.0.0" }));
}
