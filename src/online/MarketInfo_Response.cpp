/*
 * Converts the version check's reply to and from JSON in three layers: an envelope with the result
 * and code, a "data" object holding "app", and the app details themselves. Each layer handles its
 * own members and passes the inner object on, so the update flag sits at data.app.update. A
 * reading error in an inner layer makes the outer ones return nothing.
 */
#include "online/MarketInfo_Response.h"

RecordJson::OrderedJson MarketInfo_ResponseData::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["package"] = RecordJson::Text(package);
    json["version"] = RecordJson::Text(version);
    json["update"] = update;
    json["force"] = force;
    json["decrypt_key"] = RecordJson::Text(decrypt_key);
    return json;
}

std::optional<MarketInfo_ResponseData> MarketInfo_ResponseData::FromJson(const RecordJson::Json& json)
{
    MarketInfo_ResponseData record;
    // Both flags start as false in the local record, which is returned only once all five reads
    // have succeeded.
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "package", record.package)
            && RecordJson::ReadText(json, "version", record.version)
            && RecordJson::ReadBool(json, "update", record.update) && RecordJson::ReadBool(json, "force", record.force)
            && RecordJson::ReadText(json, "decrypt_key", record.decrypt_key)))
        return std::nullopt;
    return record;
}

RecordJson::OrderedJson MarketInfo_ResponseApp::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    // An unset `app` becomes null inside the object, which differs from an unset `data` one layer
    // further out.
    json["app"] = app ? app->ToJson() : RecordJson::OrderedJson(nullptr);
    return json;
}

std::optional<MarketInfo_ResponseApp> MarketInfo_ResponseApp::FromJson(const RecordJson::Json& json)
{
    MarketInfo_ResponseApp record;
    if (!json.is_object() || !(RecordJson::ReadRecord(json, "app", record.app)))
        return std::nullopt;
    return record;
}

// The envelope helpers are templates that work on this type's own members, so renaming one of them
// here also affects the helpers.
RecordJson::OrderedJson MarketInfo_Response::ToJson() const { return RecordJson::EnvelopeToJson(*this); }

std::optional<MarketInfo_Response> MarketInfo_Response::FromJson(const RecordJson::Json& json)
{
    return RecordJson::EnvelopeFromJson<MarketInfo_Response>(json);
}
