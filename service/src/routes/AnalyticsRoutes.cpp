/*
 * Accepts a batch of analytics events as JSON and stores it through one AddAnalytics call.
 * ReadEvents checks the events before the store is touched, and a batch it refuses is answered
 * with 400.
 */
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <regex>

namespace {

// Exactly 500 events are accepted; 501 refuse the whole batch.
constexpr size_t kBatchLimit = 500;

// "2026-12-23T11:59:00.250Z" read as "2026-12-23T11:59:00Z": clients may send fractions of a second.
std::string WholeSeconds(const std::string& time)
{
    // Text that does not match comes back unchanged, which leaves the verdict to ParseIso.
    static const std::regex fraction(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})\.\d{1,9})");
    return std::regex_replace(time, fraction, "$1");
}

// The batch's events; nothing when any of them is malformed, so a batch is stored whole or not at all.
std::optional<std::vector<AnalyticsEvent>> ReadEvents(const Json& body, const std::string& receivedAt)
{
    // An empty array is valid and gives an empty batch, which is not the same as nullopt.
    const auto list = body.find("events");
    if (list == body.end() || !list->is_array() || list->size() > kBatchLimit)
        return std::nullopt;
    std::vector<AnalyticsEvent> events;
    for (const Json& item : *list) {
        if (!item.is_object())
            return std::nullopt;
        AnalyticsEvent e;
        try {
            e.name = RouteSupport::Text(item, "name").value_or("");
            e.time = RouteSupport::Text(item, "time").value_or("");
            e.userId = RouteSupport::Text(item, "user").value_or("");
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
        // The fraction is cut for this check alone; the event keeps its time as sent. A user is
        // optional, but one that is given must be a valid id.
        if (!RouteSupport::IsId(e.name) || e.name.size() > 100 || !ServiceClock::ParseIso(WholeSeconds(e.time))
            || (!e.userId.empty() && !RouteSupport::IsId(e.userId)))
            return std::nullopt;
        e.receivedAt = receivedAt;
        events.push_back(std::move(e));
    }
    return events;
}

} // namespace

void AddAnalyticsRoutes(Router& router, RouteContext& context)
{
    router.Post("/api/v1/analytics", [&context](const Request& req, Response& res) {
        const Json failure { { "result", false } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        if (!body)
            return;
        // The clock is read once, so the events of a batch share one receipt time.
        const auto events = ReadEvents(*body, ServiceClock::FormatIso(context.clock.Now()));
        if (!events)
            return RouteSupport::Reply(res, failure, 400);
        context.store.AddAnalytics(*events);
        RouteSupport::Reply(res, Json { { "result", true } });
    });
}
