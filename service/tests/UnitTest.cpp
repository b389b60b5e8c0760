/*
 * Checks the service's small helpers one at a time, with no server running: dates, versions, path
 * segments, rate limits, hashes, escaping, redaction, addresses and config values. Many tests walk
 * a table of inputs with the expected result beside each, and print the input on failure so that
 * the failing row can be told from the others. The tests share no state, so they can run alone or
 * in any order.
 */
#include "core/AppVersion.h"
#include "core/ConfigValue.h"
#include "core/PasswordRedaction.h"
#include "core/ServiceClock.h"
#include "core/WebAddress.h"
#include "core/WireDate.h"
#include "crypto/Crypto.h"
#include "http/RateLimiter.h"
#include "pages/Html.h"
#include "pages/SignInPage.h"
#include "routes/RouteSupport.h"

#include <gtest/gtest.h>

TEST(ServiceClock, WeeksBeginOnMondayAtMidnightUtc)
{
    struct Case {
        const char* at;
        const char* week;
    };
    // The rows sit on both sides of a week's edge: one second before Monday 2026-12-21 still
    // belongs to the week of the 14th. The later ones cross a year's end and a leap day: Friday
    // 2024-03-01 goes back over February 29 to Monday the 26th. A missing zone and +00:00 both
    // count as UTC.
    const Case cases[] = {
        { "2026-12-21T00:00:00Z", "2026-12-21" },
        { "2026-12-20T23:59:59Z", "2026-12-14" },
        { "2026-12-27T23:59:59Z", "2026-12-21" },
        { "2026-12-28T00:00:00", "2026-12-28" },
        { "2027-01-01T12:00:00+00:00", "2026-12-28" },
        { "2024-03-01T08:00:00Z", "2024-02-26" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const auto t = ServiceClock::ParseIso(c.at);
        // ASSERT rather than EXPECT: it leaves the test here, so the next line never dereferences
        // an empty result.
        ASSERT_TRUE(t);
        EXPECT_EQ(ServiceClock::WeekOf(*t), c.week);
    }
    EXPECT_EQ(ServiceClock::FormatIso(*ServiceClock::ParseIso("2027-01-01T02:03:04Z")), "2027-01-01T02:03:04Z");
    // Refused are a day that does not exist, a space in place of the T, an offset other than zero,
    // and plain words.
    for (const char* bad : { "2026-02-30T00:00:00Z", "2026-12-21 10:00:00", "2026-12-21T10:00:00+02:00", "yesterday" })
        EXPECT_FALSE(ServiceClock::ParseIso(bad)) << bad;
    EXPECT_EQ(ServiceClock::WeekOfDate("2026-12-27"), std::optional<std::string>("2026-12-21"));
    EXPECT_FALSE(ServiceClock::WeekOfDate("2026-13-01"));
}

TEST(AppVersion, PartsCompareAsNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Compared as text, 1.10 would come before 1.9; as numbers, 10 follows 9. A missing part
    // counts as 0, so 1.2 and 1.2.0 are tested both ways round and neither is less.
    const Case cases[] = {
        { "1.1.9", "1.2.0", true },
        { "1.2", "1.2.0", false },
        { "1.2.0", "1.2", false },
        { "1.9", "1.10", true },
        { "2.0", "1.99.99", false },
        { "0.9", "1", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(*AppVersion::Parse(c.a) < *AppVersion::Parse(c.b), c.less) << c.a << " < " << c.b;
    // The last entry has a ten-digit part, which is refused although 1234567890 would fit in 32
    // bits.
    for (const char* bad : { "", "1..2", "1.2a", "v1", "1.", "1.1234567890" })
        EXPECT_FALSE(AppVersion::Parse(bad)) << bad;
}

TEST(WireDate, OnlyTheClientFormIsAccepted)
{
    for (const char* good : { "01/01/0001 00:00:00", "12/31/2026 23:59:59", "02/29/2024 12:00:00" })
        EXPECT_TRUE(WireDate::IsValid(good)) << good;
    // The form is month/day/year with every field padded. 2026 is no leap year, so its February 29
    // fails, and a single trailing space is enough to refuse a date that is otherwise good.
    for (const char* bad : { "", "02/29/2026 12:00:00", "13/01/2026 00:00:00", "1/1/2026 00:00:00",
             "12/31/2026 23:59:59 ", "12/31/2026T23:59:59", "00/00/0000 00:00:00" })
        EXPECT_FALSE(WireDate::IsValid(bad)) << bad;
}

TEST(RouteSupport, PathSegmentsAreDecodedOnce)
{
    struct Case {
        const char* raw;
        std::optional<std::string> decoded;
    };
    // %2541 tells one pass from two: %25 becomes a percent sign and the result stays %41, where a
    // second pass would make it A. The euro sign shows that the escapes are bytes of UTF-8, and a
    // cut or non-hex escape gives no value at all.
    const Case cases[] = {
        { "plain", "plain" },
        { "a%2Fb", "a/b" },
        { "%2541", "%41" },
        { "%e2%82%ac", "\xe2\x82\xac" },
        { "%", std::nullopt },
        { "%4", std::nullopt },
        { "%g1", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteSupport::DecodeSegment(c.raw), c.decoded) << c.raw;
    EXPECT_FALSE(RouteSupport::IsId(""));
    // One character past 256. The checks below refuse a control character but let a space and a
    // slash through.
    EXPECT_FALSE(RouteSupport::IsId(std::string(257, 'a')));
    EXPECT_FALSE(RouteSupport::IsId("a\tb"));
    EXPECT_TRUE(RouteSupport::IsId("a b/c"));
}

TEST(RateLimiter, BurstsThenRefillsPerClient)
{
    RateLimiter limiter(5);
    // Time is handed to the limiter, so the refill is tested with made-up instants and no
    // sleeping.
    const auto t0 = std::chrono::steady_clock::time_point {};
    int allowed = 0;
    for (int i = 0; i < 20; ++i)
        allowed += limiter.Allow("a", t0);
    // At 5 per second the burst is 10, twice the rate; the other ten calls at the same instant are
    // refused.
    EXPECT_EQ(allowed, 10);
    EXPECT_TRUE(limiter.Allow("b", t0));
    // After 100 ms only 5 x 0.1 = 0.5 of a call has come back, so this is refused. At 250 ms it is
    // 1.25, enough for one, which also shows that a refused call costs nothing.
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(100)));
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(250)));
    // A rate of 0 turns limiting off instead of refusing everybody.
    RateLimiter off(0);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(off.Allow("a", t0));
}

TEST(Crypto, ChallengesDigestsAndIdsAreTheKnownOnes)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(Crypto::S256Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
        "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(Crypto::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    for (const size_t length : { 1u, 28u, 43u, 200u }) {
        const std::string id = Crypto::RandomId(length);
        EXPECT_EQ(id.size(), length);
        EXPECT_EQ(
            id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    }
    // With 62 possible characters in each of 28 places, two equal ids mean a broken generator and
    // not bad luck.
    EXPECT_NE(Crypto::RandomId(28), Crypto::RandomId(28));
}

TEST(Crypto, PasswordHashesDependOnPasswordAndSalt)
{
    const std::string hash = Crypto::PasswordHash("pw", "salt-1");
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_EQ(Crypto::PasswordHash("pw", "salt-1"), hash);
    EXPECT_NE(Crypto::PasswordHash("pw", "salt-2"), hash);
    EXPECT_NE(Crypto::PasswordHash("pW", "salt-1"), hash);
    EXPECT_TRUE(Crypto::Equal(hash, Crypto::PasswordHash("pw", "salt-1")));
    // Values of different length compare as unequal; the shorter one here is a tail of the other.
    EXPECT_FALSE(Crypto::Equal(hash, hash.substr(1)));
}

TEST(SignInPage, EveryShownValueIsEscaped)
{
    EXPECT_EQ(Html::Escape(R"(<a href="x" onclick='y'>&</a>)"),
        "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
    SignInPage::Content content;
    // The value starts with a quote and a bracket, so unescaped it would close its attribute and
    // open a script element.
    content.hidden = { { "state", "\"><script>alert(1)</script>" } };
    content.name = "<b>";
    content.error = "wrong-password";
    const std::string page = SignInPage::Form(content);
    // The search covers the whole page, so a form whose own markup used a script or b tag would
    // fail here too.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // The first argument is an explicit choice and beats the browser's language header; when
    // neither names a supported language, English is used.
    EXPECT_EQ(SignInPage::LanguageOf("", "ko-KR,ko;q=0.9"), "ko");
    EXPECT_EQ(SignInPage::LanguageOf("en", "ko-KR"), "en");
    EXPECT_EQ(SignInPage::LanguageOf("fr", "de-DE"), "en");
}

TEST(PasswordRedaction, EveryFormOfADatabasePasswordIsMasked)
{
    // The password in u:p@ss@h runs to the last @, so no part of it is left showing. In the quoted
    // form the backslash keeps the inner quote from ending the value. Text that only mentions a
    // password, or an address without one, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "postgresql://u:pw@h:5432/db", "postgresql://u:***@h:5432/db" },
        { "cannot open postgres://u:p@ss@h/db now", "cannot open postgres://u:***@h/db now" },
        { "postgresql://u@h/db", "postgresql://u@h/db" },
        { "postgresql://h/db?user=u&password=pw&sslmode=require",
            "postgresql://h/db?user=u&password=***&sslmode=require" },
        { "host=h password=pw dbname=d", "host=h password=*** dbname=d" },
        { "host=h PASSWORD = 'p w\\' x' dbname=d", "host=h PASSWORD = *** dbname=d" },
        { "password=a password=b", "password=*** password=***" },
        { "the password is wrong", "the password is wrong" },
        { "http://service.test/notice/1", "http://service.test/notice/1" },
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(PasswordRedaction::Apply(text), shown) << text;
}

TEST(WebAddress, OnlyHttpAddressesWithAHostOrServicePaths)
{
    struct Case {
        const char* url;
        bool web;
        bool webOrPath;
    };
    // The second flag also admits paths within the service. A path starting with two slashes is
    // refused because browsers read it as another host, and a lone slash, a space or a line break
    // is refused as well.
    const Case cases[] = {
        { "https://a.test/x?y=1", true, true },
        { "http://a.test", true, true },
        { "/notice/1", false, true },
        { "ftp://a.test/", false, false },
        { "javascript:alert(1)", false, false },
        { "https://", false, false },
        { "https:///path", false, false },
        { "//a.test/x", false, false },
        { "/", false, false },
        { "https://a.test/a b", false, false },
        { "/a\nb", false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddress::IsWeb(c.url), c.web) << c.url;
        EXPECT_EQ(WebAddress::IsWebOrServicePath(c.url), c.webOrPath) << c.url;
    }
}

TEST(ConfigValue, RateLimitsAreFiniteAndNotBelowZero)
{
    // Number parsers commonly accept inf and nan, so both are listed as refused. Trailing text
    // spoils an otherwise good number. The accepted rates have exact binary forms, so comparing
    // them with == is sound.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "0", 0.0 },
        { "20", 20.0 },
        { "2.5", 2.5 },
        { "-5", std::nullopt },
        { "-0.1", std::nullopt },
        { "inf", std::nullopt },
        { "nan", std::nullopt },
        { "", std::nullopt },
        { "5 per second", std::nullopt },
    };
    for (const auto& [text, rate] : cases)
        EXPECT_EQ(ConfigValue::RatePerSecond(text), rate) << text;
    EXPECT_EQ(ConfigValue::Problem("rate-limit", "7"), "");
    EXPECT_NE(ConfigValue::Problem("rate-limit", "-5"), "");
}
