#pragma once

#include <optional>
#include <string>

// Whether the internet is reachable. Either forced (the runner's `--network on|off`, tests) or
// measured: a short request to the configured service, whose answer is kept for ten seconds of
// real time and then asked again. A service that stops answering makes the game offline, and
// one that answers again makes it online, without a restart. Main thread only.
class Network {
public:
    static constexpr double kAnswerLifetimeSeconds = 10;
    static constexpr long kProbeTimeoutMilliseconds = 2000;

    static bool IsReachable();
    // Forces the answer; measuring stops.
    static void SetReachable(bool reachable);
    // Measures against `serviceUrl` (an API base address) unless the answer is forced; an empty
    // address is never reachable.
    static void MeasureAgainst(std::string serviceUrl);
    // Back to the start: measured, no address, no answer.
    static void Reset();
    // A forced answer, or a measured one that has come back at least once.
    static bool HasAnswer();
    // Starts a new probe when the answer is older than its lifetime and takes a finished one in.
    // HttpClient::Poll() calls it once per frame.
    static void Refresh();
};
