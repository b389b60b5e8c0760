/*
 * Produces reproducible random numbers from four 32-bit words of state, which a 64-bit seed is
 * spread over. Every number, whole or fractional, comes from one stepping function, so each draw
 * moves the stream on. Separate sources are seeded by drawing from the shared one, which therefore
 * advances too.
 */
#include "platform/core/Random.h"

#include <random>

namespace {

std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `k` must be from 1 to 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

} // namespace

Random::Random(std::uint64_t seed)
{
    // SplitMix advances `seed`, so the two calls differ. Its mixing is one to one, so both results
    // cannot be zero and the state never starts all zero.
    const std::uint64_t a = SplitMix(seed);
    const std::uint64_t b = SplitMix(seed);
    _state[0] = static_cast<std::uint32_t>(a);
    _state[1] = static_cast<std::uint32_t>(a >> 32);
    _state[2] = static_cast<std::uint32_t>(b);
    _state[3] = static_cast<std::uint32_t>(b >> 32);
}

Random& Random::Shared()
{
    static Random shared(1);
    return shared;
}

void Random::SeedShared(std::uint64_t seed) { Shared() = Random(seed); }

Random Random::Fresh() { return Random(NextSharedSeed()); }

std::uint64_t Random::NextSharedSeed()
{
    Random& shared = Shared();
    return (static_cast<std::uint64_t>(shared.NextUInt()) << 32) | shared.NextUInt();
}

std::uint64_t Random::SystemSeed()
{
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) | device();
}

Random Random::FromState(const State& state)
{
    if (state == State {})
        return Random(0);
    Random random(0);
    for (std::size_t i = 0; i < state.size(); ++i)
        random._state[i] = state[i];
    return random;
}

std::uint32_t Random::NextUInt()
{
    const std::uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    const std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive)
{
    // An empty range draws nothing, so the stream stays where it was.
    if (maxExclusive <= min)
        return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Scales the draw by its high bits: for Range(0, 6) a draw of 0x80000000 gives 2^31 * 6 >> 32
    // = 3. The result stays below the span.
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32));
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1 reachable.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }
