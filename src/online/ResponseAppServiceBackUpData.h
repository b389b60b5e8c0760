#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

struct BackupUserData {
    int BestScore = 0;
    std::optional<std::string> ProviderId;
    DateTimeText::Value LastBackupDate = DateTimeText::MinValue();

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<BackupUserData> FromJson(const RecordJson::Json& json);
};

struct BackUpData {
    std::optional<std::string> token;
    std::optional<BackupUserData> user_data;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<BackUpData> FromJson(const RecordJson::Json& json);
};

// The earlier backup store's reply; `result` "success" when a record was found.
struct ResponseAppServiceBackUpData {
    std::optional<std::string> result;
    int code = 0;
    std::optional<std::string> message;
    std::optional<BackUpData> data;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<ResponseAppServiceBackUpData> FromJson(const RecordJson::Json& json);
};
