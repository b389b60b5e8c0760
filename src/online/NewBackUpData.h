#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// A player's record in the backup store.
struct NewBackUpData {
    int BestScore = 0;
    DateTimeText::Value LastBackupDate = DateTimeText::MinValue();

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<NewBackUpData> FromJson(const RecordJson::Json& json);
};
