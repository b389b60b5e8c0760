/*
 * Checks what a share sheet gives without a window: the clipboard text, in which empty parts leave
 * no blank line and file paths count as parts, and the answer when no display exists.
 */
#include "platform/ui/ShareSheet.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShareSheet, TheClipboardGetsTheNonEmptyPartsOneALine)
{
    const struct {
        ShareSheet::Content content;
        std::string text;
    } cases[] = {
        { { "Subject", "Text", "https://example.com/", {} }, "Subject\nText\nhttps://example.com/" },
        { { "Subject", "Text", "", {} }, "Subject\nText" },
        { { "", "", "", { "/tmp/a b.png" } }, "/tmp/a b.png" },
        { {}, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareSheet::ClipboardText(c.content), c.text);
}

TEST(ShareSheet, WithoutADisplayTheSheetAnswersUnavailableOnce)
{
    int answers = 0;
    std::string result;
    ShareSheet::Open({ "S", "T", "", {} }, [&](const std::string& r, const std::string&) {
        ++answers;
        result = r;
    });
    // Nothing is polled in between, so the answer must come before Open returns.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(result, "Unavailable");
    ShareSheet::Open({}, nullptr);
}
