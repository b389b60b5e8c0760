/*
 * Pins the text encoders byte for byte: percent escaping with the default or a caller-chosen set
 * of kept bytes, its decoding, and hex digits. Encoded text is fed back through the decoder, so
 * the two directions check each other.
 */
#include "platform/core/PercentEncoding.h"
#include "platform/core/Hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

TEST(PercentEncoding, IdsNeverAddSegmentsQueriesOrFragments)
{
    const std::pair<const char*, const char*> cases[] = {
        { "abcXYZ019-._~", "abcXYZ019-._~" },
        { "a/b", "a%2Fb" },
        { "../x", "..%2Fx" },
        { "id?x=1&y#z", "id%3Fx%3D1%26y%23z" },
        { "a b+c%", "a%20b%2Bc%25" },
        { "\xED\x95\x9C", "%ED%95%9C" },
        { "", "" },
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PercentEncoding::Encode(text), encoded);
    }
}

TEST(PercentEncoding, EachFormatKeepsItsOwnBytesAndAllReadBack)
{
    // The preference file keeps printable ASCII but '%'; every other byte is escaped.
    const auto printable = [](unsigned char c) { return c > 0x20 && c < 0x7f && c != '%'; };
    // The last text gives its length of 5 because a plain literal would stop at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        { "key_1", "key_1" },
        { "a b%", "a%20b%25" },
        { "\xED\x95\x9C", "%ED%95%9C" },
        { std::string("nul\0\x7f", 5), "nul%00%7F" },
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(PercentEncoding::Encode(text, printable), encoded);
        EXPECT_EQ(PercentEncoding::Decode(encoded), text);
    }
    // 0x4a is J, so digits of either case decode alike, and a plus stays a plus instead of
    // becoming a space.
    EXPECT_EQ(PercentEncoding::Decode("%4a%4A+"), "JJ+");
}

TEST(PercentEncoding, DecodeRefusesBrokenEscapes)
{
    // The last text fails at its first percent sign: the two characters after it are %4, not two
    // hex digits.
    for (const char* broken : { "%", "%4", "a%g1", "%1g", "end%", "%%41" }) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(PercentEncoding::Decode(broken).has_value());
    }
}

TEST(Hex, DigitsReadEitherCaseAndDigestsWriteLowercase)
{
    EXPECT_EQ(Hex::Digit('0'), 0);
    EXPECT_EQ(Hex::Digit('9'), 9);
    EXPECT_EQ(Hex::Digit('a'), 10);
    EXPECT_EQ(Hex::Digit('F'), 15);
    // Mostly the direct neighbours of the digit ranges: / and : around 0 to 9, @ and G around A to
    // F, ` and g around a to f.
    for (const char c : { 'g', 'G', '/', ':', '@', '`', ' ', '\0' })
        EXPECT_EQ(Hex::Digit(c), -1) << c;
    const std::vector<std::uint8_t> bytes { 0x00, 0x0f, 0xa5, 0xff };
    EXPECT_EQ(Hex::Lower(bytes), "000fa5ff");
    EXPECT_EQ(Hex::Lower({}), "");
}
