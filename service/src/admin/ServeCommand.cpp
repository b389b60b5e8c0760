/*
 * Runs the service from its command line to its shutdown. Options are read and checked first, then
 * the clock, secret and sign-in providers, so a bad setting ends the run before the database is
 * opened or a port taken. Wrong usage throws UsageError; a failure to get the secret, the
 * providers or the port returns 1. The main thread then serves while a second thread waits for
 * SIGTERM or SIGINT and stops the server, and the two share the flags `signalled` and `ended` to
 * finish in either order.
 */
#include "admin/ServeCommand.h"

#include "admin/ConfigFile.h"
#include "core/ConfigValue.h"
#include "core/MoreGamesSamples.h"
#include "crypto/SecretFile.h"
#include "federation/ProviderOptions.h"
#include "http/FrontOptions.h"
#include "http/HttpService.h"
#include "store/AnalyticsRetention.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr double kDefaultRatePerSecond = 20;

struct ListenAddress {
    std::string host;
    int port = 0;
};

// Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8080" gives host
// "::1" without brackets and port 8080. Port 0 is accepted and leaves the choice to the system.
ListenAddress ParseListen(const std::string& text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw UsageError("--listen wants HOST:PORT");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int port = -1;
    try {
        size_t used = 0;
        port = std::stoi(text.substr(colon + 1), &used);
        // stoi stops at the first character that is no digit: "80x" uses 2 of 3 characters and is
        // refused. When stoi throws, the port stays -1 and fails the range check too.
        if (used != text.size() - colon - 1)
            port = -1;
    } catch (const std::exception&) {
    }
    if (port < 0 || port > 65535)
        throw UsageError("--listen wants a port from 0 to 65535");
    return { host, port };
}

double RatePerSecond(Store& store)
{
    const auto configured = store.Config(ConfigKey::RateLimit);
    if (!configured)
        return kDefaultRatePerSecond;
    if (const auto rate = ConfigValue::RatePerSecond(*configured))
        return *rate;
    // A value stored before admin checked it.
    std::fprintf(stderr, "serve: rate-limit \"%s\" is not a number of at least 0; using %g\n", configured->c_str(),
        kDefaultRatePerSecond);
    return kDefaultRatePerSecond;
}

// Every push stream holds a descriptor; the usual soft limit of 1024 would cap them.
void RaiseDescriptorLimit()
{
    // Raising the soft limit up to the hard one needs no privilege. If it fails, the service goes
    // on with the limit it has.
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The option's whole number, at least 1; `fallback` when it is not given.
int WholeAtLeastOne(const std::optional<std::string>& text, int fallback, const char* option, const char* unit)
{
    if (!text)
        return fallback;
    int value = 0;
    try {
        size_t used = 0;
        value = std::stoi(*text, &used);
        // Text such as "5d" becomes 0 and so fails the check below, as does a number too large for
        // int.
        if (used != text->size())
            value = 0;
    } catch (const std::exception&) {
    }
    if (value < 1)
        throw UsageError(std::string(option) + " wants a whole number of " + unit + " of at least 1");
    return value;
}

} // namespace

int ServeCommand::Run(Arguments args)
{
    // Must come before the other reads, since the file's settings join the words and are then
    // parsed and checked like typed ones.
    if (const auto config = args.Option("--config"))
        args.AddMissing(ConfigFile::Read(*config));
    const ListenAddress listen = ParseListen(args.Option("--listen").value_or("127.0.0.1:0"));
    const std::string dbUrl = args.Option("--db").value_or(Store::DefaultUrl());
    const auto secretFile = args.Option("--secret-file");
    const std::string publicUrl = args.Option("--public-url").value_or("");
    const auto nowText = args.Option("--now");
    const int analyticsDays = WholeAtLeastOne(args.Option("--analytics-days"), 90, "--analytics-days", "days");
    const int accessSeconds
        = WholeAtLeastOne(args.Option("--access-token-seconds"), 3600, "--access-token-seconds", "seconds");
    const bool samples = args.Flag("--sample-more-games");
    const FrontSettings front = FrontOptions::Read(args);
    const Federation::Settings federationSettings = ProviderOptions::Read(args);
    // Rejects leftovers from the settings file as well, such as a misspelt name.
    args.ExpectEnd();

    ServiceClock clock;
    if (nowText) {
        const auto start = ServiceClock::ParseIso(*nowText);
        if (!start)
            throw UsageError("--now wants a UTC time like 2026-12-21T10:00:00Z");
        clock = ServiceClock(*start);
    }
    const auto secret
        = secretFile ? SecretFile::Read(*secretFile) : SecretFile::ReadOrCreate(SecretFile::DefaultPath());
    if (!secret)
        return 1;
    const Federation federation(federationSettings);
    if (!federation.Ready())
        return 1;

    // Signals go to one waiting thread only; the server's workers never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // A new thread inherits the signal mask, so the block has to be in place before any of the
    // server's threads start.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    const auto store = Store::Open(dbUrl);
    std::fprintf(stderr, "store: %s\n", store->Describe().c_str());
    if (samples && MoreGamesSamples::AddOnce(*store))
        std::fprintf(stderr, "store: added two sample entries to MoreGames\n");
    HttpService service(
        *store, clock, { *secret, publicUrl, RatePerSecond(*store), accessSeconds, front, &federation });
    const auto port = service.Bind(listen.host, listen.port);
    if (!port) {
        std::fprintf(stderr, "serve: cannot listen on %s:%d\n", listen.host.c_str(), listen.port);
        return 1;
    }
    const bool v6 = listen.host.find(':') != std::string::npos;
    // Prints the port that Bind returned, which differs from the requested one when that was 0. An
    // IPv6 host gets back the brackets ParseListen removed.
    std::printf("listening http://%s:%d\n", (v6 ? "[" + listen.host + "]" : listen.host).c_str(), *port);
    // Standard output is buffered when it goes to a pipe, and a program waiting for this line
    // would not see it.
    std::fflush(stdout);

    std::atomic<bool> signalled = false;
    std::atomic<bool> ended = false;
    std::thread stopper([&service, &signalled, &ended, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        std::fprintf(stderr, "serve: stopping on signal %d\n", signal);
        // A signal right after the listening line may come before the server runs; a stop
        // then would be lost.
        while (!ended && !service.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        service.Stop();
    });
    const AnalyticsRetention retention(*store, clock, analyticsDays);
    const bool served = service.Run();
    // Set before the wake-up, or the stopper could wait for a server that is no longer going to
    // run.
    ended = true;
    // Wakes the stopper when the server ended on its own.
    if (!signalled)
        pthread_kill(stopper.native_handle(), SIGTERM);
    // The stopper uses `service` and both flags by reference, so it has to finish before they go
    // out of scope.
    stopper.join();
    std::fprintf(stderr, "serve: stopped\n");
    return served ? 0 : 1;
}
