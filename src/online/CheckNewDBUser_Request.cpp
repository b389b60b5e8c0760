/*
 * Turns the backup-store query into a JSON object and back; AppServiceController fills `token`
 * with the user id.
 */
#include "online/CheckNewDBUser_Request.h"

RecordJson::OrderedJson CheckNewDBUser_Request::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["package"] = RecordJson::Text(package);
    json["token"] = RecordJson::Text(token);
    return json;
}

std::optional<CheckNewDBUser_Request> CheckNewDBUser_Request::FromJson(const RecordJson::Json& json)
{
    CheckNewDBUser_Request record;
    // Reading stops at the first member that fails, and the partly filled record is dropped.
    if (!json.is_object()
        || !(
            RecordJson::ReadText(json, "package", record.package) && RecordJson::ReadText(json, "token", record.token)))
        return std::nullopt;
    return record;
}
