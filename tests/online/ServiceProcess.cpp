/*
 * Runs the service as a child process for the tests and plays the sign-in client against it. The
 * constructor writes the secret file, spawns the service and takes the address from its first
 * output line; an empty `_url` means that it failed. Spawn and ReadFrom serve both this long-lived
 * child and the short admin commands, which open the same database file. SignIn needs the address,
 * while Admin and Log need just the folder.
 */
#include "ServiceProcess.h"

#include "platform/auth/AuthCrypto.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Every test of the program talks to loopback with the test's secret, never through a proxy.
const bool kEnvironment = [] {
    // This initializer runs before main, so the variables are settled before a test or a child
    // process reads them.
    for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    unsetenv("TUMBLESHOT_SERVICE_URL");
    // The constructor writes the same value to the service's secret file; the two must stay equal.
    setenv("TUMBLESHOT_CLIENT_SECRET", ServiceProcess::kSecret, 1);
    return true;
}();

// Spawns `words` with its standard output on a pipe (the read end goes to `output`) and its
// standard error into `errorFile`.
pid_t Spawn(const std::vector<std::string>& words, int& output, const std::string& errorFile = "/dev/null")
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // Appending keeps earlier log lines when another service starts in the same folder.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> argv;
    // The pointers borrow from `words`, which outlives the spawn call. No PATH search is made, so
    // the first word must be a path to the binary.
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the pipe never reports its end, and reading a finished
    // command would last until the poll times out.
    close(pipeEnds[1]);
    output = pipeEnds[0];
    return pid;
}

// Reads until the end of the pipe, or up to the first line when `oneLine`, for at most 10 s.
std::string ReadFrom(int fd, bool oneLine)
{
    std::string text;
    char buffer[4096];
    pollfd waiting { fd, POLLIN, 0 };
    while (poll(&waiting, 1, 10000) > 0) {
        // A child that exits also wakes poll; read then returns 0 and the loop ends.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (oneLine && text.find('\n') != std::string::npos)
            break;
    }
    return text;
}

} // namespace

ServiceProcess::ServiceProcess(
    std::filesystem::path folder, const std::string& now, const std::vector<std::string>& serveArgs)
    : _folder(std::move(folder))
{
    std::ofstream(_folder / "secret") << kSecret << "\n";
    std::filesystem::permissions(
        _folder / "secret", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Port 0 lets the system pick a free port, so services running side by side don't collide; the
    // real port is known only from the line read below.
    std::vector<std::string> words = { TUMBLESHOT_SERVICE_BINARY, "serve", "--listen", "127.0.0.1:0", "--db",
        "sqlite:" + (_folder / "service.db").string(), "--secret-file", (_folder / "secret").string() };
    if (!now.empty())
        words.insert(words.end(), { "--now", now });
    words.insert(words.end(), serveArgs.begin(), serveArgs.end());
    int output = -1;
    _pid = Spawn(words, output, (_folder / "service.log").string());
    if (_pid <= 0)
        return;
    const std::string line = ReadFrom(output, true);
    close(output);
    const std::string prefix = "listening ";
    if (line.rfind(prefix, 0) == 0)
        _url = line.substr(prefix.size(), line.find('\n') - prefix.size());
}

std::string ServiceProcess::Log() const
{
    std::ifstream in(_folder / "service.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ServiceProcess::~ServiceProcess() { Stop(); }

void ServiceProcess::Stop()
{
    if (_pid <= 0)
        return;
    // Clearing `_pid` first makes a second call, such as the destructor's, return at once instead
    // of signalling a number the system may have reused.
    const pid_t pid = std::exchange(_pid, -1);
    // A clean stop waits for idle keep-alive connections to time out; the test does not.
    kill(pid, SIGTERM);
    int status = 0;
    // 100 tries of 10 ms give the service about a second before SIGKILL; the last waitpid then
    // reaps it.
    for (int tries = 0; tries < 100; ++tries) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

std::optional<std::string> ServiceProcess::Admin(const std::vector<std::string>& words) const
{
    std::vector<std::string> all
        = { TUMBLESHOT_SERVICE_BINARY, "admin", "--db", "sqlite:" + (_folder / "service.db").string(), "--json" };
    all.insert(all.end(), words.begin(), words.end());
    int output = -1;
    const pid_t pid = Spawn(all, output);
    if (pid <= 0)
        return std::nullopt;
    // Read before waiting: a command with more output than the pipe holds would block on writing
    // and never exit.
    std::string text = ReadFrom(output, false);
    close(output);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

std::optional<ServiceProcess::Account> ServiceProcess::SignIn(const std::string& name) const
{
    const std::string redirect = "http://127.0.0.1:9/callback";
    const std::optional<std::string> verifier = AuthCrypto::RandomVerifierText(64);
    if (_url.empty() || !verifier)
        return std::nullopt;
    httplib::Client client(_url);
    // Only the verifier's hash goes out here; the verifier itself follows in the token request,
    // which ties the two together.
    const httplib::Params query { { "response_type", "code" }, { "client_id", "tumbleshot" },
        { "redirect_uri", redirect }, { "code_challenge", AuthCrypto::S256Challenge(*verifier) },
        { "code_challenge_method", "S256" }, { "state", "test-state" }, { "provider", "google.com" } };
    const httplib::Result page = client.Get("/oauth/authorize", query, httplib::Headers {});
    if (!page || page->status != 200)
        return std::nullopt;
    httplib::Params form;
    // The page's hidden fields go back with the form. The pattern needs the attributes in exactly
    // this order.
    static const std::regex kHidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
    for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), kHidden); it != std::sregex_iterator();
         ++it)
        form.emplace((*it)[1].str(), (*it)[2].str());
    form.emplace("name", name);
    form.emplace("password", "e2e-password");
    form.emplace("action", "signin");
    const std::string cookie = page->get_header_value("Set-Cookie");
    // Only the name and value go back: "sid=abc; Path=/" is sent as "sid=abc".
    const httplib::Result posted
        = client.Post("/oauth/authorize", { { "Cookie", cookie.substr(0, cookie.find(';')) } }, form);
    // The client doesn't follow redirects by default, so nothing has to listen at the callback
    // address; the code is read from the Location header.
    if (!posted || posted->status != 302)
        return std::nullopt;
    // In "/callback?code=abc&state=test-state" this captures "abc".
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
    // With exceptions off, malformed JSON gives a discarded value, which is checked next.
    const nlohmann::json reply = nlohmann::json::parse(token->body, nullptr, false);
    if (reply.is_discarded() || !reply.contains("user"))
        return std::nullopt;
    return Account { reply["user"].value("id", ""), reply["user"].value("email", ""), reply.value("access_token", ""),
        reply.value("refresh_token", "") };
}
