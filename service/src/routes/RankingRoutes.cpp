/*
 * Records the start and end of ranked games. Both handlers go through ReadReport, which parses the
 * body, checks the user against the bearer token and stamps the time; only then does the store see
 * the report. For an end, the store's outcome decides the answer.
 */
#include "routes/BearerCheck.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

namespace {

Json Answer(const char* reason, const std::string& message)
{
    return Json { { "reason", reason }, { "message", message } };
}

// Reads the report; answers and returns nothing when the request is unusable.
std::optional<RankingReport> ReadReport(const Request& req, Response& res, RouteContext& context)
{
    // A path that returns nothing has already answered the request, so callers just return.
    const auto body = RouteSupport::ObjectBody(req, res, Answer("failed", "the body is not a JSON object"));
    if (!body)
        return std::nullopt;
    RankingReport report;
    try {
        report.userId = RouteSupport::Text(*body, "token").value_or("");
        report.package = RouteSupport::Text(*body, "package").value_or("");
        // The score is the one field that must be present: Count throws when it is missing, while
        // the texts may be absent.
        report.score = RouteSupport::Count(*body, "score");
        report.platform = RouteSupport::Text(*body, "RunTimePlatform");
        report.appVersion = RouteSupport::Text(*body, "appVersion");
    } catch (const std::invalid_argument& e) {
        // The message names the field, as in "score is not a whole number of at least 0".
        RouteSupport::Reply(res, Answer("failed", e.what()), 400);
        return std::nullopt;
    }
    if (!RouteSupport::IsId(report.userId)) {
        RouteSupport::Reply(res, Answer("failed", "no signed-in user"));
        return std::nullopt;
    }
    if (!BearerCheck::Allows(req, res, context, report.userId))
        return std::nullopt;
    // Week and time come from one reading of the clock; two readings around the turn of a week
    // could disagree.
    const auto now = context.clock.Now();
    report.week = ServiceClock::WeekOf(now);
    report.at = ServiceClock::FormatIso(now);
    return report;
}

} // namespace

void AddRankingRoutes(Router& router, RouteContext& context)
{
    router.Post("/api/v1/ranking/user/start", [&context](const Request& req, Response& res) {
        const auto report = ReadReport(req, res, context);
        if (!report)
            return;
        context.store.AddRankingStart(*report);
        RouteSupport::Reply(res, Answer("success", ""));
    });
    router.Post("/api/v1/ranking/user/end", [&context](const Request& req, Response& res) {
        const auto report = ReadReport(req, res, context);
        if (!report)
            return;
        // The three outcomes get separate reasons, so the game can tell a week that has ended
        // ("expired") from an end without an open start ("failed").
        switch (context.store.AddRankingEnd(*report)) {
        case RankingEndOutcome::Paired:
            return RouteSupport::Reply(res, Answer("success", ""));
        case RankingEndOutcome::StartInEndedWeek:
            return RouteSupport::Reply(res, Answer("expired", "the week of this game has ended"));
        case RankingEndOutcome::NoStart:
            return RouteSupport::Reply(res, Answer("failed", "no open start for this user"));
        }
    });
}
