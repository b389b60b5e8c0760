/*
 * Keeps the four records in static members: Initialize fills them from disk, getters answer from
 * memory, and setters change one value and pass the whole record to Save. A load runs through
 * PathOf, ReadRecordFile and the record's FromNrbf, ending in LoadFailed when there is an error to
 * report. A save finds the file by the record's type and queues a snapshot for SaveWriter.
 * Initialize must come first, since a setter called before it changes memory but writes nothing.
 */
#include "store/UserData.h"

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveWriter.h"

#include <algorithm>

namespace {

// A full field saves in a few kilobytes; anything far larger is not a save file.
constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

} // namespace

void UserData::Initialize()
{
    // A load sees every save asked for before it.
    SaveWriter::Instance().Drain();
    // The names must be in place before the loads below, which find their paths through them.
    // Clearing _unreadable gives each file a new chance when this runs again.
    _fileName_Dic.clear();
    _fileName_Dic.emplace(typeid(SaveData_Progress), "d1");
    _fileName_Dic.emplace(typeid(SaveData_Setting), "d2");
    _fileName_Dic.emplace(typeid(SaveData_PromoCondition), "PromoCondition");
    _fileName_Dic.emplace(typeid(SaveData_GameStatus), "g");
    _unreadable.clear();

    _progress = Load<SaveData_Progress>();
    _setting = LoadSetting();
    _promoCondition = Load<SaveData_PromoCondition>();
    _gameStatus = Load<SaveData_GameStatus>();
}

SaveData_Setting UserData::LoadSetting()
{
    // TryLoad rather than Load, because a default record from Load could not be told from one that
    // was read.
    std::optional<SaveData_Setting> loaded = TryLoad<SaveData_Setting>();
    if (!loaded) {
        SaveData_Setting fresh;
        // Keeps the rule below from applying to this record at the next start: if it is saved with
        // _showContactPoint false, it loads back as false, whereas with this flag false it would
        // be switched on again.
        fresh._showContactPoint_Selected = true;
        return fresh;
    }
    // The contact point stays shown until the player has once closed the settings popup.
    if (!loaded->_showContactPoint_Selected)
        loaded->_showContactPoint = true;
    return *loaded;
}

// Joins directory and file name without adding a separator. The text is built in the shared
// _builder and returned as a copy, so calls must not overlap across threads. An unregistered type
// gives the directory alone.
std::string UserData::PathOf(std::type_index type)
{
    _builder.clear();
    _builder += FN::_SaveDataPath_Internal();
    const auto found = _fileName_Dic.find(type);
    if (found != _fileName_Dic.end())
        _builder += found->second;
    return _builder;
}

std::optional<NrbfValue> UserData::ReadRecordFile(const std::string& path, std::string& error, Failure& failure)
{
    RegularFile::Found found = RegularFile::Load(path, kMaxRecordBytes);
    // For a missing file this is empty, which keeps TryLoad from logging a first start as a
    // failure.
    error = found.reason;
    switch (found.kind) {
    case RegularFile::Found::Kind::Missing:
        failure = Failure::Vanished;
        return std::nullopt;
    case RegularFile::Found::Kind::Unreadable:
        failure = Failure::Unreadable;
        return std::nullopt;
    // `failure` keeps the Damaged that TryLoad set beforehand, as it does for bytes that do not
    // parse and for a record that FromNrbf rejects. A 2 MiB file, over the 1 MiB limit, is
    // therefore treated as damaged.
    case RegularFile::Found::Kind::TooLarge:
        return std::nullopt;
    case RegularFile::Found::Kind::Read:
        break;
    }
    NrbfReadResult read = NrbfReader::Read(found.bytes);
    if (!read.Ok()) {
        error = read._error;
        return std::nullopt;
    }
    return std::move(read._root);
}

void UserData::LoadFailed(std::type_index type, const std::string& path, const std::string& error, Failure failure)
{
    std::string outcome = "; a new record is used";
    // A damaged file that cannot be kept as .bad falls through to the next branch and blocks
    // saving, so the only copy is not overwritten. A vanished file takes neither branch, and later
    // saves may create it.
    if (failure == Failure::Damaged && AtomicFile::KeepAsBad(path))
        outcome += " and the damaged file is kept as " + path + ".bad";
    else if (failure != Failure::Vanished) {
        _unreadable.insert(type);
        outcome += "; the file is left as it is and this record is not saved until a start can read it";
    }
    Log::Warning("UserData.Load() / " + path + ": " + error + outcome);
}

void UserData::Save(const SaveData& data)
{
    // The reference is to a polymorphic base, so typeid gives the actual record class, the same
    // key that Initialize registered.
    const auto found = _fileName_Dic.find(typeid(data));
    if (found == _fileName_Dic.end()) {
        Log::Error("UserData.Save() / no file is registered for this record (UserData.Initialize() not called)");
        return;
    }
    // Skipped without a log line, since LoadFailed has already reported it; the new value lives in
    // memory until the program ends.
    if (_unreadable.contains(typeid(data)))
        return;
    // Only a copy of the record is taken here; the writer thread makes its bytes and writes them.
    SaveWriter::Instance().Save(
        PathOf(typeid(data)),
        [record = data.Snapshot(), library = NrbfWriter::RecordLibrary()](
            std::vector<std::byte>& bytes, std::string& error) {
            // Runs later on the writer thread and uses only the captured snapshot and library
            // name, so the game can go on changing the record meanwhile.
            NrbfWriteResult written = NrbfWriter::Write(record->ToNrbf(library));
            bytes = std::move(written._bytes);
            error = std::move(written._error);
            return error.empty();
        },
        found->second);
}

std::int32_t UserData::_Score_Best() { return _progress._score_Best; }
void UserData::_Score_Best(std::int32_t value)
{
    // Keeps the same lower bound as loading: a value of -5 is stored as 0.
    _progress._score_Best = std::max(value, 0);
    Save(_progress);
}

bool UserData::_IsTutorialCleared() { return _setting._tutorialPlayed; }
void UserData::_IsTutorialCleared(bool value)
{
    _setting._tutorialPlayed = value;
    Save(_setting);
}

bool UserData::_OnSound() { return _setting._onSound; }
void UserData::_OnSound(bool value)
{
    _setting._onSound = value;
    Save(_setting);
}

bool UserData::_ShowRequesetRating() { return _setting._showRequestRating; }
void UserData::_ShowRequesetRating(bool value)
{
    _setting._showRequestRating = value;
    Save(_setting);
}

bool UserData::_ShowContactPoint() { return _setting._showContactPoint; }
void UserData::_ShowContactPoint(bool value)
{
    _setting._showContactPoint = value;
    Save(_setting);
}

bool UserData::_ShowContactPoint_Selected() { return _setting._showContactPoint_Selected; }
void UserData::_ShowContactPoint_Selected(bool value)
{
    // Once this is saved as true, LoadSetting no longer forces _showContactPoint on.
    _setting._showContactPoint_Selected = value;
    Save(_setting);
}

bool UserData::_OnDarkMode() { return _setting._onDarkMode; }
void UserData::_OnDarkMode(bool value)
{
    _setting._onDarkMode = value;
    Save(_setting);
}

std::int32_t UserData::_PlayCount() { return _promoCondition._playCount; }
void UserData::_PlayCount(std::int32_t value)
{
    // Stored as given, with no lower bound here or on load, unlike the best score.
    _promoCondition._playCount = value;
    Save(_promoCondition);
}

bool UserData::_IsRated() { return _promoCondition._isRated; }
void UserData::_IsRated(bool value)
{
    _promoCondition._isRated = value;
    Save(_promoCondition);
}

bool UserData::_IsFacebookVisited() { return _promoCondition._isFacebookVisited; }
void UserData::_IsFacebookVisited(bool value)
{
    _promoCondition._isFacebookVisited = value;
    Save(_promoCondition);
}

NrbfDateTime UserData::_ExpiredTime_RequestRate() { return _promoCondition._expiredTime_RequestRate; }
void UserData::_ExpiredTime_RequestRate(NrbfDateTime value)
{
    _promoCondition._expiredTime_RequestRate = value;
    Save(_promoCondition);
}

NrbfDateTime UserData::_ExpiredTime_RequestFacebookVisit() { return _promoCondition._expiredTime_RequestFacebookVisit; }
void UserData::_ExpiredTime_RequestFacebookVisit(NrbfDateTime value)
{
    _promoCondition._expiredTime_RequestFacebookVisit = value;
    Save(_promoCondition);
}

// Hands out the live object: changes made through it reach the file only when the setter below is
// called again.
std::shared_ptr<GameStatus> UserData::_GameStatus() { return _gameStatus._status; }
void UserData::_GameStatus(std::shared_ptr<GameStatus> value)
{
    // Null is saved too, as a record without a game, so the file remains. Otherwise Save takes a
    // deep copy now, and later changes to the caller's object do not alter this save.
    _gameStatus._status = std::move(value);
    Save(_gameStatus);
}
