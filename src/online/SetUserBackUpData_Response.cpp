/*
 * Writes both members but reads back only `result`, so a message does not survive the round trip.
 */
#include "online/SetUserBackUpData_Response.h"

RecordJson::OrderedJson SetUserBackUpData_Response::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["result"] = result;
    json["message"] = RecordJson::Text(message);
    return json;
}

std::optional<SetUserBackUpData_Response> SetUserBackUpData_Response::FromJson(const RecordJson::Json& json)
{
    if (!json.is_object() || RecordJson::IsUnset(json, "result"))
        return std::nullopt;
    // The IsUnset check above is what allows this access: operator[] on a const object is
    // undefined for a key that is not there.
    const RecordJson::Json& result = json["result"];
    SetUserBackUpData_Response record;
    if (result.is_boolean()) {
        record.result = result.get<bool>();
        return record;
    }
    if (!result.is_string())
        return std::nullopt;
    const std::string text = result.get<std::string>();
    // The match is exact: "TRUE" or "1" gives nothing instead of counting as false.
    if (text != "true" && text != "True" && text != "false" && text != "False")
        return std::nullopt;
    record.result = text == "true" || text == "True";
    return record;
}
