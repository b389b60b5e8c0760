/*
 * Holds the saved state of a game and converts it to and from .NET binary object records. ToNrbf
 * writes the plain fields and wraps the brick and pickup lists as generic .NET lists; FromNrbf
 * reads the same field names back and hands out a status only after ValidationError has accepted
 * it. Both directions use maps keyed by object address, so an item listed twice stays one shared
 * object. UpdateStatus shares the lists of its source, while Snapshot gives the copy lists of its
 * own.
 */
#include "store/GameStatus.h"

#include "store/RecordReader.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr char kListPrefix[] = "System.Collections.Generic.List`1[[";

// Gives the full generic type name, with the item class and its library inside the double
// brackets: "BrickData" in library "Lib" ends in "List`1[[BrickData, Lib]]".
std::string ListClassName(const std::string& itemClass, const std::string& library)
{
    return kListPrefix + itemClass + ", " + library + "]]";
}

bool IsListOf(const NrbfObject& list, const std::string& itemClass)
{
    // The comma after the item class makes the match exact, so a class whose name merely begins
    // with "BrickData" is refused. The library name may be anything but empty: the size test asks
    // for at least one character between this start and the closing brackets.
    const std::string start = kListPrefix + itemClass + ", ";
    const std::string& name = list._className;
    return list._systemClass && name.size() > start.size() + 2 && name.compare(0, start.size(), start) == 0
        && name.compare(name.size() - 2, 2, "]]") == 0;
}

// A generic list as .NET stores it: the item array (its length is the capacity), the count in use
// and a change counter. The counter is written as a list filled by Add() would have it.
template <class T, class Encode>
std::shared_ptr<NrbfObject> ListToNrbf(const std::vector<std::shared_ptr<T>>& items, const std::string& itemClass,
    const std::string& library, std::map<const T*, std::shared_ptr<NrbfObject>>& encoded, Encode encode)
{
    auto array = std::make_shared<NrbfArray>(NrbfType::Class(itemClass, library), std::vector<NrbfValue> {});
    array->_items.reserve(items.size());
    for (const auto& item : items) {
        if (!item) {
            array->_items.emplace_back(NrbfNull {});
            continue;
        }
        // The map entry is created empty on first sight and filled through the reference, so a
        // repeated item adds the same object again instead of a second copy.
        auto& object = encoded[item.get()];
        if (!object)
            object = encode(*item);
        array->_items.emplace_back(object);
    }
    // The array is exactly as long as the list, so capacity, _size and _version agree: three items
    // give an array of three and the value 3 in both counters.
    auto list = std::make_shared<NrbfObject>(ListClassName(itemClass, library), std::string(), true);
    const auto count = static_cast<std::int32_t>(items.size());
    list->Add("_items", NrbfType::Class(itemClass + "[]", library), std::move(array));
    list->Add("_size", NrbfType::Primitive(NrbfPrimitive::Int32), count);
    list->Add("_version", NrbfType::Primitive(NrbfPrimitive::Int32), count);
    return list;
}

// The items are copied into one block that the copied list points into: a few allocations a list,
// not one an item. A field's lists are short, so a repeat is found by a scan.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> CopyList(const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list)
{
    if (!list)
        return nullptr;
    const std::vector<std::shared_ptr<T>>& items = *list;
    auto values = std::make_shared<std::vector<T>>();
    // This reserve is required, not just faster. The copied pointers point into the block, and
    // growing it would move the records and leave those pointers dangling. There are never more
    // distinct items than list entries, so the room suffices.
    values->reserve(items.size());
    auto copy = std::make_shared<std::vector<std::shared_ptr<T>>>();
    copy->reserve(items.size());
    for (auto item = items.begin(); item != items.end(); ++item) {
        // Searches only the entries before this one; a result equal to item means it has not
        // occurred yet. For A, B, A the third entry finds index 0 and reuses the first copied
        // pointer, so the copy has the same sharing as the source.
        const auto first = std::find(items.begin(), item, *item);
        if (!*item) {
            copy->emplace_back();
        } else if (first != item) {
            copy->push_back((*copy)[static_cast<std::size_t>(first - items.begin())]);
        } else {
            values->push_back(**item);
            // This pointer shares ownership of the whole block while pointing at one record, so a
            // single surviving item keeps every record of the list alive.
            copy->emplace_back(values, &values->back());
        }
    }
    return copy;
}

// Reads a list's items in use; the same item object read twice gives the same record.
template <class T, class Decode>
bool ListFromNrbf(const std::shared_ptr<NrbfObject>& list, const std::string& itemClass,
    std::vector<std::shared_ptr<T>>& out, std::map<const NrbfObject*, std::shared_ptr<T>>& decoded, Decode decode,
    std::string& error)
{
    if (!list || !IsListOf(*list, itemClass)) {
        error = "the " + itemClass + " list is missing or of another type";
        return false;
    }
    const auto* items = list->Get<std::shared_ptr<NrbfArray>>("_items");
    const auto* size = list->Get<std::int32_t>("_size");
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number. The array may be longer than _size, since its length is the capacity: with length 4
    // and _size 3, the last slot is never looked at.
    if (!items || !*items || !size || *size < 0 || static_cast<std::size_t>(*size) > (*items)->_items.size()) {
        error = "the " + itemClass + " list has no valid items or size";
        return false;
    }
    out.clear();
    for (std::int32_t i = 0; i < *size; ++i) {
        const auto* object = std::get_if<std::shared_ptr<NrbfObject>>(&(*items)->_items[static_cast<std::size_t>(i)]);
        if (!object || !*object) {
            error = "the " + itemClass + " list holds a null or foreign item";
            return false;
        }
        // A decoded record is remembered under its source object. On a failed decode the function
        // stops at once with the decoder's error, leaving out partly filled, so the caller must
        // discard it.
        auto& record = decoded[object->get()];
        if (!record) {
            record = decode(*object, error);
            if (!record)
                return false;
        }
        out.push_back(record);
    }
    return true;
}

std::shared_ptr<NrbfObject> BrickToNrbf(const BrickData& brick, const std::string& library)
{
    auto object = std::make_shared<NrbfObject>("BrickData", library);
    object->Add("_locationX", NrbfType::Primitive(NrbfPrimitive::Int32), brick._locationX);
    object->Add("_locationY", NrbfType::Primitive(NrbfPrimitive::Int32), brick._locationY);
    object->Add("_hp", NrbfType::Primitive(NrbfPrimitive::Int32), brick._hp);
    return object;
}

std::shared_ptr<NrbfObject> PickUpToNrbf(const PickUpData& pickUp, const std::string& library)
{
    auto object = std::make_shared<NrbfObject>("PickUpData", library);
    object->Add("_locationX", NrbfType::Primitive(NrbfPrimitive::Int32), pickUp._locationX);
    object->Add("_locationY", NrbfType::Primitive(NrbfPrimitive::Int32), pickUp._locationY);
    return object;
}

// Reads every field first and asks the reader once at the end, so the values are used only if all
// reads succeeded. A null result tells ListFromNrbf to stop, with the reason in error.
std::shared_ptr<BrickData> BrickFromNrbf(const std::shared_ptr<NrbfObject>& object, std::string& error)
{
    RecordReader reader(object, "BrickData");
    auto brick = std::make_shared<BrickData>();
    brick->_locationX = reader.Get<std::int32_t>("_locationX");
    brick->_locationY = reader.Get<std::int32_t>("_locationY");
    brick->_hp = reader.Get<std::int32_t>("_hp");
    if (reader.Ok())
        return brick;
    error = reader.Error();
    return nullptr;
}

std::shared_ptr<PickUpData> PickUpFromNrbf(const std::shared_ptr<NrbfObject>& object, std::string& error)
{
    RecordReader reader(object, "PickUpData");
    auto pickUp = std::make_shared<PickUpData>();
    pickUp->_locationX = reader.Get<std::int32_t>("_locationX");
    pickUp->_locationY = reader.Get<std::int32_t>("_locationY");
    if (reader.Ok())
        return pickUp;
    error = reader.Error();
    return nullptr;
}

// The grid has 6 columns (0 to 5) and 9 rows (0 to 8), which makes 54 cells.
bool InCell(std::int32_t column, std::int32_t row) { return column >= 0 && column <= 5 && row >= 0 && row <= 8; }

// Both ends belong to the range, and NaN or an infinity is refused.
bool Within(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

} // namespace

void GameStatus::Reset()
{
    _ballCount = 1;
    _ballPositionX = 0;
    _ballPositionY = 0;
    _shootStarted = false;
    _shootAngle = 0;
    _currentTurn = 0;
    _currentScore = 1;
    // An existing list is emptied in place, which also empties it for any other status that shares
    // it through UpdateStatus. A new list is made only when there is none, so both lists exist
    // afterwards.
    if (_brickData_List)
        _brickData_List->clear();
    else
        _brickData_List = std::make_shared<BrickDataList>();
    if (_pickUpData_List)
        _pickUpData_List->clear();
    else
        _pickUpData_List = std::make_shared<PickUpDataList>();
}

void GameStatus::UpdateStatus(const GameStatus& status)
{
    _ballCount = status._ballCount;
    _ballPositionX = status._ballPositionX;
    _ballPositionY = status._ballPositionY;
    _shootStarted = status._shootStarted;
    _shootAngle = status._shootAngle;
    _currentTurn = status._currentTurn;
    _currentScore = status._currentScore;
    // Only the pointers are copied: later changes to the items or to the list itself show in both
    // statuses.
    _brickData_List = status._brickData_List;
    _pickUpData_List = status._pickUpData_List;
}

// Returns the first broken rule as text, or an empty string if the status is acceptable. The
// limits themselves are allowed values.
std::string GameStatus::ValidationError() const
{
    if (_ballCount < 1 || _ballCount > kMaxBallCount)
        return "ball count " + std::to_string(_ballCount) + " is out of range";
    if (!Within(_ballPositionX, -9, 9) || !Within(_ballPositionY, 0, 18))
        return "the launch point is outside the field";
    if (!Within(_shootAngle, 0, 180))
        return "the shot angle is outside 0..180";
    if (_currentTurn < 0 || _currentTurn > kMaxTurn || _currentScore < 0 || _currentScore > kMaxTurn)
        return "turn or score is out of range";
    // This test has to precede the size checks and loops below, which dereference both lists.
    if (!_brickData_List || !_pickUpData_List)
        return "a list is missing";
    if (_brickData_List->size() > kMaxFieldObjects || _pickUpData_List->size() > kMaxFieldObjects)
        return "more bricks or pickups than the field has cells";
    for (const auto& brick : *_brickData_List) {
        if (!brick || !InCell(brick->_locationX, brick->_locationY))
            return "a brick is outside the grid";
        // A brick needs at least 1 durability, so one recorded with 0 is refused rather than
        // skipped.
        if (brick->_hp < 1 || brick->_hp > kMaxTurn)
            return "a brick's durability is out of range";
    }
    for (const auto& pickUp : *_pickUpData_List)
        if (!pickUp || !InCell(pickUp->_locationX, pickUp->_locationY))
            return "a pickup is outside the grid";
    return {};
}

std::shared_ptr<GameStatus> GameStatus::Snapshot() const
{
    // The copy shares the lists at first; they are replaced at once.
    auto copy = std::make_shared<GameStatus>(*this);
    // Null lists stay null and repeated items stay shared within the copy, but nothing is shared
    // with the source any more, so play can go on while the snapshot is in use.
    copy->_brickData_List = CopyList(_brickData_List);
    copy->_pickUpData_List = CopyList(_pickUpData_List);
    return copy;
}

std::shared_ptr<NrbfObject> GameStatus::ToNrbf(const std::string& library) const
{
    using P = NrbfPrimitive;
    auto object = std::make_shared<NrbfObject>("GameStatus", library);
    object->Add("_ballCount", NrbfType::Primitive(P::Int32), _ballCount);
    object->Add("_ballPositionX", NrbfType::Primitive(P::Single), _ballPositionX);
    object->Add("_ballPositionY", NrbfType::Primitive(P::Single), _ballPositionY);
    object->Add("_shootStarted", NrbfType::Primitive(P::Boolean), _shootStarted);
    object->Add("_shootAngle", NrbfType::Primitive(P::Single), _shootAngle);
    object->Add("_currentTurn", NrbfType::Primitive(P::Int32), _currentTurn);
    object->Add("_currentScore", NrbfType::Primitive(P::Int32), _currentScore);
    object->Add("_isGameOver", NrbfType::Primitive(P::Boolean), _isGameOver);

    // The maps live for this one call and are separate for each item type, as their keys are typed
    // record addresses.
    std::map<const BrickData*, std::shared_ptr<NrbfObject>> bricks;
    std::map<const PickUpData*, std::shared_ptr<NrbfObject>> pickUps;
    const auto encodeBrick = [&](const BrickData& brick) { return BrickToNrbf(brick, library); };
    const auto encodePickUp = [&](const PickUpData& pickUp) { return PickUpToNrbf(pickUp, library); };
    const BrickDataList noBricks;
    const PickUpDataList noPickUps;
    // A null list is written as an empty one, because FromNrbf refuses a status whose list is
    // missing.
    object->Add("_brickData_List", NrbfType::SystemClass(ListClassName("BrickData", library)),
        ListToNrbf(_brickData_List ? *_brickData_List : noBricks, "BrickData", library, bricks, encodeBrick));
    object->Add("_pickUpData_List", NrbfType::SystemClass(ListClassName("PickUpData", library)),
        ListToNrbf(_pickUpData_List ? *_pickUpData_List : noPickUps, "PickUpData", library, pickUps, encodePickUp));
    return object;
}

std::shared_ptr<GameStatus> GameStatus::FromNrbf(const NrbfValue& value, std::string& error)
{
    RecordReader reader(value, "GameStatus");
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = reader.Get<std::int32_t>("_ballCount");
    status->_ballPositionX = reader.Get<float>("_ballPositionX");
    status->_ballPositionY = reader.Get<float>("_ballPositionY");
    status->_shootStarted = reader.Get<bool>("_shootStarted");
    status->_shootAngle = reader.Get<float>("_shootAngle");
    status->_currentTurn = reader.Get<std::int32_t>("_currentTurn");
    status->_currentScore = reader.Get<std::int32_t>("_currentScore");
    status->_isGameOver = reader.Get<bool>("_isGameOver");
    const auto bricks = reader.Get<std::shared_ptr<NrbfObject>>("_brickData_List");
    const auto pickUps = reader.Get<std::shared_ptr<NrbfObject>>("_pickUpData_List");
    // Checked before the lists are decoded, so a missing or mistyped field is reported as such and
    // not as a list error.
    if (!reader.Ok()) {
        error = reader.Error();
        return nullptr;
    }
    std::map<const NrbfObject*, std::shared_ptr<BrickData>> decodedBricks;
    std::map<const NrbfObject*, std::shared_ptr<PickUpData>> decodedPickUps;
    // The items go straight into the lists that a newly made GameStatus must already own. A
    // failure in the brick list skips the pickups, and the half-filled status is dropped on
    // return.
    if (!ListFromNrbf(bricks, "BrickData", *status->_brickData_List, decodedBricks, BrickFromNrbf, error)
        || !ListFromNrbf(pickUps, "PickUpData", *status->_pickUpData_List, decodedPickUps, PickUpFromNrbf, error))
        return nullptr;
    // Validation comes last because it also checks the decoded items. Its empty result clears
    // error on success.
    error = status->ValidationError();
    if (!error.empty())
        return nullptr;
    return status;
}
