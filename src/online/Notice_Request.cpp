/*
 * Converts the notice request's body to and from JSON, one text member per field. The key strings
 * appear once in each direction and must stay identical in both.
 */
#include "online/Notice_Request.h"

RecordJson::OrderedJson Notice_Request::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["token"] = RecordJson::Text(token);
    json["package"] = RecordJson::Text(package);
    // JSON keys are case-sensitive: this one has a small "t" in "Runtime", while
    // RankingScore_Request writes "RunTimePlatform". The two spellings are not interchangeable.
    json["RuntimePlatform"] = RecordJson::Text(RuntimePlatform);
    json["appVersion"] = RecordJson::Text(appVersion);
    json["lang"] = RecordJson::Text(lang);
    // An unset optional is passed on as it is, so the key is present even when the device gave no
    // value.
    json["adid"] = RecordJson::Text(adid);
    json["device"] = RecordJson::Text(device);
    json["ip"] = RecordJson::Text(ip);
    json["osVersion"] = RecordJson::Text(osVersion);
    return json;
}

std::optional<Notice_Request> Notice_Request::FromJson(const RecordJson::Json& json)
{
    Notice_Request record;
    // The object test comes before any member is looked up, and one failed read discards the
    // fields already filled.
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "token", record.token) && RecordJson::ReadText(json, "package", record.package)
            && RecordJson::ReadText(json, "RuntimePlatform", record.RuntimePlatform)
            && RecordJson::ReadText(json, "appVersion", record.appVersion)
            && RecordJson::ReadText(json, "lang", record.lang) && RecordJson::ReadText(json, "adid", record.adid)
            && RecordJson::ReadText(json, "device", record.device) && RecordJson::ReadText(json, "ip", record.ip)
            && RecordJson::ReadText(json, "osVersion", record.osVersion)))
        return std::nullopt;
    return record;
}
