#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A 64-bit hash of everything a frame is asked to draw, in order: two frames with the same
// fingerprint are the same picture, so a window need not show the second.
class FrameFingerprint {
public:
    void Reset() { _hash = kSeed; }
    std::uint64_t value() const { return _hash; }

    void MixBytes(const void* data, std::size_t size);
    // Spans and strings by their elements; everything else by its bytes (float records without padding).
    template <class T>
    requires requires(const T& range)
    {
        range.data();
        range.size();
    }
    void Mix(const T& range)
    {
        Mix(range.size());
        MixBytes(range.data(), range.size() * sizeof(*range.data()));
    }
    template <class T>
    requires(std::is_trivially_copyable_v<T> && !requires(const T& range) { range.data(); }) void Mix(const T& value)
    {
        MixBytes(&value, sizeof value);
    }

private:
    static constexpr std::uint64_t kSeed = 0x9e3779b97f4a7c15ull;
    std::uint64_t _hash = kSeed;
};
