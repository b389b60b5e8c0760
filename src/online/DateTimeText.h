#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The app service's date-time text: "MM/dd/yyyy HH:mm:ss" (two-digit month and day, four-digit
// year, 24-hour clock), a wall-clock reading with no zone. Values are seconds of that reading.
class DateTimeText {
public:
    using Value = std::chrono::sys_seconds;

    // 1 January of year 1, midnight: the smallest date-time.
    static Value MinValue();
    // The device's local time now, on the game's clock.
    static Value LocalNow();
    // The game's clock in UTC.
    static Value UtcNow();

    static std::string Format(Value value);
    // The form above, or "YYYY-MM-DDTHH:MM:SS[Z]"; nothing for any other text.
    static std::optional<Value> Parse(std::string_view text);
};
