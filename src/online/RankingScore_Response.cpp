/*
 * Turns the two optional texts of the reply into a JSON object and back; an unset text is written
 * as null, and an absent or null member reads back as unset, so {} is accepted.
 */
#include "online/RankingScore_Response.h"

RecordJson::OrderedJson RankingScore_Response::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["reason"] = RecordJson::Text(reason);
    json["message"] = RecordJson::Text(message);
    return json;
}

std::optional<RankingScore_Response> RankingScore_Response::FromJson(const RecordJson::Json& json)
{
    RankingScore_Response record;
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "reason", record.reason)
            && RecordJson::ReadText(json, "message", record.message)))
        return std::nullopt;
    return record;
}
