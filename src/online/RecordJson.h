#pragma once

#include <nlohmann/json.hpp>

#include "online/DateTimeText.h"

#include <optional>
#include <string>
#include <vector>

// Reading and writing the app service's JSON records. Writing keeps the members in the order
// they are added and writes an unset text as null. Reading is strict about types: a member
// that is absent or null takes its default, one of another JSON type makes the record
// unreadable; members the records do not list are ignored.
class RecordJson {
public:
    using Json = nlohmann::json;
    using OrderedJson = nlohmann::ordered_json;

    static OrderedJson Text(const std::optional<std::string>& value);
    // A record's text; bytes that are not UTF-8 become U+FFFD instead of failing.
    static std::string Text(const OrderedJson& record);

    static bool ReadText(const Json& object, const char* name, std::optional<std::string>& out);
    static bool ReadInt(const Json& object, const char* name, int& out);
    static bool ReadBool(const Json& object, const char* name, bool& out);
    static bool ReadFloat(const Json& object, const char* name, double& out);
    // A date-time text; absent or null is the smallest date-time.
    static bool ReadDateTime(const Json& object, const char* name, DateTimeText::Value& out);
    // An absent or null member.
    static bool IsUnset(const Json& object, const char* name);

    // Nested records (types with a static FromJson): absent or null keeps `out` as it is.
    template <class Record> static bool ReadRecord(const Json& object, const char* name, Record& out)
    {
        if (IsUnset(object, name))
            return true;
        std::optional<Record> read = Record::FromJson(object[name]);
        if (read)
            out = std::move(*read);
        return read.has_value();
    }
    template <class Record> static bool ReadRecord(const Json& object, const char* name, std::optional<Record>& out)
    {
        out.reset();
        if (IsUnset(object, name))
            return true;
        out = Record::FromJson(object[name]);
        return out.has_value();
    }
    template <class Record>
    static bool ReadRecords(const Json& object, const char* name, std::optional<std::vector<Record>>& out)
    {
        out.reset();
        if (IsUnset(object, name))
            return true;
        const Json& items = object[name];
        if (!items.is_array())
            return false;
        std::vector<Record> records;
        for (const Json& item : items) {
            std::optional<Record> read = Record::FromJson(item);
            if (!read)
                return false;
            records.push_back(std::move(*read));
        }
        out = std::move(records);
        return true;
    }

    // The app service's common reply envelope: `result` (text), `code`, `message`, and `data`, a
    // nested record, in that order.
    template <class Reply> static OrderedJson EnvelopeToJson(const Reply& reply)
    {
        OrderedJson json = OrderedJson::object();
        json["result"] = Text(reply.result);
        json["code"] = reply.code;
        json["message"] = Text(reply.message);
        json["data"] = reply.data ? reply.data->ToJson() : OrderedJson(nullptr);
        return json;
    }
    template <class Reply> static std::optional<Reply> EnvelopeFromJson(const Json& json)
    {
        Reply reply;
        if (!json.is_object()
            || !(ReadText(json, "result", reply.result) && ReadInt(json, "code", reply.code)
                && ReadText(json, "message", reply.message) && ReadRecord(json, "data", reply.data)))
            return std::nullopt;
        return reply;
    }

    // The parsed body, or nothing when it is not JSON.
    static std::optional<Json> Parse(const std::string& body);
};
