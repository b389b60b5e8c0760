#pragma once

#include <cstdint>
#include <vector>

// An integer kept as the alternating sum of several slots, so that no single slot holds it.
class Wrapped_Int {
public:
    explicit Wrapped_Int(int slotCount);

    int _Value() const;
    void _Value(int v);
    void Add(int addValue);
    void AddSlotData(int addValue, int index);
    int GetRandomIndex() const;
    void Reset();

private:
    // 32-bit slots as stored; sums wrap like the platform's int arithmetic.
    std::vector<std::int32_t> _dataArray;
};
