/*
 * Gets the remote values from a fresh cache file or, failing that, from the service, and applies
 * them to the data the getter returns. Both ways report to
 * CloudController::RemoteConfigFetchComplete, so they give one kind of result; from the cache it
 * comes before Fetch() returns, from the service once the request has ended. Complete() logs and
 * applies a finished fetch, and a failed one leaves the earlier data in place.
 */
#include "online/CloudRemoteConfig.h"

#include "online/AppServiceController.h"
#include "online/DateTimeText.h"
#include "online/RecordJson.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace {

constexpr std::size_t kMaxCacheBytes = 256 * 1024;

// Empty when there is no cache folder; reading and writing are then both skipped.
std::filesystem::path RemoteConfigCachePath()
{
    const std::filesystem::path& folder = AppFolders::Cache();
    return folder.empty() ? std::filesystem::path() : folder / "remote-config.json";
}

RemoteConfigData::Values ValuesOf(const RecordJson::Json& json)
{
    RemoteConfigData::Values values;
    if (!json.is_object())
        return values;
    // Values that are not strings are left out: { "a": "1", "b": 2 } gives only a.
    for (const auto& [key, value] : json.items())
        if (value.is_string())
            values[key] = value.get<std::string>();
    return values;
}

long long NowSeconds() { return DateTimeText::UtcNow().time_since_epoch().count(); }

std::optional<RemoteConfigData::Values> CachedValues()
{
    const std::filesystem::path path = RemoteConfigCachePath();
    if (path.empty())
        return std::nullopt;
    const std::optional<std::vector<std::byte>> bytes = AtomicFile::Read(path, kMaxCacheBytes);
    if (!bytes)
        return std::nullopt;
    const std::optional<RecordJson::Json> json
        = RecordJson::Parse(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!json || !json->is_object() || !json->contains("fetched") || !(*json)["fetched"].is_number_integer()
        || !json->contains("values")) {
        Log::Warning("CloudController.InitRemoteConfig() / the cached values cannot be read");
        return std::nullopt;
    }
    const long long age = NowSeconds() - (*json)["fetched"].get<long long>();
    // Good for 43200 seconds: an age of 43199 is used, 43200 is not. A negative age means the
    // clock now reads earlier than at the fetch, so the cache cannot be dated.
    if (age < 0 || age >= CloudController::kRemoteConfigCacheSeconds)
        return std::nullopt;
    return ValuesOf((*json)["values"]);
}

} // namespace

void CloudRemoteConfig::Fetch()
{
    if (std::optional<RemoteConfigData::Values> cached = CachedValues()) {
        CloudController::RemoteConfigFetchComplete({ true, std::move(*cached) });
        return;
    }
    AppServiceController* service = AppServiceController::Instance();
    if (!service)
        return;
    // An earlier fetch still running is dropped, so its late reply cannot be applied over the
    // newer one.
    _fetch.Stop();
    _fetch = Scheduler::Start(*service, Thread_Fetch(*service));
}

void CloudRemoteConfig::Complete(const CloudController::RemoteConfigFetch& fetch)
{
    if (!fetch.completed) {
        Log::Error("error => CloudController.RemoteConfigFetchComplete() / the fetch failed");
        return;
    }
    for (const auto& [key, value] : fetch.values)
        Log::Info("CloudController.RemoteConfigFetchComplete() / " + key + " : " + value);
    RemoteConfigData::Apply(fetch.values, _data);
}

FrameTask CloudRemoteConfig::Thread_Fetch(AppServiceController& service)
{
    const std::shared_ptr<HttpRequest> request
        = service.Send("RemoteConfig", HttpMethod::Get, "/api/v1/config", nullptr);
    co_await HttpClient::Completion(request);
    service.NoteDone("RemoteConfig", *request);
    CloudController::RemoteConfigFetch fetch;
    const std::optional<RecordJson::Json> json
        = request->IsConnectionError() || request->IsHttpError() || request->IsCutOff()
        ? std::nullopt
        : RecordJson::Parse(request->Body());
    if (json && json->is_object() && json->contains("values") && (*json)["values"].is_object()) {
        fetch.completed = true;
        fetch.values = ValuesOf((*json)["values"]);
        // The cache is written only after a reply that held a "values" object, so a failed fetch
        // leaves the last good file and its time untouched.
        const std::filesystem::path path = RemoteConfigCachePath();
        if (!path.empty())
            AtomicFile::Write(
                path, RecordJson::Json { { "fetched", NowSeconds() }, { "values", fetch.values } }.dump());
    }
    // Reported on failure too, with completed still false and no values.
    CloudController::RemoteConfigFetchComplete(fetch);
}
