#pragma once

#include <cstdint>

// Heap allocations made by the thread that switched counting on (the replaced global operator new
// of the benchmark binary counts them; other threads are not counted).
class AllocationCounter {
public:
    static void Counting(bool on);
    static std::uint64_t count();
};
