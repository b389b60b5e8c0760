/*
 * Carries the single optional `reason` to and from JSON; an object without it is accepted and
 * leaves it unset.
 */
#include "online/UserPushToken_Response.h"

RecordJson::OrderedJson UserPushToken_Response::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["reason"] = RecordJson::Text(reason);
    return json;
}

std::optional<UserPushToken_Response> UserPushToken_Response::FromJson(const RecordJson::Json& json)
{
    UserPushToken_Response record;
    if (!json.is_object() || !(RecordJson::ReadText(json, "reason", record.reason)))
        return std::nullopt;
    return record;
}
