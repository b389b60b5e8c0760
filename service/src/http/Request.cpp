#include "http/Request.h"

#include "http/Utf8.h"
#include "platform/core/Hex.h"

namespace {

const std::string kNone;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// A malformed escape stays as it was written, as browsers leave it.
void AppendDecoded(std::string& out, std::string_view raw, bool plusIsSpace)
{
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '%' && i + 2 < raw.size()) {
            const int high = Hex::Digit(raw[i + 1]);
            const int low = Hex::Digit(raw[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
}

bool AddParams(std::vector<std::pair<std::string, std::string>>& params, std::string_view text)
{
    while (!text.empty()) {
        const size_t end = std::min(text.find('&'), text.size());
        const std::string_view pair = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (pair.empty())
            continue;
        const size_t equals = std::min(pair.find('='), pair.size());
        auto& [name, value] = params.emplace_back();
        AppendDecoded(name, pair.substr(0, equals), true);
        if (equals < pair.size())
            AppendDecoded(value, pair.substr(equals + 1), true);
        if (!Utf8::IsValid(name) || !Utf8::IsValid(value))
            return false;
    }
    return true;
}

} // namespace

const std::string& Request::Header(std::string_view name) const
{
    for (const auto& [key, value] : _headers)
        if (SameName(key, name))
            return value;
    return kNone;
}

bool Request::HasHeader(std::string_view name) const
{
    for (const auto& header : _headers)
        if (SameName(header.first, name))
            return true;
    return false;
}

const std::string& Request::Param(std::string_view name) const
{
    for (const auto& [key, value] : _params)
        if (key == name)
            return value;
    return kNone;
}

bool Request::HasParam(std::string_view name) const
{
    for (const auto& param : _params)
        if (param.first == name)
            return true;
    return false;
}

void Request::AddHeader(std::string_view name, std::string_view value) { _headers.emplace_back(name, value); }

bool Request::Decode()
{
    const std::string_view whole(target);
    const size_t question = std::min(whole.find('?'), whole.size());
    path.clear();
    AppendDecoded(path, whole.substr(0, question), false);
    if (!Utf8::IsValid(path))
        return false;
    if (question < whole.size() && !AddParams(_params, whole.substr(question + 1)))
        return false;
    if (Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        return AddParams(_params, body);
    return true;
}

void Request::Clear()
{
    method.clear();
    target.clear();
    path.clear();
    body.clear();
    matches.clear();
    _headers.clear();
    _params.clear();
}
