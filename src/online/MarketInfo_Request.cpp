/*
 * Converts the version check's body, a version wrapped in an "app" object, to and from JSON. The
 * outer type leaves the inner object to MarketInfo_RequestData.
 */
#include "online/MarketInfo_Request.h"

RecordJson::OrderedJson MarketInfo_RequestData::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["version"] = RecordJson::Text(version);
    return json;
}

std::optional<MarketInfo_RequestData> MarketInfo_RequestData::FromJson(const RecordJson::Json& json)
{
    MarketInfo_RequestData record;
    if (!json.is_object() || !(RecordJson::ReadText(json, "version", record.version)))
        return std::nullopt;
    return record;
}

RecordJson::OrderedJson MarketInfo_Request::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    // `app` is a plain member, not an optional, so the object is written even when its version is
    // unset: the shape is {"app": {"version": ...}}.
    json["app"] = app.ToJson();
    return json;
}

std::optional<MarketInfo_Request> MarketInfo_Request::FromJson(const RecordJson::Json& json)
{
    MarketInfo_Request record;
    // A failure inside the nested object fails the whole request.
    if (!json.is_object() || !(RecordJson::ReadRecord(json, "app", record.app)))
        return std::nullopt;
    return record;
}
