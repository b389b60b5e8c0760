/*
 * Turns the reply to the user check into JSON and back; AppStart copies earlier data only when
 * `result` is true and `data` is false.
 */
#include "online/CheckNewDBUser_Response.h"

RecordJson::OrderedJson CheckNewDBUser_Response::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["result"] = result;
    json["data"] = data;
    json["message"] = RecordJson::Text(message);
    return json;
}

std::optional<CheckNewDBUser_Response> CheckNewDBUser_Response::FromJson(const RecordJson::Json& json)
{
    CheckNewDBUser_Response record;
    // The object test comes first, so the member readers are not given an array or null.
    if (!json.is_object()
        || !(RecordJson::ReadBool(json, "result", record.result) && RecordJson::ReadBool(json, "data", record.data)
            && RecordJson::ReadText(json, "message", record.message)))
        return std::nullopt;
    return record;
}
