#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The members of the shop reply that the game uses. `data.shop.activated` and
// `data.reward.notice.urgency` come as JSON integers or as texts holding one ("1", " -2 ");
// anything else, a missing member or a notice without its title or message makes the reply
// unreadable. Operators' texts are cut to kMaxTitleBytes and kMaxMessageBytes (whole characters).
struct SmartShopReply {
    // What the notice popup has room for at its smallest print.
    static constexpr std::size_t kMaxTitleBytes = 100;
    static constexpr std::size_t kMaxMessageBytes = 600;

    bool activated = false;
    // The notice is new: shown whatever skip date the player stored.
    bool noticeNew = false;
    // The reply carries a notice at all.
    bool activeNotice = false;
    std::string title;
    std::string message;

    // Nothing when the reply cannot be read; `error` then says why.
    static std::optional<SmartShopReply> Read(const RecordJson::Json& body, std::string& error);
    // An integer, or a text holding one in the 32-bit range; nothing for every other value.
    static std::optional<int> ReadCount(const RecordJson::Json& value);
};
