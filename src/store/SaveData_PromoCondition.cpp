/*
 * Writes the play count, two flags and two expiry times as typed members and reads them back under
 * the same names. Reading is all or nothing: one missing or mistyped member rejects the whole
 * record.
 */
#include "store/SaveData_PromoCondition.h"

#include "store/RecordReader.h"

NrbfValue SaveData_PromoCondition::ToNrbf(const std::string& library) const
{
    using P = NrbfPrimitive;
    auto object = std::make_shared<NrbfObject>("SaveData_PromoCondition", library);
    object->Add("_playCount", NrbfType::Primitive(P::Int32), _playCount);
    object->Add("_isRated", NrbfType::Primitive(P::Boolean), _isRated);
    object->Add("_isFacebookVisited", NrbfType::Primitive(P::Boolean), _isFacebookVisited);
    object->Add("_expiredTime_RequestRate", NrbfType::Primitive(P::DateTime), _expiredTime_RequestRate);
    object->Add(
        "_expiredTime_RequestFacebookVisit", NrbfType::Primitive(P::DateTime), _expiredTime_RequestFacebookVisit);
    return object;
}

std::shared_ptr<const SaveData> SaveData_PromoCondition::Snapshot() const
{
    // The members are held by value, so the copy constructor gives a record of its own.
    return std::make_shared<SaveData_PromoCondition>(*this);
}

std::optional<SaveData_PromoCondition> SaveData_PromoCondition::FromNrbf(const NrbfValue& value, std::string& error)
{
    RecordReader reader(value, "SaveData_PromoCondition");
    SaveData_PromoCondition record;
    // A failed Get returns a default that replaces the value set at construction, so this
    // half-filled record must not be returned after a failure.
    record._playCount = reader.Get<std::int32_t>("_playCount");
    record._isRated = reader.Get<bool>("_isRated");
    record._isFacebookVisited = reader.Get<bool>("_isFacebookVisited");
    record._expiredTime_RequestRate = reader.Get<NrbfDateTime>("_expiredTime_RequestRate");
    record._expiredTime_RequestFacebookVisit = reader.Get<NrbfDateTime>("_expiredTime_RequestFacebookVisit");
    if (reader.Ok())
        return record;
    error = reader.Error();
    return std::nullopt;
}
