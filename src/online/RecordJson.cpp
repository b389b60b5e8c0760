/*
 * Gives the record types their per-member JSON steps. The Read functions look a member up through
 * Member, which treats absent and null alike, and then store a default, store the converted value
 * or return false. A false return leaves the out parameter untouched, so callers chain the readers
 * with && and give up the half-filled record at the first failure.
 */
#include "online/RecordJson.h"

#include <limits>

namespace {

// The pointer leads into `object` and is valid only while that lives unchanged. On a value that is
// no object find gives end(), so that counts as unset too.
const RecordJson::Json* Member(const RecordJson::Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

} // namespace

RecordJson::OrderedJson RecordJson::Text(const std::optional<std::string>& value)
{
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

std::string RecordJson::Text(const OrderedJson& record)
{
    // -1 keeps the text on one line without indentation. The handler has to be named because the
    // default one throws on bytes that are not UTF-8.
    return record.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool RecordJson::ReadText(const Json& object, const char* name, std::optional<std::string>& out)
{
    const Json* member = Member(object, name);
    if (!member) {
        out.reset();
        return true;
    }
    if (!member->is_string())
        return false;
    out = member->get<std::string>();
    return true;
}

bool RecordJson::ReadInt(const Json& object, const char* name, int& out)
{
    const Json* member = Member(object, name);
    if (!member) {
        out = 0;
        return true;
    }
    // The unsigned test has to come first, because is_number_integer is true for unsigned values
    // as well and 18446744073709551615 read as int64 would turn into -1. 2147483648 is one too
    // large for int and fails here.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(value);
        return true;
    }
    // Negative integers get this far. 5.0 is a floating-point value to the parser and is refused,
    // although ReadFloat takes both 5 and 5.0.
    if (!member->is_number_integer())
        return false;
    const auto value = member->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

bool RecordJson::ReadBool(const Json& object, const char* name, bool& out)
{
    const Json* member = Member(object, name);
    if (!member) {
        out = false;
        return true;
    }
    if (!member->is_boolean())
        return false;
    out = member->get<bool>();
    return true;
}

bool RecordJson::ReadFloat(const Json& object, const char* name, double& out)
{
    const Json* member = Member(object, name);
    if (!member) {
        out = 0;
        return true;
    }
    if (!member->is_number())
        return false;
    out = member->get<double>();
    return true;
}

bool RecordJson::ReadDateTime(const Json& object, const char* name, DateTimeText::Value& out)
{
    const Json* member = Member(object, name);
    if (!member) {
        out = DateTimeText::MinValue();
        return true;
    }
    // A text that Parse rejects fails just as a number or an object does.
    const std::optional<DateTimeText::Value> value
        = member->is_string() ? DateTimeText::Parse(member->get<std::string>()) : std::nullopt;
    if (value)
        out = *value;
    return value.has_value();
}

bool RecordJson::IsUnset(const Json& object, const char* name) { return Member(object, name) == nullptr; }

std::optional<RecordJson::Json> RecordJson::Parse(const std::string& body)
{
    // The false turns exceptions off; a syntax error then gives a discarded value, which is turned
    // into nothing below.
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}
