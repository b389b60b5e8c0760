/*
 * Converts the ranking report's body to and from JSON, using the same keys in both directions.
 */
#include "online/RankingScore_Request.h"

RecordJson::OrderedJson RankingScore_Request::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["token"] = RecordJson::Text(token);
    json["package"] = RecordJson::Text(package);
    // The score is a plain int, so an unset one is sent as 0, indistinguishable from a real zero.
    json["score"] = score;
    json["RunTimePlatform"] = RecordJson::Text(RunTimePlatform);
    json["appVersion"] = RecordJson::Text(appVersion);
    return json;
}

std::optional<RankingScore_Request> RankingScore_Request::FromJson(const RecordJson::Json& json)
{
    RankingScore_Request record;
    // A wrongly typed score refuses the whole report instead of leaving the default 0 in place.
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "token", record.token) && RecordJson::ReadText(json, "package", record.package)
            && RecordJson::ReadInt(json, "score", record.score)
            && RecordJson::ReadText(json, "RunTimePlatform", record.RunTimePlatform)
            && RecordJson::ReadText(json, "appVersion", record.appVersion)))
        return std::nullopt;
    return record;
}
