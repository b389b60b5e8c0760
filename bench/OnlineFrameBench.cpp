// Headless frame times while the app service misbehaves: the runner's session pointed at a
// loopback server that answers (the reference), never answers, sends 10 MB, or fails with an
// HTTP 500. A headless frame waits up to 1 s for each request in flight, once, so the frames
// after the start show whether a broken reply costs anything later.
//
//     bench_online --mode answering|silent|huge|error [--frames N]
//
// Prints one JSON object: the time of the first 60 frames and the median, p99 and worst frame
// of the rest, in milliseconds of wall time.
#include "BenchSetup.h"
#include "GameSession.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStartFrames = 60;

struct Misbehaving {
    std::string mode;
    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;

    void Version(httplib::Response& response)
    {
        if (mode == "silent") {
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return stopping; });
        } else if (mode == "huge") {
            response.set_content("{\"data\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}", "application/json");
        } else if (mode == "error") {
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain");
        } else {
            response.set_content(R"({"data":{"app":{"update":false,"force":false}}})", "application/json");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    Misbehaving service;
    service.mode = "answering";
    int frames = 1200;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mode") == 0)
            service.mode = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(kStartFrames + 1, std::atoi(argv[++i]));
    }

    httplib::Server server;
    server.Get("/health",
        [](const httplib::Request&, httplib::Response& response) { response.set_content("{}", "application/json"); });
    server.Post("/api/v1/version",
        [&service](const httplib::Request&, httplib::Response& response) { service.Version(response); });
    server.Post("/api/v1/ranking/user/main", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"reason":"popup","popup":[]})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);

    AppOptions options;
    options.headless = true;
    options.screenWidth = 1080;
    options.screenHeight = 1920;
    options.dataDir = BenchSetup::TempDir("tumbleshot-bench-online").string();
    options.service = "http://127.0.0.1:" + std::to_string(port);
    GameSession session(options);

    using Clock = std::chrono::steady_clock;
    std::vector<double> later;
    double start = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const auto before = Clock::now();
        session.RunFrame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (frame < kStartFrames)
            start += ms;
        else
            later.push_back(ms);
    }
    std::printf("{\"mode\":\"%s\",\"start_60_frames_ms\":%.2f,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"max_ms\":%.3f,"
                "\"frames\":%d}\n",
        service.mode.c_str(), start, BenchSetup::Median(later), BenchSetup::Percentile(later, 0.99),
        BenchSetup::Percentile(later, 1.0), frames);
    std::fflush(stdout);
    {
        std::lock_guard lock(service.mutex);
        service.stopping = true;
    }
    service.released.notify_all();
    // The silent handler's connection is still held by the game: no tear-down to wait for.
    _exit(0);
}
