/*
 * Converts the backup reply between JSON and three nested records: the envelope holds an optional
 * data record, which holds an optional user record. A failure at any depth travels back up, so one
 * member of the wrong type makes the whole reply unreadable. Writing gives null for a nested
 * record that is not set.
 */
#include "online/ResponseAppServiceBackUpData.h"

RecordJson::OrderedJson BackupUserData::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["BestScore"] = BestScore;
    json["ProviderId"] = RecordJson::Text(ProviderId);
    json["LastBackupDate"] = DateTimeText::Format(LastBackupDate);
    return json;
}

std::optional<BackupUserData> BackupUserData::FromJson(const RecordJson::Json& json)
{
    // The defaults matter: {} is accepted and gives score 0, no provider and the smallest
    // date-time.
    BackupUserData record;
    if (!json.is_object()
        || !(RecordJson::ReadInt(json, "BestScore", record.BestScore)
            && RecordJson::ReadText(json, "ProviderId", record.ProviderId)
            && RecordJson::ReadDateTime(json, "LastBackupDate", record.LastBackupDate)))
        return std::nullopt;
    return record;
}

RecordJson::OrderedJson BackUpData::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["token"] = RecordJson::Text(token);
    json["user_data"] = user_data ? user_data->ToJson() : RecordJson::OrderedJson(nullptr);
    return json;
}

std::optional<BackUpData> BackUpData::FromJson(const RecordJson::Json& json)
{
    // A null user_data succeeds and stays unset, while {"BestScore": "5"} inside it fails this
    // record as well.
    BackUpData record;
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "token", record.token)
            && RecordJson::ReadRecord(json, "user_data", record.user_data)))
        return std::nullopt;
    return record;
}

RecordJson::OrderedJson ResponseAppServiceBackUpData::ToJson() const { return RecordJson::EnvelopeToJson(*this); }

std::optional<ResponseAppServiceBackUpData> ResponseAppServiceBackUpData::FromJson(const RecordJson::Json& json)
{
    return RecordJson::EnvelopeFromJson<ResponseAppServiceBackUpData>(json);
}
