/*
 * Converts a player's backup record to and from JSON, with the date carried as text in
 * DateTimeText's form.
 */
#include "online/NewBackUpData.h"

RecordJson::OrderedJson NewBackUpData::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["BestScore"] = BestScore;
    // A record that was never backed up holds MinValue() and is written as "01/01/0001 00:00:00",
    // not as null.
    json["LastBackupDate"] = DateTimeText::Format(LastBackupDate);
    return json;
}

std::optional<NewBackUpData> NewBackUpData::FromJson(const RecordJson::Json& json)
{
    NewBackUpData record;
    if (!json.is_object()
        || !(RecordJson::ReadInt(json, "BestScore", record.BestScore)
            && RecordJson::ReadDateTime(json, "LastBackupDate", record.LastBackupDate)))
        return std::nullopt;
    return record;
}
