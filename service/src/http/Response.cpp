#include "http/Response.h"

#include <strings.h>

void Response::SetHeader(std::string_view name, std::string_view value)
{
    for (auto& [key, old] : _headers) {
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
            old = value;
            return;
        }
    }
    _headers.emplace_back(name, value);
}

void Response::SetContent(std::string content, std::string_view type)
{
    body = std::move(content);
    contentType = type;
}

void Response::Clear()
{
    status = 200;
    body.clear();
    contentType.clear();
    _headers.clear();
}
