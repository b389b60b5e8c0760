#include "platform/tasks/FramePool.h"

#include <array>
#include <new>

namespace {

// Block sizes and the blocks reserved for each (312 KiB in all). The game's frames are 100 to 720
// bytes; a volley of the most ball objects (356) runs a flight and a gathering of about 200 bytes
// each per object at once, beside a few dozen tasks of the field, the popups and the screens.
constexpr std::size_t kClasses = 4;
constexpr std::array<std::size_t, kClasses> kBlockSize { 128, 256, 512, 1024 };
constexpr std::array<std::size_t, kClasses> kReserve { 64, 1024, 64, 16 };
// Every block size is a multiple of the heap's alignment, so blocks cut from a reserve stay aligned.
static_assert(kBlockSize[0] % alignof(std::max_align_t) == 0);

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so that frames destroyed late at exit still find their lists.
struct SizeClass {
    FreeBlock* free;
    std::byte* reserve; // the reserve's next untouched block
    std::byte* reserveEnd;
    bool reserved;
};

struct Pool {
    std::array<SizeClass, kClasses> classes;
    std::size_t growth;
    std::size_t inUse;
};
Pool gPool {};

std::size_t ClassOf(std::size_t size)
{
    for (std::size_t c = 0; c < kClasses; ++c)
        if (size <= kBlockSize[c])
            return c;
    return kClasses;
}

} // namespace

void* FramePool::Allocate(std::size_t size)
{
    const std::size_t c = ClassOf(size);
    ++gPool.inUse;
    if (c == kClasses) {
        ++gPool.growth;
        return ::operator new(size);
    }
    SizeClass& sc = gPool.classes[c];
    if (FreeBlock* block = sc.free) {
        sc.free = block->next;
        return block;
    }
    if (!sc.reserved) {
        sc.reserved = true;
        sc.reserve = static_cast<std::byte*>(::operator new(kBlockSize[c] * kReserve[c]));
        sc.reserveEnd = sc.reserve + kBlockSize[c] * kReserve[c];
    }
    if (sc.reserve != sc.reserveEnd) {
        void* block = sc.reserve;
        sc.reserve += kBlockSize[c];
        return block;
    }
    ++gPool.growth;
    return ::operator new(kBlockSize[c]);
}

void FramePool::Free(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    --gPool.inUse;
    const std::size_t c = ClassOf(size);
    if (c == kClasses) {
        // The unsized form: clang 14 declares the sized one only with -fsized-deallocation.
        ::operator delete(block);
        return;
    }
    SizeClass& sc = gPool.classes[c];
    sc.free = new (block) FreeBlock { sc.free };
}

std::size_t FramePool::Reserve()
{
    std::size_t blocks = 0;
    for (std::size_t count : kReserve)
        blocks += count;
    return blocks;
}

std::size_t FramePool::ReserveFor(std::size_t size)
{
    const std::size_t c = ClassOf(size);
    return c == kClasses ? 0 : kReserve[c];
}

std::size_t FramePool::Growth() { return gPool.growth; }

std::size_t FramePool::InUse() { return gPool.inUse; }
