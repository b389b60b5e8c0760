/*
 * Checks the text protocol in which a message is one line of fields separated by spaces. Escaping
 * keeps spaces and line ends inside a field from being taken for separators, and the tests run it
 * in both directions. Broken escapes give no value instead of a partly decoded one.
 */
#include "platform/webview/WebViewProtocol.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
    std::string plain;
    std::string escaped;
};

TEST(WebViewProtocol, EscapesOnlySpacesPercentAndControls)
{
    // The NUL case passes its length, since a plain literal would end at the NUL. An existing %41
    // becomes %2541, so unescaping gives back %41 and not A. Bytes above 0x7F pass unchanged.
    const EscapeCase cases[] = {
        { "", "" },
        { "close", "close" },
        { "today_close", "today_close" },
        { "a b", "a%20b" },
        { "100%", "100%25" },
        { "line\nnext\r", "line%0Anext%0D" },
        { std::string("nul\0end", 7), "nul%00end" },
        { "tab\tdel\x7f", "tab%09del%7F" },
        { "https://host/p?q=a+b&c=%41", "https://host/p?q=a+b&c=%2541" },
        { "\xED\x95\x9C\xEA\xB8\x80", "\xED\x95\x9C\xEA\xB8\x80" },
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(WebViewProtocol::Escape(c.plain), c.escaped) << c.escaped;
        EXPECT_EQ(WebViewProtocol::Unescape(c.escaped), c.plain) << c.escaped;
    }
}

TEST(WebViewProtocol, UnescapeRefusesBrokenEscapes)
{
    for (const char* broken : { "%", "%4", "a%g1", "%1g", "end%" })
        EXPECT_FALSE(WebViewProtocol::Unescape(broken).has_value()) << broken;
    // Hex digits are read in either case: 4a and 4A are both J.
    EXPECT_EQ(WebViewProtocol::Unescape("%4a%4A"), "JJ");
}

TEST(WebViewProtocol, LinesKeepEveryFieldApart)
{
    const std::vector<std::vector<std::string>> lines = {
        { "ready" },
        { "message", "" },
        { "message", "two words", "" },
        { "geometry", "10", "-20", "300", "400" },
        { "failed", "http://127.0.0.1:1/", "Could not connect: Connection refused\n" },
    };
    for (const auto& fields : lines) {
        const std::string line = WebViewProtocol::Line(fields);
        ASSERT_EQ(line.back(), '\n');
        // The only line end is the terminator, even for the field that ends in one itself. Empty
        // fields must survive too, also at the end of a line.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(WebViewProtocol::Fields(std::string_view(line).substr(0, line.size() - 1)), fields) << line;
    }
    EXPECT_FALSE(WebViewProtocol::Fields("message bad%zz").has_value());
}

} // namespace
