/*
 * Turns a list of fields into one line of text and back. Escaping spaces and control bytes first
 * means that a raw space only separates fields and a raw newline only ends the line, so splitting
 * needs no quoting rules.
 */
#include "platform/webview/WebViewProtocol.h"

#include "platform/core/PercentEncoding.h"

namespace {

// Bytes at and above 0x80 pass as they are: the lines carry UTF-8 text.
constexpr bool KeptInLine(unsigned char c) { return c != '%' && c != ' ' && c >= 0x20 && c != 0x7f; }

} // namespace

std::string WebViewProtocol::Escape(std::string_view field) { return PercentEncoding::Encode(field, KeptInLine); }

std::optional<std::string> WebViewProtocol::Unescape(std::string_view field) { return PercentEncoding::Decode(field); }

std::string WebViewProtocol::Line(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += Escape(fields[i]);
    }
    line += '\n';
    return line;
}

std::optional<std::vector<std::string>> WebViewProtocol::Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        // Each space ends a field, so `a  b` gives `a`, an empty field and `b`, and an empty line
        // gives one empty field.
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        std::optional<std::string> field = Unescape(line.substr(start, end - start));
        if (!field)
            return std::nullopt;
        fields.push_back(std::move(*field));
        if (space == std::string_view::npos)
            return fields;
        start = space + 1;
    }
}
