#include "ServiceTest.h"

#include "PostgresCluster.h"
#include "crypto/Crypto.h"
#include "store/Store.h"

#include <fstream>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

std::string EngineName(const testing::TestParamInfo<std::string>& info) { return info.param; }

void ServiceTest::SetUp()
{
    char pattern[] = "/tmp/tumbleshot-service-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    std::ofstream(_dir / "secret") << kSecret << "\n";
    fs::permissions(_dir / "secret", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    if (GetParam() == "postgresql") {
        // Missing server programs skip the test, but a server that is installed and does not start
        // fails it.
        if (!PostgresCluster::Installed())
            GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresCluster::InstallHint();
        std::string why;
        PostgresCluster* cluster = PostgresCluster::Shared(&why);
        ASSERT_NE(cluster, nullptr) << "the test PostgreSQL server did not start: " << why;
        _dbUrl = cluster->CreateDatabase();
    } else {
        _dbUrl = "sqlite:" + (_dir / "data" / "service.db").string();
    }
    // The admin command is given the database address itself, so this works before a service is
    // running.
    Admin({ "config", "set", "rate-limit", "0" });
}

void ServiceTest::TearDown()
{
    // StopService dereferences _service, so a test that stopped the service itself, or never
    // started it, must not reach it here.
    if (_service)
        StopService();
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
}

// The port goes to the caller's variable and the process is returned, so a test can run a second
// service beside the one in _service. On failure it records the failure, returns null and leaves
// the port unset; callers check for null.
std::unique_ptr<Subprocess> ServiceTest::SpawnService(const std::string& now, int* port,
    const std::vector<std::string>& extraEnv, const std::vector<std::string>& extraArgs)
{
    std::vector<std::string> argv { TUMBLESHOT_SERVICE_BINARY, "serve", "--db", _dbUrl, "--secret-file",
        (_dir / "secret").string(), "--public-url", "http://service.test", "--now", now };
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    auto service = std::make_unique<Subprocess>(argv, (_dir / "service.log").string(), extraEnv);
    const auto line = service->ReadLine(std::chrono::seconds(10));
    const std::string prefix = "listening http://127.0.0.1:";
    if (!line || line->rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "no listening line; see " << (_dir / "service.log");
        return nullptr;
    }
    *port = std::stoi(line->substr(prefix.size()));
    return service;
}

void ServiceTest::StartService(const std::string& now, const std::vector<std::string>& extraArgs)
{
    // Replacing a running service would lose track of it. A failed ASSERT leaves just this method;
    // the test body goes on.
    ASSERT_FALSE(_service);
    _service = SpawnService(now, &_port, {}, extraArgs);
    ASSERT_TRUE(_service);
}

int ServiceTest::StopService()
{
    _service->Signal(SIGTERM);
    const int code = _service->Wait();
    // Cleared so that TearDown does not signal a finished process and StartService can be called
    // again.
    _service.reset();
    return code;
}

// SIGKILL cannot be handled, so the service gets no chance to shut down in order, unlike with
// StopService.
void ServiceTest::KillService()
{
    _service->Signal(SIGKILL);
    _service->Wait();
    _service.reset();
}

namespace {

Reply ToReply(const httplib::Result& result)
{
    // Status -1 means no HTTP reply came at all. A body that is not JSON becomes a discarded value
    // instead of an exception.
    if (!result)
        return { -1, nullptr };
    return { result->status, Json::parse(result->body, nullptr, false) };
}

} // namespace

Reply ServiceTest::Post(const std::string& path, const Json& body, bool withSecret)
{
    return PostText(path, body.dump(), withSecret);
}

// For a service on a port other than _port, such as a second one from SpawnService.
Reply ServiceTest::PostTo(int port, const std::string& path, const Json& body, const std::string& bearer)
{
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers { { "x-velm-client-secret", kSecret } };
    if (!bearer.empty())
        headers.emplace("Authorization", "Bearer " + bearer);
    return ToReply(client.Post(path.c_str(), headers, body.dump(), "application/json"));
}

// Takes the body as raw text, so a test can also send something that is not valid JSON.
Reply ServiceTest::PostText(const std::string& path, const std::string& body, bool withSecret)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers;
    if (withSecret)
        headers.emplace("x-velm-client-secret", kSecret);
    return ToReply(client.Post(path.c_str(), headers, body, "application/json"));
}

Reply ServiceTest::Get(const std::string& path, bool withSecret, const std::string& bearer)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers;
    if (withSecret)
        headers.emplace("x-velm-client-secret", kSecret);
    if (!bearer.empty())
        headers.emplace("Authorization", "Bearer " + bearer);
    return ToReply(client.Get(path.c_str(), headers));
}

// Returns the exit code without judging it, for commands that are meant to fail; Admin expects 0
// and parses the output.
int ServiceTest::AdminStatus(std::vector<std::string> args)
{
    args.insert(args.begin(), { TUMBLESHOT_SERVICE_BINARY, "admin", "--db", _dbUrl, "--json" });
    return Subprocess::Run(args);
}

Json ServiceTest::Admin(std::vector<std::string> args)
{
    args.insert(args.begin(), { TUMBLESHOT_SERVICE_BINARY, "admin", "--db", _dbUrl, "--json" });
    std::string out;
    // Five arguments were put in front, so args[5] is the caller's first word, "push" for a push
    // command. The caller must pass at least one.
    EXPECT_EQ(Subprocess::Run(args, &out), 0) << "admin " << args[5];
    return Json::parse(out, nullptr, false);
}

Reply ServiceTest::PostAs(const Session& session, const std::string& path, const Json& body)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers { { "x-velm-client-secret", kSecret } };
    if (!session.access.empty())
        headers.emplace("Authorization", "Bearer " + session.access);
    return ToReply(client.Post(path.c_str(), headers, body.dump(), "application/json"));
}

// Computes the S256 code challenge of PKCE: the SHA-256 of the verifier in URL-safe base64 without
// padding. The 32 digest bytes encode to 44 characters, the last of them "=", which leaves 43.
std::string ServiceTest::Challenge(const std::string& verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    unsigned char text[64] = {};
    EVP_EncodeBlock(text, digest, sizeof digest);
    std::string out(reinterpret_cast<char*>(text));
    for (char& c : out)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    out.erase(out.find_last_not_of('=') + 1);
    return out;
}

std::string ServiceTest::AuthorizePath(
    const std::string& redirectUri, const std::string& challenge, const std::string& state, const std::string& provider)
{
    // The redirect address and state are escaped because they may hold characters such as ":" and
    // "/". The challenge is already URL-safe.
    return "/oauth/authorize?response_type=code&client_id=tumbleshot&redirect_uri="
        + httplib::detail::encode_query_param(redirectUri) + "&code_challenge=" + challenge
        + "&code_challenge_method=S256&state=" + httplib::detail::encode_query_param(state) + "&provider=" + provider;
}

namespace {

PageReply ToPage(const httplib::Result& result)
{
    if (!result)
        return { -1, "", "", "" };
    return { result->status, result->get_header_value("Location"), result->body,
        result->get_header_value("Set-Cookie") };
}

} // namespace

// httplib does not follow redirects unless told to, so a 302 comes back as it is, with its
// Location readable.
PageReply ServiceTest::GetPage(const std::string& path, const std::string& cookie)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers;
    if (!cookie.empty())
        headers.emplace("Cookie", cookie);
    return ToPage(client.Get(path.c_str(), headers));
}

PageReply ServiceTest::PostForm(const std::string& path, const httplib::Params& form, const std::string& cookie)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers;
    if (!cookie.empty())
        headers.emplace("Cookie", cookie);
    return ToPage(client.Post(path.c_str(), headers, form));
}

std::string ServiceTest::CsrfOf(const PageReply& page)
{
    std::smatch m;
    return std::regex_search(page.body, m, std::regex(R"re(name="csrf" value="([^"]*)")re")) ? m[1].str() : "";
}

// "sid=1; Path=/" becomes "sid=1"; without a semicolon the whole header is kept.
std::string ServiceTest::CookieOf(const PageReply& page) { return page.setCookie.substr(0, page.setCookie.find(';')); }

std::string ServiceTest::QueryValue(const std::string& url, const std::string& name)
{
    std::smatch m;
    // The leading ? or & keeps "state" from matching the end of a longer parameter name. The name
    // goes into the pattern as it is, so it must hold no regex characters.
    if (!std::regex_search(url, m, std::regex("[?&]" + name + "=([^&]*)")))
        return "";
    std::string value = m[1].str();
    return httplib::detail::decode_url(value, true);
}

PageReply ServiceTest::SubmitSignIn(
    const std::string& authorize, const std::string& name, const std::string& password, const std::string& action)
{
    // The page is fetched first because the post has to return its hidden fields and its cookie
    // together.
    const PageReply page = GetPage(authorize);
    EXPECT_EQ(page.status, 200) << page.body;
    httplib::Params form;
    // Every hidden field of the page, as a browser posts them.
    const std::regex hidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
    // The values come from HTML, where an & is written as &amp;. It is turned back so that
    // addresses are posted as they were given.
    for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), hidden); it != std::sregex_iterator(); ++it)
        form.emplace((*it)[1].str(), std::regex_replace((*it)[2].str(), std::regex("&amp;"), "&"));
    form.emplace("name", name);
    form.emplace("password", password);
    form.emplace("action", action);
    return PostForm("/oauth/authorize", form, CookieOf(page));
}

Session ServiceTest::SignIn(const std::string& name, const std::string& password, const std::string& provider)
{
    // Derived from the name, so it is repeatable. The 64 hex digits fit the 43 to 128 characters
    // PKCE allows.
    const std::string verifier = Crypto::Sha256Hex("verifier of " + name);
    // The port varies with the length of the name: "alice" gives 40005. No listener is needed, as
    // the redirect is only read, but the token request must repeat the same address.
    const std::string redirect = "http://127.0.0.1:" + std::to_string(40000 + name.size()) + "/callback";
    const PageReply done
        = SubmitSignIn(AuthorizePath(redirect, Challenge(verifier), "state-of-" + name, provider), name, password);
    EXPECT_EQ(done.status, 302) << done.body;
    EXPECT_EQ(QueryValue(done.location, "state"), "state-of-" + name);
    httplib::Client client("127.0.0.1", _port);
    const auto token = client.Post("/oauth/token",
        httplib::Params { { "grant_type", "authorization_code" }, { "code", QueryValue(done.location, "code") },
            { "redirect_uri", redirect }, { "client_id", "tumbleshot" }, { "code_verifier", verifier } });
    Session session;
    // The empty session returned here carries no access token, so later PostAs calls go out signed
    // out.
    if (!token) {
        ADD_FAILURE() << "no token reply";
        return session;
    }
    EXPECT_EQ(token->status, 200) << token->body;
    session.reply = Json::parse(token->body, nullptr, false);
    session.access = session.reply.value("access_token", "");
    session.refresh = session.reply.value("refresh_token", "");
    if (session.reply.contains("user"))
        session.userId = session.reply["user"].value("id", "");
    return session;
}

namespace {

// Skips the sign-in pages. The store receives the hash of the access token, while the plain token
// exists just in the returned session, which has no refresh token.
Session Seed(Store& store, const std::string& userId, const std::string& name)
{
    Session s;
    s.userId = userId;
    s.access = Crypto::RandomId(43);
    store.AddAccount(Account { s.userId, name, "salt", "none", {} }, "now");
    store.AddToken(Crypto::Sha256Hex(s.access), s.userId, "access", std::int64_t { 1 } << 40);
    return s;
}

} // namespace

Session ServiceTest::SeedSession(const std::string& userId)
{
    const auto store = Store::Open(_dbUrl);
    return Seed(*store, userId, "seeded-" + userId);
}

std::vector<Session> ServiceTest::SeedSessions(int count)
{
    const auto store = Store::Open(_dbUrl);
    // Sized up front so the threads can fill separate elements without a lock and without the
    // vector moving.
    std::vector<Session> sessions(static_cast<size_t>(count));
    std::vector<std::thread> writers;
    // Several writers at once share the engine's flushes.
    constexpr int kWriters = 8;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // Writer w takes every eighth index: with a count of 20, writer 3 seeds 3, 11 and 19.
            // The index in the name keeps the seeded names of one call distinct.
            for (int i = w; i < count; i += kWriters) {
                sessions[static_cast<size_t>(i)] = Seed(*store, Crypto::RandomId(28), "seeded-" + std::to_string(i));
            }
        });
    // The threads use store and sessions by reference, so they must finish before this method
    // returns.
    for (auto& w : writers)
        w.join();
    return sessions;
}
