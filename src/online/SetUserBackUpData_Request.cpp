/*
 * Converts the request to and from JSON. user_data is held by value, so it is written through its
 * own ToJson even when nothing was filled in, and an absent or null one reads as the default
 * record.
 */
#include "online/SetUserBackUpData_Request.h"

RecordJson::OrderedJson SetUserBackUpData_Request::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["package"] = RecordJson::Text(package);
    json["token"] = RecordJson::Text(token);
    json["user_data"] = user_data.ToJson();
    return json;
}

std::optional<SetUserBackUpData_Request> SetUserBackUpData_Request::FromJson(const RecordJson::Json& json)
{
    SetUserBackUpData_Request record;
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "package", record.package) && RecordJson::ReadText(json, "token", record.token)
            && RecordJson::ReadRecord(json, "user_data", record.user_data)))
        return std::nullopt;
    return record;
}
