/*
 * Keeps an int spread over slots: even slots add, odd slots subtract, and both reading and
 * changing go through that sum. Slots {5, 2, 4} read 5 - 2 + 4 = 7; setting 10 sends the
 * difference 3 to a random slot, say slot 1, which becomes -1, and 5 + 1 + 4 = 10.
 */
#include "flow/Wrapped_Int.h"

#include "platform/core/Random.h"

namespace {
// Two's-complement wrap-around without signed-overflow UB.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
} // namespace

Wrapped_Int::Wrapped_Int(int slotCount)
    : _dataArray(static_cast<std::size_t>(slotCount > 0 ? slotCount : 1), 0)
{
}

int Wrapped_Int::_Value() const
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < _dataArray.size(); ++i)
        sum += (i % 2 == 0) ? _dataArray[i] : -static_cast<std::int64_t>(_dataArray[i]);
    return Wrap(sum);
}

void Wrapped_Int::_Value(int v) { AddSlotData(Wrap(static_cast<std::int64_t>(v) - _Value()), GetRandomIndex()); }

void Wrapped_Int::Add(int addValue) { AddSlotData(addValue, GetRandomIndex()); }

void Wrapped_Int::AddSlotData(int addValue, int index)
{
    if (index < 0 || index >= static_cast<int>(_dataArray.size()))
        return;
    std::int32_t& slot = _dataArray[static_cast<std::size_t>(index)];
    slot = Wrap(
        index % 2 == 0 ? static_cast<std::int64_t>(slot) + addValue : static_cast<std::int64_t>(slot) - addValue);
}

int Wrapped_Int::GetRandomIndex() const { return Random::Shared().Range(0, static_cast<int>(_dataArray.size())); }

void Wrapped_Int::Reset()
{
    Random fresh = Random::Fresh();
    for (auto& slot : _dataArray)
        slot = fresh.Range(-100, 100);
    // The random fill leaves an arbitrary sum, so this last step corrects one slot until the whole
    // reads 0.
    _Value(0);
}
