/*
 * Checks two pure functions with tables: the one that turns a parent window and margins into a
 * rectangle, and the one that decides which addresses may be loaded.
 */
#include "platform/webview/WebViewGeometry.h"
#include "platform/webview/WebViewAddress.h"

#include <gtest/gtest.h>

namespace {

struct GeometryCase {
    const char* name;
    WebViewParent parent;
    WebViewMargins margins;
    WebViewGeometry expected;
};

TEST(WebViewGeometry, MarginsInDrawablePixelsBecomeWindowCoordinates)
{
    // Margins are scaled by window size over drawable size. In the high density case 540 / 1080
    // halves them: 108 becomes 54, plus x 10 gives 64, and the width is 540 - 108 = 432. Oversized
    // margins leave a width of 1, and a drawable size of 0 means no scaling.
    const GeometryCase cases[] = {
        { "full screen", { 0, 100, 50, 540, 960, 540, 960 }, { 0, 0, 0, 0 }, { 100, 50, 540, 960 } },
        { "square notice", { 0, 0, 0, 1080, 1920, 1080, 1920 }, { 0, 420, 0, 420 }, { 0, 420, 1080, 1080 } },
        { "high density halves", { 0, 10, 20, 540, 960, 1080, 1920 }, { 108, 420, 108, 420 }, { 64, 230, 432, 540 } },
        { "negative margins are none", { 0, 0, 0, 200, 200, 200, 200 }, { -5, -5, 0, 0 }, { 0, 0, 200, 200 } },
        { "margins wider than the window", { 0, 0, 0, 200, 200, 200, 200 }, { 150, 0, 150, 0 }, { 150, 0, 1, 200 } },
        { "no drawable size yet", { 0, 0, 0, 300, 300, 0, 0 }, { 10, 10, 10, 10 }, { 10, 10, 280, 280 } },
    };
    for (const GeometryCase& c : cases)
        EXPECT_EQ(WebViewGeometry::Of(c.parent, c.margins), c.expected) << c.name;
}

TEST(WebViewAddress, OnlyWebAddressesAndTheBlankPage)
{
    for (const char* allowed : { "http://127.0.0.1/", "HTTPS://host/page", "about:blank" })
        EXPECT_TRUE(WebViewAddress::Allowed(allowed)) << allowed;
    // The near misses matter here: a longer scheme, another about page and a leading space must
    // not pass as a prefix match.
    for (const char* refused : { "", "file:///etc/passwd", "javascript:alert(1)", "about:config", "httpx://a",
             "data:text/html,x", " http://a" })
        EXPECT_FALSE(WebViewAddress::Allowed(refused)) << refused;
}

} // namespace
