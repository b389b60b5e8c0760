#pragma once

#include "online/DateTimeText.h"
#include "online/Notice_Response.h"

#include <string>
#include <string_view>
#include <vector>

// The notices closed for the day: "TodayClose" holds their ids joined by "_", "TodayCloseTime"
// the moment (UTC) of the last close.
class TodayCloseRules {
public:
    static constexpr std::chrono::hours kLifetime { 24 };

    // One whole day has passed since `closeTime`. A time that cannot be read counts as passed,
    // so a damaged value never hides notices for good.
    static bool IsExpired(std::string_view closeTime, DateTimeText::Value nowUtc);
    // The items whose id is none of `todayClose`'s, in the order received. Tokens that are not
    // decimal ids are skipped.
    static std::vector<Notice_Response_Item> Filter(
        const std::vector<Notice_Response_Item>& items, std::string_view todayClose);
    // `todayClose` with `id` appended ("3" and 12 give "3_12").
    static std::string Added(std::string_view todayClose, int id);
    // `todayClose` without `id`; every other entry stays, in its order.
    static std::string Removed(std::string_view todayClose, int id);
};
