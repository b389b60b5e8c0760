#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP request as the routes see it. Filled by the front, which reuses one per connection so
// that its strings keep their capacity from request to request.
class Request {
public:
    std::string method;
    // As sent: "/notice/3?lang=en", escapes untouched.
    std::string target;
    // The target's path, percent-decoded once ("+" stays "+").
    std::string path;
    std::string body;
    std::string remoteAddress;
    // The captures of the route's pattern; [0] is the whole path.
    std::vector<std::string> matches;

    // The value of the first header named `name` (any case); empty when there is none.
    const std::string& Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // A query parameter, or for a form body (application/x-www-form-urlencoded) a form field,
    // decoded once ("+" as space); empty when there is none.
    const std::string& Param(std::string_view name) const;
    bool HasParam(std::string_view name) const;

    void AddHeader(std::string_view name, std::string_view value);
    // Decodes the path, the query and a form body; false when any of them is not UTF-8.
    bool Decode();
    void Clear();

private:
    std::vector<std::pair<std::string, std::string>> _headers;
    std::vector<std::pair<std::string, std::string>> _params;
};
