/*
 * Answers whether the service can be reached, from a forced value or from a periodic request to
 * its health address. Refresh, called by HttpClient::Poll, starts a probe when the answer is
 * missing or old and collects it on a later call; readers just look at the stored answer.
 */
#include "platform/net/Network.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"

#include <memory>

namespace {

struct Reachability {
    std::optional<bool> forced;
    std::string serviceUrl;
    std::optional<bool> answer;
    double answeredAt = 0; // real seconds
    std::shared_ptr<HttpRequest> probe;
};

Reachability& State()
{
    static Reachability state;
    return state;
}

// Any HTTP reply, an error status included, shows that the service is there.
void TakeProbeAnswer(Reachability& state)
{
    // A failed request has status 0, so a refused connection counts as unreachable while a 503
    // counts as reachable.
    const bool reachable = state.probe->StatusCode() > 0;
    // An empty answer differs from both true and false, so the first result is logged too; after
    // that only changes are.
    if (state.answer != reachable)
        Log::Info(std::string("Network / the app service is ") + (reachable ? "reachable" : "not reachable"));
    state.answer = reachable;
    state.answeredAt = Time::realtimeSinceStartup();
    state.probe.reset();
}

} // namespace

bool Network::IsReachable()
{
    const Reachability& state = State();
    if (state.forced)
        return *state.forced;
    return state.answer.value_or(false);
}

void Network::SetReachable(bool reachable)
{
    Reachability& state = State();
    state.forced = reachable;
    // Dropping the probe ends its transfer, so a late reply cannot touch the state.
    state.probe.reset();
}

void Network::MeasureAgainst(std::string serviceUrl)
{
    Reachability& state = State();
    if (state.serviceUrl == serviceUrl)
        return;
    state.serviceUrl = std::move(serviceUrl);
    // An answer about the old address says nothing about the new one; IsReachable gives false
    // until the first probe ends.
    state.answer.reset();
    state.probe.reset();
    Refresh();
}

void Network::Reset() { State() = Reachability {}; }

bool Network::HasAnswer()
{
    const Reachability& state = State();
    // Without an address the answer is settled as false, so there is nothing to wait for.
    return state.forced || state.answer || state.serviceUrl.empty();
}

void Network::Refresh()
{
    Reachability& state = State();
    if (state.forced)
        return;
    if (state.serviceUrl.empty()) {
        state.answer = false;
        return;
    }
    if (state.probe) {
        if (state.probe->IsDone())
            TakeProbeAnswer(state);
        // One probe runs at a time, and the previous answer stays in force until it ends.
        return;
    }
    const bool stale = !state.answer || Time::realtimeSinceStartup() - state.answeredAt >= kAnswerLifetimeSeconds;
    if (!stale)
        return;
    state.probe = HttpClient::Get(state.serviceUrl + "/health", {}, kProbeTimeoutMilliseconds);
    // A request that could not start is already done, so its answer is taken now.
    if (state.probe->IsDone())
        TakeProbeAnswer(state);
}
