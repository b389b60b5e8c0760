#include "ServiceTest.h"

#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

using IdentityTest = ServiceTest;

namespace {

// Tests compare the Location header of a redirect with this address instead of following it.
const std::string kRedirect = "http://127.0.0.1:45123/callback";
// 59 characters, within the 43 to 128 that PKCE allows. With the "x" that one case appends it is
// still in range, so that case fails for not matching the challenge and not for its length.
const std::string kVerifier = "a-verifier-of-the-game-0123456789abcdefghijklmnopqrstuvwxyz";

// A complete body for the set route. The check and get routes are sent it too and accept the extra
// user_data.
Json Backup(const std::string& user)
{
    return Json { { "package", "com.test.game" }, { "token", user },
        { "user_data", Json { { "BestScore", 5 }, { "LastBackupDate", "12/24/2026 09:00:00" } } } };
}

// Trades a refresh token for new tokens over a client of its own. No reply at all gives status -1
// and a null body, so callers can compare the status without testing for a result first.
Reply Refresh(int port, const std::string& token)
{
    httplib::Client client("127.0.0.1", port);
    const auto r = client.Post("/oauth/token",
        httplib::Params {
            { "grant_type", "refresh_token" }, { "refresh_token", token }, { "client_id", "tumbleshot" } });
    // With exceptions switched off, a body that is not JSON gives a discarded value, and the test
    // fails on its expectation instead of on a throw.
    return r ? Reply { r->status, Json::parse(r->body, nullptr, false) } : Reply { -1, nullptr };
}

} // namespace

TEST_P(IdentityTest, TheAuthorizePageWantsAGameRequestWithALoopbackRedirect)
{
    StartService();
    const std::string challenge = Challenge(kVerifier);
    struct Case {
        std::string path;
        int status;
    };
    const Case cases[] = {
        { AuthorizePath(kRedirect, challenge, "s1"), 200 },
        { AuthorizePath(kRedirect, challenge, "s1", "apple.com"), 200 },
        { AuthorizePath("http://example.com:45123/callback", challenge, "s1"), 400 },
        { AuthorizePath("http://localhost:45123/callback", challenge, "s1"), 400 },
        { AuthorizePath("https://127.0.0.1:45123/callback", challenge, "s1"), 400 },
        { AuthorizePath("http://127.0.0.1:45123/elsewhere", challenge, "s1"), 400 },
        { AuthorizePath("http://127.0.0.1:45123/callback@evil.test", challenge, "s1"), 400 },
        { AuthorizePath("http://127.0.0.1:0/callback", challenge, "s1"), 400 },
        { AuthorizePath(kRedirect, "short", "s1"), 400 },
        { AuthorizePath(kRedirect, challenge, ""), 400 },
        { AuthorizePath(kRedirect, challenge, "s1", "facebook.com"), 400 },
        { std::regex_replace(AuthorizePath(kRedirect, challenge, "s1"), std::regex("S256"), "plain"), 400 },
        { std::regex_replace(
              AuthorizePath(kRedirect, challenge, "s1"), std::regex("client_id=tumbleshot"), "client_id=other"),
            400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PageReply page = GetPage(c.path);
        EXPECT_EQ(page.status, c.status);
        EXPECT_NE(page.body.find("<!DOCTYPE html>"), std::string::npos);
        // A refused request must show its error on a page and never redirect, since the redirect
        // address may be the very thing that was wrong.
        EXPECT_EQ(page.location, "");
    }
}

TEST_P(IdentityTest, ThePageIsInTheAskedLanguageAndEscapesWhatItShows)
{
    StartService();
    // The state is text from the request that the page repeats in its form. This one tries to
    // close an attribute and open a script, so it must appear only in escaped form.
    const std::string path = AuthorizePath(kRedirect, Challenge(kVerifier), "s\"><script>x</script>");
    const PageReply en = GetPage(path + "&lang=en");
    const PageReply ko = GetPage(path + "&lang=ko");
    ASSERT_EQ(en.status, 200);
    EXPECT_NE(en.body.find("Sign in"), std::string::npos);
    EXPECT_NE(ko.body.find("로그인"), std::string::npos);
    EXPECT_EQ(en.body.find("<script>"), std::string::npos);
    EXPECT_NE(en.body.find("&lt;script&gt;"), std::string::npos);
    // The form's fields and both button values are fixed names that the sign-in post relies on, so
    // renaming one breaks the exchange between page and service.
    for (const char* field :
        { "name=\"name\"", "name=\"password\"", "name=\"csrf\"", "value=\"signin\"", "value=\"cancel\"" })
        EXPECT_NE(en.body.find(field), std::string::npos) << field;
    EXPECT_NE(en.setCookie.find("HttpOnly"), std::string::npos);
    // The hidden field and the cookie carry the same value, which is what the service compares
    // when the form is posted. The cookie reads name=value, so the part after the first equals
    // sign is taken.
    EXPECT_EQ(CsrfOf(en), CookieOf(en).substr(CookieOf(en).find('=') + 1));
}

TEST_P(IdentityTest, ACodeIsExchangedOnceWithItsVerifierAndRedirect)
{
    StartService();
    struct Case {
        const char* what;
        std::string redirect;
        std::string verifier;
        std::string clientId;
        int status;
    };
    // Each refused case changes one value of the exchange. The wrong redirect differs only in its
    // port, 45124 against 45123, so the address must match the one the code was issued for
    // exactly, not just be a valid loopback address.
    const Case cases[] = {
        { "the game's own", kRedirect, kVerifier, "tumbleshot", 200 },
        { "wrong verifier", kRedirect, kVerifier + "x", "tumbleshot", 400 },
        { "wrong redirect", "http://127.0.0.1:45124/callback", kVerifier, "tumbleshot", 400 },
        { "other client", kRedirect, kVerifier, "other", 400 },
        { "verifier too short", kRedirect, "abc", "tumbleshot", 400 },
    };
    httplib::Client client("127.0.0.1", _port);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case signs in again, because a code is spent by its first exchange even if that
        // fails. The first sign-in also creates the account, as no separate registration comes
        // before it.
        const PageReply done
            = SubmitSignIn(AuthorizePath(kRedirect, Challenge(kVerifier), "state-1"), "coder", "pw-of-coder");
        ASSERT_EQ(done.status, 302);
        // Checks that the location starts with the redirect address and a code; the code itself
        // differs each time.
        ASSERT_EQ(done.location.rfind(kRedirect + "?code=", 0), 0u) << done.location;
        EXPECT_EQ(QueryValue(done.location, "state"), "state-1");
        const httplib::Params exchange { { "grant_type", "authorization_code" },
            { "code", QueryValue(done.location, "code") }, { "redirect_uri", c.redirect }, { "client_id", c.clientId },
            { "code_verifier", c.verifier } };
        const auto first = client.Post("/oauth/token", exchange);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->status, c.status) << first->body;
        const Json body = Json::parse(first->body, nullptr, false);
        if (c.status == 200) {
            EXPECT_EQ(body["token_type"], "Bearer");
            // 3600 seconds is the lifetime when the service is started without
            // --access-token-seconds.
            EXPECT_EQ(body["expires_in"], 3600);
            EXPECT_EQ(body["user"]["id"].get<std::string>().size(), 28u);
            EXPECT_EQ(body["user"]["providers"], Json::array({ "google.com" }));
        } else {
            EXPECT_TRUE(body.contains("error"));
        }
        // Used once, whatever the first use gave.
        auto reused = exchange;
        // The second exchange puts all the right values back, so the only thing left to refuse is
        // that the code was used before. Without this, the wrong verifier or redirect would fail
        // again and prove nothing about reuse.
        reused.find("redirect_uri")->second = kRedirect;
        reused.find("code_verifier")->second = kVerifier;
        reused.find("client_id")->second = "tumbleshot";
        const auto second = client.Post("/oauth/token", reused);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->status, 400);
        EXPECT_EQ(Json::parse(second->body, nullptr, false)["error"], "invalid_grant");
    }
    // A grant type the token route does not offer is refused as a bad request.
    const auto unknown
        = client.Post("/oauth/token", httplib::Params { { "grant_type", "password" }, { "client_id", "tumbleshot" } });
    EXPECT_EQ(unknown->status, 400);
}

TEST_P(IdentityTest, TheFormWantsItsCookieAndCancelRedirectsWithAccessDenied)
{
    StartService();
    const std::string authorize = AuthorizePath(kRedirect, Challenge(kVerifier), "st");
    const PageReply page = GetPage(authorize);
    // The form is complete except for its csrf field, so the 403 replies below can come only from
    // the token and cookie.
    httplib::Params form { { "response_type", "code" }, { "client_id", "tumbleshot" }, { "redirect_uri", kRedirect },
        { "code_challenge", Challenge(kVerifier) }, { "code_challenge_method", "S256" }, { "state", "st" },
        { "provider", "google.com" }, { "name", "carla" }, { "password", "pw" }, { "action", "signin" } };
    struct Case {
        const char* what;
        std::string csrf;
        std::string cookie;
    };
    // Token and cookie are each tried without the other, and then together with values that
    // differ. Only a matching pair may pass.
    const Case refused[] = {
        { "no token, no cookie", "", "" },
        { "token without its cookie", CsrfOf(page), "" },
        { "cookie without the token", "", CookieOf(page) },
        { "another token", std::string(32, 'A'), CookieOf(page) },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A copy for each case, so that a token added for one does not carry over into the next.
        auto attempt = form;
        if (!c.csrf.empty())
            attempt.emplace("csrf", c.csrf);
        EXPECT_EQ(PostForm("/oauth/authorize", attempt, c.cookie).status, 403);
    }
    // A sign-in with a new name creates an account, so an empty list shows that the refused posts
    // stopped before that step.
    EXPECT_TRUE(Admin({ "account", "list" }).empty());
    // Cancelling needs neither name nor password. The redirect still carries the state, by which
    // the game can tell which request was cancelled.
    const PageReply cancel = SubmitSignIn(authorize, "", "", "cancel");
    EXPECT_EQ(cancel.status, 302);
    EXPECT_EQ(cancel.location, kRedirect + "?error=access_denied&state=st");
}

TEST_P(IdentityTest, WrongPasswordsAreLimitedPerName)
{
    StartService();
    // Creates the account with its password, so the attempts below are wrong passwords for a known
    // name and not first sign-ins.
    const Session first = SignIn("limited", "right password");
    const std::string authorize = AuthorizePath(kRedirect, Challenge(kVerifier), "st");
    // Five wrong passwords are each answered with 401 and the page again, showing an alert and the
    // name already filled in.
    for (int i = 0; i < 5; ++i) {
        const PageReply wrong = SubmitSignIn(authorize, "limited", "wrong password");
        EXPECT_EQ(wrong.status, 401);
        EXPECT_NE(wrong.body.find("role=\"alert\""), std::string::npos);
        EXPECT_NE(wrong.body.find("value=\"limited\""), std::string::npos);
    }
    // The sixth attempt has the right password and is still refused: once the limit is reached,
    // the password no longer decides.
    EXPECT_EQ(SubmitSignIn(authorize, "limited", "right password").status, 429);
    // Another name is not held back.
    EXPECT_EQ(SubmitSignIn(authorize, "someone else", "pw").status, 302);
    EXPECT_FALSE(first.userId.empty());
}

TEST_P(IdentityTest, ParallelWrongPasswordsCheckNoMoreThanTheLimit)
{
    StartService();
    const std::string authorize = AuthorizePath(kRedirect, Challenge(kVerifier), "st");
    EXPECT_EQ(SubmitSignIn(authorize, "crowded", "right password").status, 302);
    std::mutex mutex;
    std::map<int, int> statuses;
    std::vector<std::thread> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.emplace_back([&] {
            const int status = SubmitSignIn(authorize, "crowded", "wrong password").status;
            std::lock_guard lock(mutex);
            ++statuses[status];
        });
    for (auto& t : crowd)
        t.join();
    EXPECT_EQ(statuses, (std::map<int, int> { { 401, 5 }, { 429, 35 } }));
}

TEST_P(IdentityTest, AnAccountLinksBothProvidersAndANameWithAtIsItsEmail)
{
    StartService();
    const Session google = SignIn("player@example.com", "pw", "google.com");
    EXPECT_EQ(google.reply["user"]["email"], "player@example.com");
    // The same name and password through the other provider lead to the same account, which then
    // lists both. The providers come back in alphabetical order, not in the order they were
    // linked.
    const Session apple = SignIn("player@example.com", "pw", "apple.com");
    EXPECT_EQ(apple.userId, google.userId);
    EXPECT_EQ(apple.reply["user"]["providers"], Json::array({ "apple.com", "google.com" }));
    // A name without an @ gives an empty email, not a missing one.
    EXPECT_EQ(SignIn("plain name").reply["user"]["email"], "");
    const Json accounts = Admin({ "account", "list" });
    // Three sign-ins made two accounts, because the two providers share one.
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[1]["id"], google.userId);
    EXPECT_EQ(accounts[1]["providers"], Json::array({ "apple.com", "google.com" }));
}

TEST_P(IdentityTest, RefreshTokensRotateAndRevokedOnesStop)
{
    StartService();
    const Session signedIn = SignIn("rotor");
    httplib::Client client("127.0.0.1", _port);
    const auto refresh = [this](const std::string& token) { return Refresh(_port, token); };
    const Reply next = refresh(signedIn.refresh);
    ASSERT_EQ(next.status, 200);
    EXPECT_EQ(next.body["user"]["id"], signedIn.userId);
    EXPECT_NE(next.body["refresh_token"], signedIn.refresh);
    // A refresh token works once: the exchange above replaced it, so using it again gives
    // invalid_grant.
    EXPECT_EQ(refresh(signedIn.refresh).body["error"], "invalid_grant");
    const Session rotated { next.body["access_token"], next.body["refresh_token"], signedIn.userId, next.body };
    // The access token from the refresh works, even though the spent refresh token has just been
    // tried again.
    EXPECT_EQ(PostAs(rotated, "/api/v1/inapp/user/check", Backup(rotated.userId)).status, 200);

    const auto revoked = client.Post("/oauth/revoke", httplib::Params { { "token", rotated.refresh } });
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->status, 200);
    EXPECT_EQ(refresh(rotated.refresh).body["error"], "invalid_grant");
    // Revoking a token that was never issued also gives 200, so the reply does not tell whether a
    // token existed.
    EXPECT_EQ(client.Post("/oauth/revoke", httplib::Params { { "token", "never issued" } })->status, 200);
}

TEST_P(IdentityTest, AccessTokensLastTheServedLifetimeAndARefreshGivesAFreshOne)
{
    const std::string binary = TUMBLESHOT_SERVICE_BINARY;
    // Zero, a negative number and a number with trailing text are usage errors, so the command
    // must exit with 2 instead of starting to serve.
    for (const char* bad : { "0", "-5", "2x" })
        EXPECT_EQ(Subprocess::Run({ binary, "serve", "--access-token-seconds", bad }), 2) << bad;
    // Two seconds is short enough to wait out in a test and long enough for the first call to
    // succeed.
    StartService("2026-12-23T12:00:00Z", { "--access-token-seconds", "2" });
    const Session signedIn = SignIn("brief");
    EXPECT_EQ(signedIn.reply["expires_in"], 2);
    EXPECT_EQ(PostAs(signedIn, "/api/v1/inapp/user/check", Backup(signedIn.userId)).status, 200);
    // The service's clock runs on from its start: past the lifetime, the token is refused.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    const Reply expired = PostAs(signedIn, "/api/v1/inapp/user/check", Backup(signedIn.userId));
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["reason"], "unauthorized");
    // The refresh token outlives the access token: it still works after the other has expired, and
    // the new access token gets the same two-second lifetime.
    const Reply next = Refresh(_port, signedIn.refresh);
    ASSERT_EQ(next.status, 200);
    EXPECT_EQ(next.body["expires_in"], 2);
    const Session fresh { next.body["access_token"], next.body["refresh_token"], signedIn.userId, next.body };
    EXPECT_EQ(PostAs(fresh, "/api/v1/inapp/user/check", Backup(fresh.userId)).status, 200);
}

TEST_P(IdentityTest, WritesForAUserWantThatUsersBearer)
{
    StartService();
    const Session alice = SignIn("alice");
    const Session bob = SignIn("bob");
    // Having no bearer and having one the service does not know are tested apart, but both must
    // give 401. A valid bearer of the wrong user gives 403.
    const Session noBearer { "", "", "", nullptr };
    const Session badBearer { "not-a-token", "", "", nullptr };
    const Json ranking { { "token", bob.userId }, { "package", "com.test.game" }, { "score", 3 } };
    const Json push { { "token", bob.userId }, { "package", "com.test.game" }, { "push_token", "p" } };
    struct Case {
        const char* path;
        Json body;
    };
    // Every body names bob, so the bearer is all that changes between the calls.
    const Case routes[] = {
        { "/api/v1/ranking/user/start", ranking },
        { "/api/v1/ranking/user/end", ranking },
        { "/api/v1/ranking/user/setPush", push },
        { "/api/v1/inapp/user/check", Backup(bob.userId) },
        { "/api/v1/inapp/user/info/get", Backup(bob.userId) },
        { "/api/v1/inapp/user/info/set", Backup(bob.userId) },
    };
    for (const Case& c : routes) {
        SCOPED_TRACE(c.path);
        const Reply other = PostAs(alice, c.path, c.body);
        EXPECT_EQ(other.status, 403);
        EXPECT_EQ(other.body, Json::parse(R"({"reason":"forbidden"})"));
        EXPECT_EQ(PostAs(noBearer, c.path, c.body).status, 401);
        EXPECT_EQ(PostAs(badBearer, c.path, c.body).status, 401);
        // Bob's own call goes last and must succeed with the same body, which proves that the
        // refusals before it were due to the bearer and not to a malformed request.
        EXPECT_EQ(PostAs(bob, c.path, c.body).status, 200);
    }
    EXPECT_EQ(Admin({ "backup", "get", bob.userId })["backups"].size(), 1u);
}

TEST_P(IdentityTest, ReadinessFollowsTheOperator)
{
    StartService();
    struct Case {
        const char* command;
        int status;
        int value;
    };
    // The null command stands for the state before the operator has said anything, which must
    // equal the state after "on". The cases run in order, so the last one also shows that "off"
    // can be undone.
    const Case cases[] = { { nullptr, 200, 0 }, { "off", 503, 7 }, { "on", 200, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command ? c.command : "at start");
        if (c.command)
            Admin({ "identity", c.command });
        const Reply r = Get("/api/v1/identity/ready");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, (Json { { "status", c.value } }));
    }
}

TEST_P(IdentityTest, RemoteConfigurationIsTheOperatorsTexts)
{
    StartService();
    // With nothing set, the reply has an empty object under values, not null.
    EXPECT_EQ(Get("/api/v1/config").body, Json::parse(R"({"values":{}})"));
    Admin({ "config", "set", "IsBackUpFeature", "False" });
    Admin({ "config", "set", "MoreGames", "[{\"name\":\"x\"}]" });
    // An empty text is a value like any other: the key stays in the reply instead of being dropped
    // as unset.
    Admin({ "config", "set", "IsReviveFeature", "" });
    // MoreGames holds JSON but is returned as the text the operator typed, with its quotes
    // escaped; the service does not unfold it into an array.
    EXPECT_EQ(Get("/api/v1/config").body,
        Json::parse(R"({"values":{"IsReviveFeature":"","IsBackUpFeature":"False","MoreGames":"[{\"name\":\"x\"}]"}})"));
    // Only known keys can be set, so a mistyped name fails at the command instead of being stored
    // unnoticed.
    EXPECT_NE(AdminStatus({ "config", "set", "NoSuchKey", "1" }), 0);
}

TEST_P(IdentityTest, AnalyticsBatchesAreKeptForTheirDays)
{
    StartService("2026-12-23T12:00:00Z");
    // Two accepted forms: an event with an empty user and whole seconds, and one with a user and a
    // fraction of a second.
    const Json batch { { "events",
        Json::array({ Json { { "name", "TitleSceneBtn_Play" }, { "time", "2026-12-23T11:59:00Z" }, { "user", "" } },
            Json { { "name", "GameOver" }, { "time", "2026-12-23T11:59:30.250Z" }, { "user", "u-1" } } }) } };
    EXPECT_EQ(Post("/api/v1/analytics", batch).body, Json::parse(R"({"result":true})"));
    // Besides wrong types and missing events, an empty name is refused, as is a time with a
    // decimal point but no digits after it, as in 30.Z.
    const Json refused[] = {
        Json::object(),
        Json { { "events", "none" } },
        Json { { "events", Json::array({ Json { { "name", "" }, { "time", "2026-12-23T11:59:00Z" } } }) } },
        Json { { "events", Json::array({ Json { { "name", "A" }, { "time", "yesterday" } } }) } },
        Json { { "events", Json::array({ Json { { "name", "A" }, { "time", "2026-12-23T11:59:30.Z" } } }) } },
        Json { { "events", Json::array({ Json { { "name", 5 }, { "time", "2026-12-23T11:59:00Z" } } }) } },
    };
    for (const Json& body : refused) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(Post("/api/v1/analytics", body).status, 400);
    }
    const Json list = Admin({ "analytics", "list" });
    // Still two events: none of the refused batches left anything behind.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["name"], "TitleSceneBtn_Play");
    EXPECT_EQ(list[1]["user"], "u-1");
    // The received time comes from the service's clock, set by the start above, and not from the
    // event, which says 11:59:30.250.
    EXPECT_EQ(list[1]["received"], "2026-12-23T12:00:00Z");
    ASSERT_EQ(StopService(), 0);

    // Six days after the events arrived, within the seven to be kept, so both are still there. The
    // restart is what moves the clock; the start on the 31st is eight days after and past the
    // limit.
    StartService("2026-12-29T12:00:00Z", { "--analytics-days", "7" });
    EXPECT_EQ(Admin({ "analytics", "list" }).size(), 2u);
    ASSERT_EQ(StopService(), 0);
    StartService("2026-12-31T12:00:00Z", { "--analytics-days", "7" });
    // Deleted at start; the service's line comes after.
    EXPECT_TRUE(Admin({ "analytics", "list" }).empty());
}

TEST_P(IdentityTest, DeletingAnAccountRemovesWhatItWrote)
{
    StartService();
    const Session gone = SignIn("leaving");
    const Session stays = SignIn("staying");
    // Both users write the same kinds of data, so what remains after the deletion shows that only
    // the one user's rows were removed.
    for (const Session* s : { &gone, &stays }) {
        EXPECT_EQ(PostAs(*s, "/api/v1/inapp/user/info/set", Backup(s->userId)).status, 200);
        const Json report { { "token", s->userId }, { "package", "com.test.game" }, { "score", 4 } };
        EXPECT_EQ(PostAs(*s, "/api/v1/ranking/user/start", report).status, 200);
        EXPECT_EQ(PostAs(*s, "/api/v1/ranking/user/end", report).status, 200);
        EXPECT_EQ(PostAs(*s, "/api/v1/ranking/user/setPush",
                      Json { { "token", s->userId }, { "package", "com.test.game" }, { "push_token", "p" } })
                      .status,
            200);
    }
    EXPECT_EQ(Admin({ "account", "delete", gone.userId })["deleted"], gone.userId);
    // A second deletion must fail, as the account is no longer there.
    EXPECT_NE(AdminStatus({ "account", "delete", gone.userId }), 0);
    const Json accounts = Admin({ "account", "list" });
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["id"], stays.userId);
    EXPECT_TRUE(Admin({ "backup", "get", gone.userId })["backups"].empty());
    EXPECT_EQ(Admin({ "backup", "get", stays.userId })["backups"].size(), 1u);
    // The ranking is asked for by a date within the week; of the two reported scores only the
    // remaining user's is left.
    const Json ranking = Admin({ "ranking", "list", "--week", "2026-12-23" })["ranking"];
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0]["user"], stays.userId);
    // The push command still succeeds for the deleted user but finds no token to send to.
    EXPECT_EQ(Admin({ "push", "send", gone.userId, "hello" })["tokens"], 0);
    // The access token has not reached the end of its lifetime, yet it is refused at once because
    // its account is gone. The refresh token must fail as well, or it could bring the session
    // back.
    EXPECT_EQ(PostAs(gone, "/api/v1/inapp/user/check", Backup(gone.userId)).status, 401);
    httplib::Client client("127.0.0.1", _port);
    const auto refreshed = client.Post("/oauth/token",
        httplib::Params {
            { "grant_type", "refresh_token" }, { "refresh_token", gone.refresh }, { "client_id", "tumbleshot" } });
    EXPECT_EQ(refreshed->status, 400);
}

INSTANTIATE_TEST_SUITE_P(Engines, IdentityTest, testing::Values("sqlite", "postgresql"), EngineName);
