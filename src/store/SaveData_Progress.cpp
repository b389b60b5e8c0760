/*
 * Turns the best score into a one-member record and back, with RecordReader reporting a missing or
 * mistyped member.
 */
#include "store/SaveData_Progress.h"

#include "store/RecordReader.h"

#include <algorithm>

NrbfValue SaveData_Progress::ToNrbf(const std::string& library) const
{
    auto object = std::make_shared<NrbfObject>("SaveData_Progress", library);
    object->Add("_score_Best", NrbfType::Primitive(NrbfPrimitive::Int32), _score_Best);
    return object;
}

std::shared_ptr<const SaveData> SaveData_Progress::Snapshot() const
{
    return std::make_shared<SaveData_Progress>(*this);
}

std::optional<SaveData_Progress> SaveData_Progress::FromNrbf(const NrbfValue& value, std::string& error)
{
    RecordReader reader(value, "SaveData_Progress");
    SaveData_Progress record;
    // Clamped on input like every best score: no game scores below 0.
    record._score_Best = std::max(reader.Get<std::int32_t>("_score_Best"), 0);
    // A failed read also gives 0, so only Ok() tells it from a stored 0. A stored -5 passes and
    // becomes 0.
    if (reader.Ok())
        return record;
    error = reader.Error();
    return std::nullopt;
}
