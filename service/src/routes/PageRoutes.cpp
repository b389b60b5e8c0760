/*
 * Serves the ranking, player and notice pages as HTML. Each handler checks the address before it
 * asks the store, and sends a problem page in the viewer's language when the address or the record
 * does not hold. The player page also decides whether the viewer is the player: first by a page
 * cookie, then by the bearer token, which earns a new cookie.
 */
#include "crypto/Crypto.h"
#include "pages/MyPage.h"
#include "pages/NoticePage.h"
#include "pages/PageText.h"
#include "pages/RankingPage.h"
#include "routes/BearerCheck.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <regex>

namespace {

constexpr const char* kPageCookie = "tumbleshot_page";
constexpr const char* kPageTokenKind = "page";
constexpr std::int64_t kPageCookieSeconds = 600;

// The package and user segments of a page address; each may be empty (a desktop build has no
// package, and nobody may be signed in).
struct PageAddress {
    std::string package;
    std::string userId;
};

// Empty passes because these parameters are optional; the limit of 64 is tighter than the one in
// IsId.
bool IsQueryValue(const std::string& value)
{
    return value.empty() || (RouteSupport::IsId(value) && value.size() <= 64);
}

// Wants exactly two segments, though both may be empty: "/rankingList/com.x/u1" gives "com.x" and
// "u1", "/rankingList//" gives two empty ones, and "/rankingList/" has only one and is refused.
std::optional<PageAddress> ReadAddress(const Request& req, const std::string& prefix)
{
    static const std::regex package("[A-Za-z0-9._-]{0,255}");
    const auto segments = RouteSupport::Segments(req, prefix, 2);
    if (!segments)
        return std::nullopt;
    PageAddress a { (*segments)[0], (*segments)[1] };
    if (!std::regex_match(a.package, package) || (!a.userId.empty() && !RouteSupport::IsId(a.userId))
        || !IsQueryValue(req.Param("RuntimePlatform")) || !IsQueryValue(req.Param("appVersion")))
        return std::nullopt;
    return a;
}

std::string Language(const Request& req) { return PageText::Language(req.Param("lang")); }

// The e-mail is shown to the page's own player only: the game's first request carries the
// player's access token; a short-lived cookie then keeps reloads and back navigation the same.
bool IsOwnViewer(const Request& req, Response& res, RouteContext& context, const std::string& userId)
{
    const auto now = context.clock.Now().time_since_epoch().count();
    const std::string cookie = RouteSupport::Cookie(req, kPageCookie);
    // A token that is unknown or expired gives no account, which never equals a user id, so the
    // check moves on to the bearer token. The user id must not be empty; the caller sees to that.
    if (!cookie.empty() && context.store.TokenAccount(Crypto::Sha256Hex(cookie), kPageTokenKind, now) == userId)
        return true;
    if (BearerCheck::UserOf(req, context) != userId)
        return false;
    // The cookie is a token of its own kind, so it opens this page but does not pass BearerCheck,
    // which asks for "access". Store entry and cookie share the same 600 seconds, and a visit by
    // cookie does not extend them.
    const std::string fresh = Crypto::RandomId(32);
    context.store.AddToken(Crypto::Sha256Hex(fresh), userId, kPageTokenKind, now + kPageCookieSeconds);
    const bool https = context.publicUrl.rfind("https://", 0) == 0;
    res.SetHeader("Set-Cookie",
        std::string(kPageCookie) + "=" + fresh + "; Path=/myPageForm/; Max-Age=" + std::to_string(kPageCookieSeconds)
            + "; HttpOnly; SameSite=Strict" + (https ? "; Secure" : ""));
    return true;
}

} // namespace

void AddPageRoutes(Router& router, RouteContext& context)
{
    router.Get(R"(/rankingList/.*)", [&context](const Request& req, Response& res) {
        const std::string lang = Language(req);
        const auto address = ReadAddress(req, "/rankingList/");
        if (!address)
            return PageShell::SendProblem(res, lang, "bad-address", 400);
        const auto now = context.clock.Now();
        const auto rows
            = context.store.RankingWith(ServiceClock::WeekOf(now), RankingPage::kShownRows, address->userId);
        PageShell::Send(res, RankingPage::Build(lang, rows, address->userId, now));
    });
    router.Get(R"(/myPageForm/.*)", [&context](const Request& req, Response& res) {
        const std::string lang = Language(req);
        const auto address = ReadAddress(req, "/myPageForm/");
        if (!address)
            return PageShell::SendProblem(res, lang, "bad-address", 400);
        // The same address gives different content to its player and to others, so a cache has to
        // keep answers apart by these two headers.
        res.SetHeader("Vary", "Authorization, Cookie");
        MyPage::Content content { lang, std::nullopt, false, std::nullopt };
        if (!address->userId.empty()) {
            content.account = context.store.AccountWithId(address->userId);
            if (!content.account)
                return PageShell::SendProblem(res, lang, "no-player", 404);
            // This may add a Set-Cookie header, so it has to run before the page is sent.
            content.ownViewer = IsOwnViewer(req, res, context, address->userId);
            content.backup = context.store.Backup(address->userId, address->package);
        }
        PageShell::Send(res, MyPage::Build(content));
    });
    router.Get(R"(/notice/.*)", [&context](const Request& req, Response& res) {
        // Eighteen digits always fit a signed 64-bit number, so the stoll below cannot overflow.
        static const std::regex id("[0-9]{1,18}");
        const auto segments = RouteSupport::Segments(req, "/notice/", 1);
        if (!segments || !std::regex_match((*segments)[0], id))
            return PageShell::SendProblem(res, Language(req), "not-found", 404);
        const auto notice = context.store.Notice(std::stoll((*segments)[0]));
        // A notice without a title has no page of its own and is answered like an unknown one.
        if (!notice || !notice->title)
            return PageShell::SendProblem(res, Language(req), "not-found", 404);
        const std::string lang = PageText::Language(req.Param("lang"), notice->lang.value_or(""));
        PageShell::Send(res, NoticePage::Build(lang, *notice, notice->link ? context.Absolute(*notice->link) : ""));
    });
}
