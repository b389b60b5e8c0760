/*
 * Checks the small local server that waits for a sign-in redirect. The listener does its work when
 * polled, so Request sends a real HTTP GET from a second thread while the calling thread keeps
 * polling, and returns both what the client saw and what the listener handed over. The tests show
 * which requests end the wait, which are refused while it goes on, and how a query string is taken
 * apart.
 */
#include "platform/auth/LoopbackListener.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One GET from another thread while the listener is polled, as the game's frames would.
struct Answer {
    // Stays 0 when the client got no reply at all.
    int status = 0;
    std::optional<LoopbackListener::Query> query;
};

// The two threads write different fields of the answer, and it is returned after the join, so
// `done` is the one value they share while both run. The join is also needed because the thread
// refers to locals of this function.
Answer Request(LoopbackListener& listener, const std::string& target)
{
    Answer answer;
    std::atomic<bool> done = false;
    std::thread client([&] {
        httplib::Client http("127.0.0.1", listener.Port());
        if (const auto reply = http.Get(target))
            answer.status = reply->status;
        done = true;
    });
    // Ends the polling if the listener never replies, so a failure can't keep the loop going for
    // ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
        // Stored only when there is a query, so that later empty polls don't wipe it.
        if (auto query = listener.Poll())
            answer.query = std::move(query);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.join();
    return answer;
}

} // namespace

TEST(LoopbackListener, TakesOnlyTheAwaitedPathAndStateThenCloses)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.Open("/callback", "s-123"));
    ASSERT_GT(listener.Port(), 0);
    // A wrong path, a wrong state, a missing state and a longer path that begins like the right
    // one. Each gets 400 and leaves the listener open, so the real redirect can still come.
    const struct {
        const char* target;
        int status;
    } refused[] = {
        { "/other?code=1&state=s-123", 400 },
        { "/callback?code=1&state=wrong", 400 },
        { "/callback?code=1", 400 },
        { "/callback/extra?state=s-123", 400 },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.target);
        const Answer answer = Request(listener, c.target);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_FALSE(answer.query);
        EXPECT_TRUE(listener.IsOpen());
    }
    // The code is handed over decoded: %2F is a slash and %20 a space. This accepted request also
    // closes the listener.
    const Answer taken = Request(listener, "/callback?code=a%2Fb%20c&state=s-123");
    EXPECT_EQ(taken.status, 200);
    ASSERT_TRUE(taken.query);
    EXPECT_EQ(taken.query->at("code"), "a/b c");
    EXPECT_FALSE(listener.IsOpen());
}

TEST(LoopbackListener, AnOversizedRequestIsRefused)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.Open("/callback", "s"));
    // Path and state are both right, so the size is the only ground for refusing it.
    const Answer answer = Request(listener, "/callback?state=s&pad=" + std::string(10000, 'x'));
    EXPECT_FALSE(answer.query);
    EXPECT_TRUE(listener.IsOpen());
}

TEST(LoopbackListener, QueriesAreSplitAndDecoded)
{
    // A name without '=' gets an empty value. Broken escapes are kept as they are: %zz isn't
    // hexadecimal and %4 is cut short.
    const struct {
        std::string query;
        LoopbackListener::Query expected;
    } cases[] = {
        { "", {} },
        { "a=1", { { "a", "1" } } },
        { "a=1&b=", { { "a", "1" }, { "b", "" } } },
        { "flag&x=%41%42", { { "flag", "" }, { "x", "AB" } } },
        { "bad=%zz%4", { { "bad", "%zz%4" } } },
        { "error=access_denied&state=q", { { "error", "access_denied" }, { "state", "q" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoopbackListener::ParseQuery(c.query), c.expected) << c.query;
}
