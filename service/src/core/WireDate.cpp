/*
 * Checks that a text has the clients' date-time form and names a real calendar day and time.
 */
#include "core/WireDate.h"

#include <chrono>
#include <cstdio>

bool WireDate::IsValid(const std::string& text)
{
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0, used = 0;
    // `%2d` also takes a single digit, so the length is checked as well.
    if (text.size() != 19
        || std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &used) != 6 || used != 19)
        return false;
    using namespace std::chrono;
    const year_month_day date { year { y }, month { static_cast<unsigned>(mo) }, day { static_cast<unsigned>(d) } };
    return y >= 1 && date.ok() && h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}
