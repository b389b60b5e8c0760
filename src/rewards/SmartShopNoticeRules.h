#pragma once

#include "online/DateTimeText.h"

#include <string>
#include <string_view>

// When the smart-shop notice shows, judged on the device's local calendar. The skip date is the
// midnight three days after the day the player ticked the box, in the date-time text form; the
// notice stays hidden through that whole day and shows again from the next one.
class SmartShopNoticeRules {
public:
    static constexpr int kSkipDays = 3;

    enum class Show {
        None,
        New, // an urgent notice, shown whatever was stored
        First, // no skip date stored
        ExpiredSkip, // the stored skip date is behind us
    };

    // The text stored when the player ticks the box on `today` (local time).
    static std::string SkipDate(DateTimeText::Value today);
    // A skip date that cannot be read counts as behind us (one log line).
    static Show Decide(bool noticeNew, bool activeNotice, std::string_view skipDate, DateTimeText::Value now);
    // The analytics event's second part, empty for none.
    static const char* EventPart(Show show);
};
