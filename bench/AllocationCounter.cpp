/*
 * Replaces the binary's global operator new and delete so that heap allocations can be counted per
 * thread and shown to an observer. The new forms here go through Allocate, which consults
 * thread-local flags before taking memory from the C library; the deletes give it back with free.
 * Switching counting on or off leaves the count as it is, so a caller measures by the difference
 * between two readings.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local std::uint64_t tCount = 0;
thread_local AllocationCounter::Observer tObserver = nullptr;
thread_local bool tObserving = false;

void* Allocate(std::size_t size, std::size_t alignment)
{
    // What the observer allocates for itself is neither counted nor observed.
    if (tCounting && !tObserving) {
        ++tCount;
        if (tObserver) {
            // Set around the call because an observer that allocates re-enters Allocate, which
            // would otherwise call it again without end.
            tObserving = true;
            tObserver(size);
            tObserving = false;
        }
    }
    // malloc(0) may return null, which the throwing forms would report as out of memory.
    if (size == 0)
        size = 1;
    // aligned_alloc gets a multiple of the alignment: 40 bytes at alignment 32 become (40 + 31) /
    // 32 * 32 = 64. Plain new passes 0 and takes malloc.
    void* p = alignment > alignof(std::max_align_t)
        ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
        : std::malloc(size);
    return p;
}

} // namespace

void AllocationCounter::Counting(bool on) { tCounting = on; }
std::uint64_t AllocationCounter::count() { return tCount; }
void AllocationCounter::Observe(Observer observer) { tObserver = observer; }

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = Allocate(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a)
{
    if (void* p = Allocate(size, static_cast<std::size_t>(a)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    if (void* p = Allocate(size, static_cast<std::size_t>(a)))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
