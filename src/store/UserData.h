#pragma once

#include "platform/nrbf/NrbfDateTime.h"
#include "platform/nrbf/NrbfValue.h"
#include "store/GameStatus.h"
#include "store/SaveData_GameStatus.h"
#include "store/SaveData_Progress.h"
#include "store/SaveData_PromoCondition.h"
#include "store/SaveData_Setting.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>

// The on-device store: one record per kind, loaded once at start-up, each written through to its
// file in FN::_SaveDataPath_Internal() whenever one of its values is set. A missing file gives a
// new record. A damaged or implausible one gives a new record and one log line, and is kept as
// NAME.bad before the next save replaces it. One that cannot be read (a link, a pipe, a folder,
// no permission) gives a new record and one log line, and is never replaced in this run.
class UserData {
public:
    // After FN::Initialize(): registers the file names and loads the four records.
    static void Initialize();

    template <class T> static T Load() { return TryLoad<T>().value_or(T {}); }
    static SaveData_Setting LoadSetting();
    // Hands a copy of the record to SaveWriter, which makes its bytes and replaces the file
    // atomically; a failure is logged with the file's tag and the old file kept. Skipped for a
    // record whose file could not be read at start-up.
    static void Save(const SaveData& data);

    static std::int32_t _Score_Best();
    static void _Score_Best(std::int32_t value);
    static bool _IsTutorialCleared();
    static void _IsTutorialCleared(bool value);
    static bool _OnSound();
    static void _OnSound(bool value);
    static bool _ShowRequesetRating();
    static void _ShowRequesetRating(bool value);
    static bool _ShowContactPoint();
    static void _ShowContactPoint(bool value);
    static bool _ShowContactPoint_Selected();
    static void _ShowContactPoint_Selected(bool value);
    static bool _OnDarkMode();
    static void _OnDarkMode(bool value);
    static std::int32_t _PlayCount();
    static void _PlayCount(std::int32_t value);
    static bool _IsRated();
    static void _IsRated(bool value);
    static bool _IsFacebookVisited();
    static void _IsFacebookVisited(bool value);
    static NrbfDateTime _ExpiredTime_RequestRate();
    static void _ExpiredTime_RequestRate(NrbfDateTime value);
    static NrbfDateTime _ExpiredTime_RequestFacebookVisit();
    static void _ExpiredTime_RequestFacebookVisit(NrbfDateTime value);
    // The saved game; null for none. The store keeps the caller's object, not a copy.
    static std::shared_ptr<GameStatus> _GameStatus();
    static void _GameStatus(std::shared_ptr<GameStatus> value);

private:
    // What stands at a record's path when it gives no record.
    enum class Failure { Vanished, Unreadable, Damaged };

    // The record, or nothing when its file is missing or fails to load (logged).
    template <class T> static std::optional<T> TryLoad()
    {
        const std::string path = PathOf(typeid(T));
        std::string error;
        Failure failure = Failure::Damaged;
        const std::optional<NrbfValue> root = ReadRecordFile(path, error, failure);
        std::optional<T> record;
        if (root)
            record = T::FromNrbf(*root, error);
        if (!record && !error.empty())
            LoadFailed(typeid(T), path, error, failure);
        return record;
    }

    static std::string PathOf(std::type_index type);
    // The file's object graph; nothing with an empty `error` when there is no file.
    static std::optional<NrbfValue> ReadRecordFile(const std::string& path, std::string& error, Failure& failure);
    static void LoadFailed(std::type_index type, const std::string& path, const std::string& error, Failure failure);

    inline static SaveData_Progress _progress;
    inline static SaveData_Setting _setting;
    inline static SaveData_PromoCondition _promoCondition;
    inline static SaveData_GameStatus _gameStatus;
    inline static std::map<std::type_index, std::string> _fileName_Dic;
    // Records whose file exists but could not be read: their saves are skipped.
    inline static std::set<std::type_index> _unreadable;
    // Reused for every path.
    inline static std::string _builder;
};
