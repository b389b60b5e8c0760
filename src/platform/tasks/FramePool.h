#pragma once

#include <cstddef>

// Where the coroutine frames of frame tasks live: free lists by size class, so that a volley,
// which starts a few tasks per ball, does not go to the heap in play. Each class holds a stated
// reserve of blocks, taken from the heap in one piece the first time the class is used; past the
// reserve a block comes from the heap and is counted as growth. Blocks are kept for the life of the
// process. Frame tasks are made and destroyed on the thread that runs the game only.
class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;

    // Blocks of all classes that the reserve holds.
    static std::size_t Reserve();
    // Blocks reserved for frames of `size` bytes; 0 past the largest class.
    static std::size_t ReserveFor(std::size_t size);
    // Blocks taken from the heap past the reserve, frames larger than the largest class included.
    static std::size_t Growth();
    // Frames handed out and not yet given back.
    static std::size_t InUse();
};
