#include "store/SaveData_Progress.h"

#include "store/RecordReader.h"

NrbfValue SaveData_Progress::ToNrbf(const std::string& library) const
{
    auto object = std::make_shared<NrbfObject>("SaveData_Progress", library);
    object->Add("_score_Best", NrbfType::Primitive(NrbfPrimitive::Int32), _score_Best);
    return object;
}

std::optional<SaveData_Progress> SaveData_Progress::FromNrbf(const NrbfValue& value, std::string& error)
{
    RecordReader reader(value, "SaveData_Progress");
    SaveData_Progress record;
    record._score_Best = reader.Get<std::int32_t>("_score_Best");
    if (reader.Ok())
        return record;
    error = reader.Error();
    return std::nullopt;
}
