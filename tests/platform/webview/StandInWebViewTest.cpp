#include "platform/webview/StandInWebView.h"

#include <gtest/gtest.h>

namespace {

struct StandInFixture : testing::Test {
    StandInFixture()
    {
        view.onMessage = [this](const std::string& text) { messages.push_back(text); };
        view.onEscape = [this] { ++escapes; };
        view.onClosed = [this] { ++closes; };
    }
    StandInWebView view;
    std::vector<std::string> messages;
    int escapes = 0;
    int closes = 0;
};

TEST_F(StandInFixture, RecordsLoadsAndFollowsTheHistory)
{
    view.LoadURL("http://127.0.0.1/ranking");
    view.LoadURL("file:///etc/passwd");
    // The file address was refused and left no history entry, so the first page is still the only
    // one.
    EXPECT_FALSE(view.CanGoBack());
    view.LoadURL("http://127.0.0.1/mypage");
    EXPECT_TRUE(view.CanGoBack());
    view.GoBack();
    EXPECT_EQ(view.url(), "http://127.0.0.1/ranking");
    EXPECT_FALSE(view.CanGoBack());
    // Going back from the first page changes nothing. GoBack also adds no entry to loads(), which
    // lists accepted LoadURL calls.
    view.GoBack();
    EXPECT_EQ(view.url(), "http://127.0.0.1/ranking");
    EXPECT_EQ(view.loads(), (std::vector<std::string> { "http://127.0.0.1/ranking", "http://127.0.0.1/mypage" }));
}

TEST_F(StandInFixture, KeepsTheBearerOfTheLastLoad)
{
    view.LoadURLWithBearer("http://127.0.0.1/myPageForm", "token-1");
    EXPECT_EQ(view.bearer(), "token-1");
    view.LoadURLWithBearer("javascript:alert(1)", "token-2");
    // A refused address leaves the bearer of the last accepted load in place, while a plain load
    // clears it. Of three calls, two count as loads.
    EXPECT_EQ(view.bearer(), "token-1");
    view.LoadURL("http://127.0.0.1/rankingList");
    EXPECT_EQ(view.bearer(), "");
    EXPECT_EQ(view.loads().size(), 2u);
}

TEST_F(StandInFixture, KeepsWhatTheControllerSet)
{
    view.SetMargins({ 0, 420, 0, 420 });
    view.SetScrollbars(false);
    view.Show();
    view.ClearCache();
    EXPECT_EQ(view.margins().top, 420);
    EXPECT_EQ(view.margins().bottom, 420);
    EXPECT_FALSE(view.scrollbars());
    EXPECT_TRUE(view.shown());
    EXPECT_EQ(view.cacheClears(), 1);
    view.Hide();
    EXPECT_FALSE(view.shown());
}

TEST_F(StandInFixture, MessagesAndEscapeArriveAtTheNextPoll)
{
    view.DeliverMessage("today_close");
    view.DeliverMessage("close");
    view.PressEscape();
    EXPECT_TRUE(messages.empty());
    view.Poll();
    EXPECT_EQ(messages, (std::vector<std::string> { "today_close", "close" }));
    EXPECT_EQ(escapes, 1);
    // The first Poll emptied the queue, so a second one must not repeat anything.
    view.Poll();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(escapes, 1);
}

TEST_F(StandInFixture, DestroyedInsideACallbackTakesNoMore)
{
    view.onMessage = [this](const std::string& text) {
        messages.push_back(text);
        // Destroy runs while Poll is still handing out messages. The second message and the escape
        // must then be dropped, and onClosed stays silent because the owner itself ended the view.
        view.Destroy();
    };
    view.DeliverMessage("close");
    view.DeliverMessage("open_url");
    view.PressEscape();
    view.Poll();
    EXPECT_EQ(messages, (std::vector<std::string> { "close" }));
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(closes, 0);
    view.LoadURL("http://127.0.0.1/");
    EXPECT_TRUE(view.loads().empty());
}

TEST_F(StandInFixture, AFailureClosesOnceAndDropsPendingMessages)
{
    view.DeliverMessage("close");
    view.Fail();
    view.Poll();
    // The second Poll shows that one failure does not report closing again.
    view.Poll();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(view.closed());
    EXPECT_TRUE(messages.empty());
}

} // namespace
