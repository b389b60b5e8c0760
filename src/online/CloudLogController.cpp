/*
 * Joins the parts of an event's name, stamps it with the UTC time and the account id, and writes
 * it as one JSON line to the state folder. With sending on, the event also enters a queue in the
 * shared State(), which one task at a time empties in batches. The file, the queue and the recent
 * list are filled separately, so an event that did not reach the service can still stand in the
 * file.
 */
#include "online/CloudLogController.h"

#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/DateTimeText.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/LineFile.h"

#include <cstdio>
#include <utility>

namespace {

struct EventLog {
    std::string builder;
    std::vector<RecordJson::OrderedJson> queued;
    std::vector<std::string> recent;
    TaskHandle sending;
    bool fileFailed = false; // said once a run
};

// Reset() assigns over this static object and does not replace it, so a reference taken earlier
// still names the live log.
EventLog& State()
{
    static EventLog log;
    return log;
}

std::string IsoUtcNow()
{
    using namespace std::chrono;
    const sys_seconds now = DateTimeText::UtcNow();
    const sys_days day = floor<days>(now);
    const year_month_day date { day };
    const hh_mm_ss<seconds> clock { now - day };
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

bool SendingOn() { return Settings::Get("TUMBLESHOT_ANALYTICS_SEND") != "off"; }

// About 78 bytes an event: some 13,000 events are kept.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

void AppendLine(const std::string& line)
{
    const std::filesystem::path& folder = AppFolders::State();
    if (folder.empty())
        return;
    const std::filesystem::path path = folder / "analytics.jsonl";
    std::string error;
    // Appending is tried for every event, but the exchange lets only the first failure reach the
    // log; the && leaves the flag alone while appends succeed.
    if (!LineFile::Append(path, line, kMaxFileBytes, error) && !std::exchange(State().fileFailed, true))
        Log::Warning("CloudLogController / " + path.string() + " " + error + "; events are not kept in it");
}

FrameTask Thread_Send(AppServiceController& service)
{
    // Events of one frame go together.
    co_await WaitEndOfFrame {};
    EventLog& log = State();
    while (!log.queued.empty()) {
        const size_t count = std::min(log.queued.size(), CloudLogController::kMaxBatch);
        RecordJson::OrderedJson body = { { "events", RecordJson::OrderedJson::array() } };
        for (size_t i = 0; i < count; ++i)
            body["events"].push_back(log.queued[i]);
        // Taken off before the wait, so events recorded meanwhile join the back and the next turn
        // of the loop finds them. 120 queued events go as 50, 50 and 20.
        log.queued.erase(log.queued.begin(), log.queued.begin() + static_cast<std::ptrdiff_t>(count));
        const std::shared_ptr<HttpRequest> request
            = service.Send("Analytics", HttpMethod::Post, "/api/v1/analytics", &body);
        co_await HttpClient::Completion(request);
        service.NoteDone("Analytics", *request);
        // A batch that did not arrive is not sent again: the file keeps every event.
        if (request->IsConnectionError() || request->IsHttpError())
            Log::Error("error => CloudLogController.LogEvent() / " + request->Error());
    }
}

} // namespace

void CloudLogController::LogEvent(std::initializer_list<std::string_view> parts)
{
    if (CloudController::dependencyStatus() != CloudController::kDependencyAvailable) {
        Log::Info("cloud CheckDependencies do not finish");
        return;
    }
    std::string& builder = State().builder;
    builder.clear();
    for (const std::string_view part : parts) {
        // The separator goes in only once something has been written: "stage", "3" and "clear"
        // give "stage_3_clear", and an empty first part leaves no leading "_".
        if (!builder.empty())
            builder.push_back('_');
        builder.append(part);
    }
    Record(builder);
}

void CloudLogController::Record(const std::string& name)
{
    EventLog& log = State();
    RecordJson::OrderedJson event
        = { { "name", name }, { "time", IsoUtcNow() }, { "user", CloudController::GetUserId() } };
    AppendLine(RecordJson::Text(event));
    log.recent.push_back(name);
    if (log.recent.size() > kMaxQueued)
        log.recent.erase(log.recent.begin());
    if (!SendingOn())
        return;
    // A full queue drops the new event from sending only; its line has already gone to
    // AppendLine().
    if (log.queued.size() < kMaxQueued)
        log.queued.push_back(std::move(event));
    Flush();
}

void CloudLogController::Flush()
{
    EventLog& log = State();
    AppServiceController* service = AppServiceController::Instance();
    // A running task needs no second one, as its loop also sends what was queued after it began.
    // Without a service the events stay queued until a later event calls Flush() again.
    if (!service || log.sending.IsRunning())
        return;
    log.sending = Scheduler::Start(*service, Thread_Send(*service));
}

std::vector<std::string> CloudLogController::TakeRecentEvents() { return std::exchange(State().recent, {}); }

const std::vector<std::string>& CloudLogController::RecentEvents() { return State().recent; }

void CloudLogController::Reset()
{
    State().sending.Stop();
    State() = EventLog {};
}
