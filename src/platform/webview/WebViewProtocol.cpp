/*
 * Encodes lists of fields as text lines and decodes them again. Line() escapes each field before
 * joining with spaces, and Fields() splits at spaces before unescaping, so a space or newline
 * inside a field cannot be taken for a separator. Nothing is kept between calls, and one bad
 * escape makes the whole decode give nullopt rather than a partial result.
 */
#include "platform/webview/WebViewProtocol.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool NeedsEscape(unsigned char c) { return c == '%' || c == ' ' || c < 0x20 || c == 0x7f; }

} // namespace

std::string WebViewProtocol::Escape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        // The shift below needs an unsigned value: where char is signed, bytes from 0x80 up would
        // give a negative index. A space (0x20) becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> WebViewProtocol::Unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // Both digits must lie inside the field: "%4" is refused (0 + 2 >= 2), while "%41" gives 4
        // * 16 + 1 = 65, an 'A'.
        if (i + 2 >= field.size())
            return std::nullopt;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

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

// Two spaces in a row yield an empty field between them, and an empty line yields one empty field,
// so a returned list always has an element.
std::optional<std::vector<std::string>> WebViewProtocol::Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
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
