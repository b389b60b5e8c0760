/*
 * Checks a parsed shop reply and copies the needed members into a SmartShopReply. Read walks down
 * from the data object to the notice, each step running only if the one before succeeded, and
 * gives up at the first failure, whose path the helpers leave in the error text. Counts may be
 * numbers or numeric texts, and notice texts are cut to a byte limit.
 */
#include "rewards/SmartShopReply.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace {

using Json = RecordJson::Json;

// The member `name` of `object` when it is a JSON object; null otherwise (and `error` set).
const Json* Object(const Json& object, const char* name, const std::string& path, std::string& error)
{
    // The order matters: the member is looked up only once it is known to exist, because a lookup
    // in a const object cannot insert a missing one.
    if (!object.is_object() || !object.contains(name) || !object[name].is_object()) {
        error = path + " is missing or not an object";
        return nullptr;
    }
    return &object[name];
}

bool ReadCountMember(const Json& object, const char* name, const std::string& path, int& out, std::string& error)
{
    const std::optional<int> count = object.contains(name) ? SmartShopReply::ReadCount(object[name]) : std::nullopt;
    if (!count) {
        error = path + " is missing or not an integer";
        return false;
    }
    out = *count;
    return true;
}

bool ReadTextMember(const Json& object, const char* name, const std::string& path, std::size_t maxBytes,
    std::string& out, std::string& error)
{
    if (!object.contains(name) || !object[name].is_string()) {
        error = path + " is missing or not a text";
        return false;
    }
    out = object[name].get<std::string>();
    if (out.size() > maxBytes) {
        // With a limit of 100 and a three-byte character at bytes 98 to 100, byte 100 is a
        // continuation byte, so end steps back to 98 and the whole character goes.
        std::size_t end = maxBytes;
        // Back to the first byte of a character, so the cut leaves valid UTF-8.
        while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80)
            --end;
        out.resize(end);
    }
    return true;
}

} // namespace

std::optional<int> SmartShopReply::ReadCount(const Json& value)
{
    if (value.is_number_integer()) {
        // An unsigned value above INT64_MAX could turn negative in the signed read, so it is
        // pinned to INT64_MAX, which the range test then refuses.
        const std::int64_t n = value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX
            ? INT64_MAX
            : value.get<std::int64_t>();
        if (n < INT_MIN || n > INT_MAX)
            return std::nullopt;
        return static_cast<int>(n);
    }
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a minus sign but no plus.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    int n = 0;
    const auto [stop, error] = std::from_chars(begin, end, n);
    // Parsing must reach the end of the trimmed text, so "12a" and "1.5" are refused; a number
    // outside the int range comes back as an error.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return n;
}

std::optional<SmartShopReply> SmartShopReply::Read(const Json& body, std::string& error)
{
    const Json* data = Object(body, "data", "data", error);
    const Json* shop = data ? Object(*data, "shop", "data.shop", error) : nullptr;
    const Json* reward = shop ? Object(*data, "reward", "data.reward", error) : nullptr;
    const Json* notice = reward ? Object(*reward, "notice", "data.reward.notice", error) : nullptr;
    if (!notice)
        return std::nullopt;
    SmartShopReply reply;
    int activated = 0;
    if (!ReadCountMember(*shop, "activated", "data.shop.activated", activated, error))
        return std::nullopt;
    reply.activated = activated > 0;
    // An empty notice object is a valid reply: the activated flag is kept and both notice flags
    // stay false.
    if (notice->empty())
        return reply;
    int urgency = 0;
    if (!ReadCountMember(*notice, "urgency", "data.reward.notice.urgency", urgency, error)
        || !ReadTextMember(*notice, "title", "data.reward.notice.title", kMaxTitleBytes, reply.title, error)
        || !ReadTextMember(*notice, "msg", "data.reward.notice.msg", kMaxMessageBytes, reply.message, error))
        return std::nullopt;
    reply.noticeNew = urgency > 0;
    reply.activeNotice = true;
    return reply;
}
