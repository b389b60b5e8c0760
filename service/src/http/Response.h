#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The reply a route writes; the front adds Content-Length and Connection.
class Response {
public:
    int status = 200;
    std::string body;
    std::string contentType;

    // Replaces a header of the same name (any case).
    void SetHeader(std::string_view name, std::string_view value);
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return _headers; }
    void SetContent(std::string content, std::string_view type);
    void Clear();

private:
    std::vector<std::pair<std::string, std::string>> _headers;
};
