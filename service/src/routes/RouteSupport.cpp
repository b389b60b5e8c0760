/*
 * Shared helpers for reading requests and writing JSON answers. ObjectBody answers a bad body
 * itself, whereas Text and Count throw std::invalid_argument and leave the answer to the handler.
 */
#include "routes/RouteSupport.h"

#include "platform/core/PercentEncoding.h"

#include <stdexcept>

void RouteSupport::Reply(Response& res, const Json& body, int status)
{
    res.status = status;
    res.SetContent(body.dump(), "application/json");
}

std::optional<Json> RouteSupport::ObjectBody(const Request& req, Response& res, const Json& failure)
{
    // Parsing without exceptions marks bad JSON as discarded, so it takes the same path as a body
    // that is an array or a number.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        Reply(res, failure, 400);
        return std::nullopt;
    }
    return body;
}

std::optional<std::string> RouteSupport::Text(const Json& object, const char* name)
{
    const auto it = object.find(name);
    // Absent and null mean the same; only a value of another type throws.
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string(name) + " is not a text");
    return it->get<std::string>();
}

std::int64_t RouteSupport::Count(const Json& object, const char* name)
{
    const auto it = object.find(name);
    // A number such as 3.0 is refused because it is stored as a float. One above the signed 64-bit
    // range turns negative on conversion and is refused too.
    if (it == object.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0)
        throw std::invalid_argument(std::string(name) + " is not a whole number of at least 0");
    return it->get<std::int64_t>();
}

bool RouteSupport::IsId(const std::string& id)
{
    if (id.empty() || id.size() > 256)
        return false;
    for (const char c : id)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::optional<std::string> RouteSupport::DecodeSegment(const std::string& raw) { return PercentEncoding::Decode(raw); }

std::optional<std::vector<std::string>> RouteSupport::Segments(
    const Request& req, const std::string& prefix, size_t count)
{
    // The raw target, so an encoded "/" stays inside its segment and nothing is decoded twice.
    const std::string path = req.target.substr(0, req.target.find('?'));
    if (path.rfind(prefix, 0) != 0)
        return std::nullopt;
    std::vector<std::string> segments;
    size_t at = prefix.size();
    while (true) {
        // With no further "/" the end is the end of the path, which makes this the last segment. A
        // trailing "/" adds an empty one, so "a%2Fb/c" has two segments and "a/" also two.
        const size_t end = std::min(path.find('/', at), path.size());
        auto segment = DecodeSegment(path.substr(at, end - at));
        if (!segment)
            return std::nullopt;
        segments.push_back(std::move(*segment));
        if (end == path.size())
            break;
        at = end + 1;
    }
    if (segments.size() != count)
        return std::nullopt;
    return segments;
}

// The first cookie of that name wins and its value is returned undecoded. A missing cookie and an
// empty one both give "".
std::string RouteSupport::Cookie(const Request& req, const std::string& name)
{
    const std::string cookies = req.Header("Cookie");
    size_t at = 0;
    while (at < cookies.size()) {
        const size_t end = std::min(cookies.find(';', at), cookies.size());
        std::string pair = cookies.substr(at, end - at);
        // Pairs after the first start with a space: "a=1; b=2" splits into "a=1" and " b=2".
        pair.erase(0, pair.find_first_not_of(' '));
        // Matching the "=" too keeps a name from matching a longer one that starts with it.
        if (pair.rfind(name + "=", 0) == 0)
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

std::string RouteSupport::EncodeQuery(const std::string& text) { return PercentEncoding::Encode(text); }
