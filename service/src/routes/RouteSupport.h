#pragma once

#include "http/Request.h"
#include "http/Response.h"
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// Reading requests and writing replies, the same way in every route.
class RouteSupport {
public:
    static void Reply(Response& res, const Json& body, int status = 200);
    // The body as a JSON object; otherwise answers 400 with `failure` and returns nothing.
    static std::optional<Json> ObjectBody(const Request& req, Response& res, const Json& failure);
    // A text member: nullopt when missing or null; throws std::invalid_argument when of another type.
    static std::optional<std::string> Text(const Json& object, const char* name);
    // An integer member >= 0; throws std::invalid_argument otherwise.
    static std::int64_t Count(const Json& object, const char* name);
    // An id (user id, advertising id): 1 to 256 bytes, no control characters.
    static bool IsId(const std::string& id);
    // Percent-decodes a path segment once; nothing when an escape is malformed.
    static std::optional<std::string> DecodeSegment(const std::string& raw);
    // The segments of the raw path after `prefix` (which ends in "/"), each decoded once: exactly
    // `count` of them, empty ones included; nothing otherwise or when an escape is malformed.
    static std::optional<std::vector<std::string>> Segments(
        const Request& req, const std::string& prefix, size_t count);
    // The value of a cookie of the request; empty when it has none.
    static std::string Cookie(const Request& req, const std::string& name);
    // Percent-encodes everything but the unreserved characters, for a query value.
    static std::string EncodeQuery(const std::string& text);
};
