/*
 * Converts the backup reply to and from JSON, handing the nested record to NewBackUpData.
 */
#include "online/GetUserBackUpData_Response.h"

RecordJson::OrderedJson GetUserBackUpData_Response::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["result"] = result;
    // Without a record the member is still written, as an explicit null.
    json["data"] = data ? data->ToJson() : RecordJson::OrderedJson(nullptr);
    json["message"] = RecordJson::Text(message);
    return json;
}

std::optional<GetUserBackUpData_Response> GetUserBackUpData_Response::FromJson(const RecordJson::Json& json)
{
    GetUserBackUpData_Response record;
    // Reading stops at the first member that fails, and the partly filled local record is dropped,
    // so callers get a whole reply or nothing.
    if (!json.is_object()
        || !(RecordJson::ReadBool(json, "result", record.result) && RecordJson::ReadRecord(json, "data", record.data)
            && RecordJson::ReadText(json, "message", record.message)))
        return std::nullopt;
    return record;
}
