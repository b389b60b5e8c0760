/*
 * Checks the HTML pages the service gives to the game's web view: the weekly ranking, the player's
 * own page and the notices. Most tests first write accounts, games or notices directly into the
 * store, then start the service at the fixed time kNow and fetch pages over HTTP with no client
 * secret. They look for exact pieces of markup, so a change to the page templates or texts has to
 * be matched here. Escaping, hidden email addresses, address decoding and the content policy are
 * covered along with the visible content.
 */
#include "ServiceTest.h"

#include "core/ServiceClock.h"
#include "crypto/Crypto.h"
#include "pages/RankingPage.h"
#include "store/Store.h"

#include <regex>

using PageTest = ServiceTest;

namespace {

// A Wednesday at noon. The ranking week ends on Monday 2026-12-28 at 00:00 UTC, four and a half
// days later, which gives the "4 d 12 h left" expected below.
constexpr const char* kNow = "2026-12-23T12:00:00Z";

// One reply, copied out of the HTTP client so that it outlives it. A status of -1 means that no
// reply came at all.
struct Fetched {
    int status = 0;
    std::string body;
    httplib::Headers headers;

    bool Has(const std::string& text) const { return body.find(text) != std::string::npos; }
    // A header that is absent reads as an empty string, which is how the tests check that no
    // Set-Cookie was sent.
    std::string Header(const std::string& name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

// A page as the web view asks for it: the path sent exactly as written, no client secret.
Fetched Fetch(int port, const std::string& path, const httplib::Headers& headers = {})
{
    httplib::Client client("127.0.0.1", port);
    // Without this the client could encode the path again, and cases such as "%zz" or "%2F" would
    // not reach the service as written.
    client.set_url_encode(false);
    const auto r = client.Get(path.c_str(), headers);
    if (!r)
        return { -1, "", {} };
    return { r->status, r->body, r->headers };
}

httplib::Headers Bearer(const std::string& token) { return { { "Authorization", "Bearer " + token } }; }

// An account with an access token, written straight into the store.
Session AddPlayer(
    Store& store, const std::string& id, const std::string& name, const std::vector<std::string>& providers = {})
{
    Session s;
    s.userId = id;
    s.access = Crypto::RandomId(43);
    store.AddAccount(Account { id, name, "salt", "none", {} }, kNow);
    for (const std::string& p : providers)
        store.LinkProvider(id, p);
    // The store gets only the SHA-256 of the token, while the returned session keeps the plain one
    // for the Authorization header.
    store.AddToken(Crypto::Sha256Hex(s.access), id, "access", std::int64_t { 1 } << 40);
    return s;
}

// Records one finished game in the week of kNow. The start must be stored before the end, and both
// use the same report, or the outcome would not be Paired. The user needs no account, which the
// ranking test relies on.
void AddGame(Store& store, const std::string& userId, int turn)
{
    RankingReport r { userId, "com.test.game", 0, "Android", "1.0.0",
        ServiceClock::WeekOf(*ServiceClock::ParseIso(kNow)), kNow };
    store.AddRankingStart(r);
    r.score = turn;
    EXPECT_EQ(store.AddRankingEnd(r), RankingEndOutcome::Paired);
}

// The page's script and style run only under the nonce its policy names.
void ExpectOwnPolicy(const Fetched& page)
{
    // Kept in a named string because the match results point into it. The captured nonce must then
    // appear on both the script and the style tag.
    const std::string policy = page.Header("Content-Security-Policy");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(policy, m, std::regex("script-src 'nonce-([A-Za-z0-9]+)'"))) << policy;
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_TRUE(page.Has("<script nonce=\"" + m[1].str() + "\">"));
    EXPECT_TRUE(page.Has("<style nonce=\"" + m[1].str() + "\">"));
    // An inline handler carries no nonce, so the policy would block it. Buttons name their action
    // in data-message instead.
    EXPECT_FALSE(page.Has(" onclick="));
    EXPECT_TRUE(std::regex_search(page.body, std::regex("<button [^>]*id=\"close\"[^>]*data-message=\"close\"")));
}

} // namespace

TEST_P(PageTest, TheRankingMarksThePlayersRowAndShowsNoEmail)
{
    const auto store = Store::Open(_dbUrl, 1);
    const Session alice = AddPlayer(*store, "alice-id", "<b>alice</b>");
    const Session bob = AddPlayer(*store, "bob-id", "bob@example.com");
    AddGame(*store, alice.userId, 30);
    AddGame(*store, bob.userId, 45);
    // This id has a score but no account, so the page has no name to show and uses the first six
    // characters of the id: "Player NoAcco".
    AddGame(*store, "NoAccount42xyz", 12);
    StartService(kNow);

    const Fetched en
        = Fetch(_port, "/rankingList/com.test.game/alice-id?lang=en&RuntimePlatform=Android&appVersion=1.0.0");
    ASSERT_EQ(en.status, 200) << en.body;
    ExpectOwnPolicy(en);
    EXPECT_TRUE(en.Has("Weekly ranking"));
    EXPECT_FALSE(en.Has("<b>alice"));
    // Alice has 30 against bob's 45 and so is second. Her row alone carries "me", because her id
    // is in the path, and the tags in her name come out escaped.
    EXPECT_TRUE(en.Has(
        "<tr class=\"r2 me\"><td><span class=\"medal\">2</span></td><td class=\"name\">&lt;b&gt;alice&lt;/b&gt;"));
    // A name that is an email address is cut to its first three letters and "***", even on a page
    // opened by another player.
    EXPECT_TRUE(
        en.Has("<tr class=\"r1\"><td><span class=\"medal\">1</span></td><td class=\"name\">bob***</td><td>45</td>"));
    EXPECT_FALSE(en.Has("example.com"));
    EXPECT_TRUE(en.Has("Player NoAcco"));
    EXPECT_TRUE(en.Has("2026-12-28 00:00 UTC"));
    EXPECT_TRUE(en.Has("4 d 12 h left"));
    EXPECT_FALSE(en.Has("clicklogin"));

    // Both path parts may be empty. With no player given, the page offers the login button and
    // marks no row.
    const Fetched ko = Fetch(_port, "/rankingList//?lang=ko");
    ASSERT_EQ(ko.status, 200);
    EXPECT_TRUE(ko.Has("<html lang=\"ko\">"));
    EXPECT_TRUE(ko.Has("주간 랭킹"));
    EXPECT_TRUE(ko.Has("플레이어 NoAcco"));
    EXPECT_TRUE(ko.Has("data-message=\"clicklogin\""));
    EXPECT_FALSE(ko.Has(" me\""));
}

TEST_P(PageTest, ALongRankingShowsItsFirstRowsAndThePlayersOwnBelowThem)
{
    const auto store = Store::Open(_dbUrl, 1);
    // Two more than the page shows, so that one player is hidden between the last shown row and
    // the player's own. If kShownRows were 100, "name 99" would be the last shown, "name 100"
    // hidden, and "name 101" the player's own row at rank 102.
    const int players = static_cast<int>(RankingPage::kShownRows) + 2;
    for (int i = 0; i < players; ++i) {
        const std::string id = "player-" + std::to_string(1000 + i);
        AddPlayer(*store, id, "name " + std::to_string(i));
        // Scores fall as i grows, so player i has rank i + 1.
        AddGame(*store, id, 1000 - i);
    }
    StartService(kNow);
    const Fetched last = Fetch(_port, "/rankingList//player-" + std::to_string(1000 + players - 1) + "?lang=en");
    ASSERT_EQ(last.status, 200);
    // The closing "<" makes the number match whole; without it "name 10" would also be found in
    // "name 100".
    EXPECT_TRUE(last.Has("name " + std::to_string(RankingPage::kShownRows - 1) + "<"));
    EXPECT_FALSE(last.Has("name " + std::to_string(RankingPage::kShownRows) + "<"));
    EXPECT_TRUE(last.Has("<tr class=\"gap\">"));
    EXPECT_TRUE(last.Has("<tr class=\"r" + std::to_string(players) + " me\">"));
    const Fetched top = Fetch(_port, "/rankingList//player-1000?lang=en");
    EXPECT_TRUE(top.Has("<tr class=\"r1 me\">"));
    // A player who is already among the shown rows gets no gap and no second row.
    EXPECT_FALSE(top.Has("<tr class=\"gap\">"));
}

TEST_P(PageTest, AddressesAreDecodedOnceAndChecked)
{
    const auto store = Store::Open(_dbUrl, 1);
    // The id holds a slash, a space and a percent sign. The path must be split before it is
    // decoded, and decoded only once: "odd%2Fid%20%251" becomes "odd/id %1", and a second pass
    // would trip over the "%1".
    AddPlayer(*store, "odd/id %1", "odd");
    AddGame(*store, "odd/id %1", 5);
    AddPlayer(*store, "plain", "plain");
    // This notice only points to a page elsewhere, so asking for it under /notice/ gives the same
    // 404 as an id that does not exist.
    store->AddNotice(NoticeRecord { 0, "https://pages.test/own", {}, "square", 0, 0, 0, 0, {}, {}, "" }, kNow);
    StartService(kNow);
    // An encoded slash is accepted in the player id but refused in the package part. Broken
    // escapes, control characters and a wrong number of path parts give 400, while an unknown
    // player or notice gives 404. Error pages follow the lang parameter too.
    const struct {
        const char* path;
        int status;
        const char* shows;
    } cases[] = {
        { "/rankingList//?lang=en", 200, "data-message=\"clicklogin\"" },
        { "/rankingList//", 200, "Weekly ranking" },
        { "/rankingList/com.test.game/", 200, "clicklogin" },
        { "/rankingList//odd%2Fid%20%251?lang=en", 200, " me\"" },
        { "/rankingList/com%2Etest/plain", 200, "not finished a game" },
        { "/rankingList/%zz/", 400, "not valid" },
        { "/rankingList/a%2Fb/", 400, "not valid" },
        { "/rankingList//%00", 400, "not valid" },
        { "/rankingList/a/b/c", 400, "not valid" },
        { "/rankingList/", 400, "not valid" },
        { "/rankingList//?lang=ko&appVersion=%01", 400, "올바르지 않은 주소" },
        { "/myPageForm//?lang=en", 200, "data-message=\"clicklogin\"" },
        { "/myPageForm/com.test.game/odd%2Fid%20%251", 200, "id=\"name\"" },
        { "/myPageForm//nobody", 404, "no player" },
        { "/myPageForm/%/plain", 400, "not valid" },
        { "/notice/1", 404, "does not exist" },
        { "/notice/999", 404, "does not exist" },
        { "/notice/x1", 404, "does not exist" },
        { "/notice/1/2", 404, "does not exist" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Fetched page = Fetch(_port, c.path);
        EXPECT_EQ(page.status, c.status);
        EXPECT_TRUE(page.Has(c.shows)) << page.body;
        // Holds for the error pages as well: the player must be able to close the web view
        // whatever went wrong.
        EXPECT_TRUE(page.Has("id=\"close\""));
        EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
    }
}

TEST_P(PageTest, MyPageShowsTheEmailOnlyToItsOwnPlayer)
{
    const auto store = Store::Open(_dbUrl, 1);
    const Session carol = AddPlayer(*store, "carol-id", "carol@example.com", { "google.com", "apple.com" });
    const Session dave = AddPlayer(*store, "dave-id", "dave");
    // The backup time is stored month first, and the page shows it as "2026-12-24 09:30".
    store->SetBackup(carol.userId, "com.test.game", BackupRecord { 120, "12/24/2026 09:30:00" }, kNow);
    StartService(kNow);
    const std::string path = "/myPageForm/com.test.game/carol-id?lang=en&RuntimePlatform=Android&appVersion=1.0.0";

    const Fetched own = Fetch(_port, path, Bearer(carol.access));
    ASSERT_EQ(own.status, 200);
    ExpectOwnPolicy(own);
    EXPECT_TRUE(own.Has("carol@example.com"));
    for (const char* shown : { "car***", "google.com", "apple.com", ">120<", "2026-12-24 09:30" })
        EXPECT_TRUE(own.Has(shown)) << shown;
    const std::string setCookie = own.Header("Set-Cookie");
    for (const char* attribute : { "HttpOnly", "SameSite=Strict", "Path=/myPageForm/", "Max-Age=600" })
        EXPECT_NE(setCookie.find(attribute), std::string::npos) << setCookie;
    // Keeps only the name=value part before the first semicolon, which is what a browser sends
    // back; the attributes stay behind.
    const std::string cookie = setCookie.substr(0, setCookie.find(';'));

    const struct {
        const char* what;
        httplib::Headers headers;
        bool email;
    } cases[] = {
        { "no token", {}, false },
        { "another player's token", Bearer(dave.access), false },
        { "an unknown token", Bearer("not-a-token"), false },
        { "the page cookie on a reload", { { "Cookie", cookie } }, true },
        { "a made-up cookie", { { "Cookie", "tumbleshot_page=forged" } }, false },
    };
    // The page opens for anyone who knows the id, always with the shortened name; only the full
    // email depends on who asks. No case here gets a new cookie, not even the reload with a valid
    // one, so only the visit with the player's own token hands it out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Fetched page = Fetch(_port, path, c.headers);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.Has("carol@example.com"), c.email);
        EXPECT_TRUE(page.Has("car***"));
        EXPECT_TRUE(page.Has("google.com"));
        EXPECT_EQ(page.Header("Set-Cookie"), "");
    }
    // The cookie is for carol's page only.
    const Fetched other = Fetch(_port, "/myPageForm/com.test.game/dave-id?lang=ko", { { "Cookie", cookie } });
    EXPECT_FALSE(other.Has("carol@example.com"));
    EXPECT_TRUE(other.Has("아직 백업하지 않았습니다"));
    EXPECT_TRUE(other.Has("마이 페이지"));
}

TEST_P(PageTest, AdminMakesNoticePagesThatTheNoticeListHandsOut)
{
    StartService(kNow);
    const Json made = Admin({ "notice", "add", "--title", "<i>Sale</i>", "--body", "Half price & more\nToday only",
        "--link", "https://shop.test/sale?a=1&b=2", "--type", "rect", "--margins", "0.1", "0.1", "0.1", "0.1" });
    const std::string id = std::to_string(made["id"].get<int>());
    EXPECT_EQ(made["url"], "/notice/" + id);
    // This notice is in Korean, so the list asked for in English below leaves it out: four notices
    // are stored and three are returned.
    const Json bare = Admin({ "notice", "add", "--title", "공지", "--lang", "ko" });
    // admin refuses such a link; a database written before it checked may still hold one.
    EXPECT_EQ(AdminStatus({ "notice", "add", "--title", "Odd link", "--link", "javascript:alert(1)" }), 2);
    NoticeRecord odd;
    odd.title = "Odd link";
    odd.link = "javascript:alert(1)";
    // Writing past admin's check puts the link into the database, so the page itself has to drop
    // it.
    Store::Open(_dbUrl, 1)->AddNotice(odd, kNow);
    Admin({ "notice", "add", "https://pages.test/own" });

    const Reply list = Post("/api/v1/ranking/user/main", Json { { "lang", "en" } });
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body["popup"].size(), 3u);
    EXPECT_EQ(list.body["popup"][0]["url"], "http://service.test/notice/" + id);
    // The link is raw in the JSON list but has its "&" escaped in the page's href below.
    EXPECT_EQ(list.body["popup"][0]["link"], "https://shop.test/sale?a=1&b=2");
    EXPECT_EQ(list.body["popup"][2]["url"], "https://pages.test/own");

    const Fetched page = Fetch(_port, "/notice/" + id + "?lang=en");
    ASSERT_EQ(page.status, 200);
    ExpectOwnPolicy(page);
    EXPECT_TRUE(page.Has("<h1>&lt;i&gt;Sale&lt;/i&gt;</h1>"));
    EXPECT_TRUE(page.Has("Half price &amp; more\nToday only"));
    EXPECT_TRUE(page.Has("href=\"https://shop.test/sale?a=1&amp;b=2\""));
    EXPECT_TRUE(page.Has("data-message=\"open_url\""));
    EXPECT_TRUE(page.Has("data-message=\"today_close\""));
    EXPECT_TRUE(page.Has("Don&#39;t show again today"));

    // A notice in Korean speaks Korean unless asked otherwise; without an http(s) link there is no link.
    const Fetched ko = Fetch(_port, "/notice/" + std::to_string(bare["id"].get<int>()));
    EXPECT_TRUE(ko.Has("오늘 하루 보지 않기"));
    EXPECT_FALSE(ko.Has("open_url"));
    // Counts on ids that follow each other: after the Korean notice comes the odd link (+1), then
    // the one with its own address (+2), which has no page here. The add that admin refused must
    // not use up an id.
    EXPECT_FALSE(Fetch(_port, "/notice/" + std::to_string(bare["id"].get<int>() + 1)).Has("open_url"));
    EXPECT_EQ(Fetch(_port, "/notice/" + std::to_string(bare["id"].get<int>() + 2)).status, 404);

    // A notice needs either a title that is not empty or an outside address, and not both.
    for (const std::vector<std::string>& wrong :
        std::vector<std::vector<std::string>> { { "notice", "add", "--body", "no title" },
            { "notice", "add", "--title", "" }, { "notice", "add", "--title", "T", "https://pages.test/both" } })
        EXPECT_NE(AdminStatus(wrong), 0) << wrong.back();
}

INSTANTIATE_TEST_SUITE_P(Engines, PageTest, testing::Values("sqlite", "postgresql"), EngineName);
