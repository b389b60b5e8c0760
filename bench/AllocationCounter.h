#pragma once

#include <cstddef>
#include <cstdint>

// Heap allocations made by the thread that switched counting on (the replaced global operator new
// of the benchmark binary counts them; other threads are not counted).
class AllocationCounter {
public:
    static void Counting(bool on);
    static std::uint64_t count();
    // Called on every counted allocation, on the allocating thread, before the memory is handed out.
    using Observer = void (*)(std::size_t size);
    static void Observe(Observer observer);
};
