/*
 * Wraps the running game, which may be absent, as a one-member record; reading leaves the class
 * and member checks to RecordReader and the contents to GameStatus::FromNrbf.
 */
#include "store/SaveData_GameStatus.h"

#include "store/RecordReader.h"

NrbfValue SaveData_GameStatus::ToNrbf(const std::string& library) const
{
    auto object = std::make_shared<NrbfObject>("SaveData_GameStatus", library);
    NrbfValue status = NrbfNull {};
    if (_status)
        status = _status->ToNrbf(library);
    object->Add("_status", NrbfType::Class("GameStatus", library), std::move(status));
    return object;
}

std::shared_ptr<const SaveData> SaveData_GameStatus::Snapshot() const
{
    // The status is held by pointer, so copying the record alone would leave the writer thread
    // sharing it with the game.
    auto copy = std::make_shared<SaveData_GameStatus>();
    if (_status)
        copy->_status = _status->Snapshot();
    return copy;
}

std::optional<SaveData_GameStatus> SaveData_GameStatus::FromNrbf(const NrbfValue& value, std::string& error)
{
    RecordReader reader(value, "SaveData_GameStatus");
    std::shared_ptr<NrbfObject> status;
    if (!reader.GetObjectOrNull("_status", status)) {
        error = reader.Error();
        return std::nullopt;
    }
    SaveData_GameStatus record;
    // A null member is a valid record without a game; past this point only a status that
    // GameStatus rejects fails the load.
    if (status) {
        record._status = GameStatus::FromNrbf(status, error);
        if (!record._status)
            return std::nullopt;
    }
    return record;
}
