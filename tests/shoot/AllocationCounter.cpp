/*
 * Replaces the global operator new and delete with malloc and free, tallying requests in file-wide
 * state while a counter lives. Constructing one restarts the tally at zero; destroying one stops
 * it.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

bool gCounting = false;
int gCount = 0;

} // namespace

AllocationCounter::AllocationCounter()
{
    gCount = 0;
    gCounting = true;
}

AllocationCounter::~AllocationCounter() { gCounting = false; }

int AllocationCounter::Count() const { return gCount; }

void* operator new(std::size_t size)
{
    if (gCounting)
        ++gCount;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
