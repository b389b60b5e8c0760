/*
 * Converts the push-token registration's body to and from JSON; the texts are written in the order
 * token, package, push_token, null when unset, and an object that lacks some of them is still
 * read.
 */
#include "online/UserPushToken_Request.h"

RecordJson::OrderedJson UserPushToken_Request::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["token"] = RecordJson::Text(token);
    json["package"] = RecordJson::Text(package);
    json["push_token"] = RecordJson::Text(push_token);
    return json;
}

std::optional<UserPushToken_Request> UserPushToken_Request::FromJson(const RecordJson::Json& json)
{
    UserPushToken_Request record;
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "token", record.token) && RecordJson::ReadText(json, "package", record.package)
            && RecordJson::ReadText(json, "push_token", record.push_token)))
        return std::nullopt;
    return record;
}
