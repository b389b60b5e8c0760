/*
 * Runs the service binary as a child process and talks to it both ways a test needs: through its
 * admin command line and over HTTP. The constructor writes the secret, starts the service and
 * learns its address from the first line it prints, so SignIn depends on that address. Admin needs
 * only the database file in the folder, which it shares with the running service. Failures come
 * back as an empty address or no value, which the caller has to check.
 */
#include "ServiceProcess.h"

#include "platform/auth/AuthCrypto.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <utility>

#include <chrono>
#include <csignal>
#include <fstream>

namespace {

// Every test of the program talks to loopback with the test's secret, never through a proxy.
const bool kEnvironment = [] {
    for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    // Cleared so that an address from the developer's shell is not picked up; fixtures set it once
    // their own service is listening.
    unsetenv("TUMBLESHOT_SERVICE_URL");
    setenv("TUMBLESHOT_CLIENT_SECRET", ServiceProcess::kSecret, 1);
    return true;
}();

// `words` with its standard output on a pipe and its standard error added to `errorFile`.
ChildProcess Spawn(const std::vector<std::string>& words, const std::string& errorFile = "/dev/null")
{
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::Pipe();
    options.error = ChildProcess::Stream::Append(errorFile);
    return ChildProcess(words, options);
}

} // namespace

ServiceProcess::ServiceProcess(
    std::filesystem::path folder, const std::string& now, const std::vector<std::string>& serveArgs)
    : _folder(std::move(folder))
{
    // The temporary stream closes at the end of this statement, so the secret is on disk before
    // the service starts.
    std::ofstream(_folder / "secret") << kSecret << "\n";
    std::filesystem::permissions(
        _folder / "secret", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Port 0 lets the system pick a free port, so the real address is known only from the
    // service's own output.
    std::vector<std::string> words = { TUMBLESHOT_SERVICE_BINARY, "serve", "--listen", "127.0.0.1:0", "--db",
        "sqlite:" + (_folder / "service.db").string(), "--secret-file", (_folder / "secret").string() };
    if (!now.empty())
        words.insert(words.end(), { "--now", now });
    words.insert(words.end(), serveArgs.begin(), serveArgs.end());
    _process = Spawn(words, (_folder / "service.log").string());
    const std::string line = _process.ReadLine(std::chrono::seconds(10)).value_or("");
    const std::string prefix = "listening ";
    if (line.rfind(prefix, 0) == 0)
        _url = line.substr(prefix.size());
}

std::string ServiceProcess::Log() const
{
    std::ifstream in(_folder / "service.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ServiceProcess::~ServiceProcess() { Stop(); }

void ServiceProcess::Stop()
{
    // A clean stop waits for idle keep-alive connections to time out; the test does not.
    if (_process.Signal(SIGTERM))
        _process.Wait(std::chrono::seconds(1));
    // The address is kept, so clients can still try it after the stop. The destructor calls this
    // again, then on an empty process.
    _process = ChildProcess();
}

std::optional<std::string> ServiceProcess::Admin(const std::vector<std::string>& words) const
{
    std::vector<std::string> all
        = { TUMBLESHOT_SERVICE_BINARY, "admin", "--db", "sqlite:" + (_folder / "service.db").string(), "--json" };
    all.insert(all.end(), words.begin(), words.end());
    ChildProcess admin = Spawn(all);
    if (!admin.started())
        return std::nullopt;
    // Read before waiting: a child blocked on a full pipe would never exit.
    std::string text = admin.ReadAll(std::chrono::seconds(10));
    const ChildProcess::Exit exit = admin.Wait(std::chrono::seconds(10));
    if (!exit.exited || exit.code != 0)
        return std::nullopt;
    return text;
}

std::optional<ServiceProcess::Account> ServiceProcess::SignIn(const std::string& name) const
{
    // Nothing has to listen here, because the code is read from the redirect's header without
    // following it. The exchange below repeats the same address.
    const std::string redirect = "http://127.0.0.1:9/callback";
    // The sign-in page gets only the hash of this verifier; the verifier itself goes with the code
    // exchange.
    const std::optional<std::string> verifier = AuthCrypto::RandomVerifierText(64);
    if (_url.empty() || !verifier)
        return std::nullopt;
    httplib::Client client(_url);
    const httplib::Params query { { "response_type", "code" }, { "client_id", "tumbleshot" },
        { "redirect_uri", redirect }, { "code_challenge", AuthCrypto::S256Challenge(*verifier) },
        { "code_challenge_method", "S256" }, { "state", "test-state" }, { "provider", "google.com" } };
    const httplib::Result page = client.Get("/oauth/authorize", query, httplib::Headers {});
    if (!page || page->status != 200)
        return std::nullopt;
    httplib::Params form;
    // Matches only this exact attribute order. The fields found are posted back with the name and
    // password.
    static const std::regex kHidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
    for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), kHidden); it != std::sregex_iterator();
         ++it)
        form.emplace((*it)[1].str(), (*it)[2].str());
    form.emplace("name", name);
    form.emplace("password", "e2e-password");
    form.emplace("action", "signin");
    // "sid=abc; Path=/" is sent back as "sid=abc".
    const std::string cookie = page->get_header_value("Set-Cookie");
    const httplib::Result posted
        = client.Post("/oauth/authorize", { { "Cookie", cookie.substr(0, cookie.find(';')) } }, form);
    if (!posted || posted->status != 302)
        return std::nullopt;
    // "/callback?code=abc&state=test-state" gives "abc"; the leading ? or & keeps a longer name
    // ending in "code" from matching.
    static const std::regex kCode("[?&]code=([^&]+)");
    std::smatch code;
    const std::string location = posted->get_header_value("Location");
    if (!std::regex_search(location, code, kCode))
        return std::nullopt;
    const httplib::Result token = client.Post("/oauth/token",
        httplib::Params { { "grant_type", "authorization_code" }, { "code", code[1].str() },
            { "redirect_uri", redirect }, { "client_id", "tumbleshot" }, { "code_verifier", *verifier } });
    if (!token || token->status != 200)
        return std::nullopt;
    // With exceptions off, a malformed body gives a discarded value, checked next.
    const nlohmann::json reply = nlohmann::json::parse(token->body, nullptr, false);
    if (reply.is_discarded() || !reply.contains("user"))
        return std::nullopt;
    // A field absent from the reply becomes an empty string, so an account can come back without a
    // token.
    return Account { reply["user"].value("id", ""), reply["user"].value("email", ""), reply.value("access_token", ""),
        reply.value("refresh_token", "") };
}
