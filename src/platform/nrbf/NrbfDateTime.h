#pragma once

#include <cstdint>

// A .NET DateTime as the binary format stores it: 100 ns ticks since 0001-01-01 in the clock
// of its kind, and the kind. Local times keep their local ticks; nothing is converted.
class NrbfDateTime {
public:
    enum class Kind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2, LocalAmbiguousDst = 3 };

    static constexpr std::int64_t kMaxTicks = 3155378975999999999; // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kTicksPerSecond = 10000000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

    constexpr NrbfDateTime() = default;
    constexpr NrbfDateTime(std::int64_t ticks, Kind kind)
        : _ticks(ticks)
        , _kind(kind)
    {
    }

    // DateTime.MinValue: tick 0, unspecified kind.
    static constexpr NrbfDateTime MinValue() { return {}; }
    // DateTime.Now: the current local wall-clock time, kind Local.
    static NrbfDateTime NowLocal();

    // The stored 64-bit form: ticks in the low 62 bits, the kind in the top two.
    constexpr std::uint64_t ToRaw() const
    {
        return static_cast<std::uint64_t>(_ticks) | (static_cast<std::uint64_t>(_kind) << 62);
    }
    static constexpr NrbfDateTime FromRaw(std::uint64_t raw)
    {
        return { static_cast<std::int64_t>(raw & 0x3FFFFFFFFFFFFFFFull), static_cast<Kind>(raw >> 62) };
    }
    constexpr bool IsValid() const { return _ticks >= 0 && _ticks <= kMaxTicks; }

    constexpr std::int64_t Ticks() const { return _ticks; }
    constexpr Kind DateTimeKind() const { return _kind; }

    friend constexpr bool operator==(const NrbfDateTime&, const NrbfDateTime&) = default;

private:
    std::int64_t _ticks = 0;
    Kind _kind = Kind::Unspecified;
};
