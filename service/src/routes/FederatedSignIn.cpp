/*
 * Takes a browser from the game to an outside provider and back. Start saves a flow under the hash
 * of a random state; Callback takes it by that state, redeems the provider's code, settles on an
 * account and redirects to the game with a short-lived grant. A signed cookie remembers the
 * account, so the next flow can name it as the one to link to. Once the flow is known, refusals
 * return to the game, except a clash of two accounts, which gets a page.
 */
#include "routes/FederatedSignIn.h"

#include "crypto/Crypto.h"
#include "federation/Federation.h"
#include "pages/SignInPage.h"
#include "routes/RouteSupport.h"

#include <cstdio>

namespace {

constexpr const char* kClientId = "tumbleshot";
constexpr const char* kAccountCookie = "tumbleshot_account";
constexpr std::int64_t kCodeSeconds = 60;
// Accounts of outside providers have no password: no hash ever equals this.
constexpr const char* kNoPassword = "-";

// The count is added to constants in seconds, so the clock has to tick in seconds.
std::int64_t NowOf(const RouteContext& context) { return context.clock.Now().time_since_epoch().count(); }

// The "account:" label keeps these MACs apart from those of the form tokens, which are made with
// the same key.
std::string AccountCookieMac(const RouteContext& context, const std::string& idAndExpiry)
{
    return Crypto::HmacSha256Hex(context.csrfKey, "account:" + idAndExpiry);
}

// "ID.EXPIRY.MAC", signed with the service's key.
std::string AccountCookie(const RouteContext& context, const std::string& accountId, std::int64_t now)
{
    const std::string idAndExpiry = accountId + "." + std::to_string(now + FederatedSignIn::kAccountCookieSeconds);
    return idAndExpiry + "." + AccountCookieMac(context, idAndExpiry);
}

// Splits from the right, so an account id may itself hold dots: "ab.1700.MAC" has its last dot at
// 7 and the one before at 2, giving the id "ab" and the expiry "1700". A cookie that fails a check
// yields no account, and the sign-in goes on as from a browser not seen before.
std::optional<std::string> CookieAccount(const Request& req, const RouteContext& context, std::int64_t now)
{
    const std::string cookie = RouteSupport::Cookie(req, kAccountCookie);
    const auto mac = cookie.rfind('.');
    const auto dot = mac == std::string::npos || mac == 0 ? std::string::npos : cookie.rfind('.', mac - 1);
    if (dot == std::string::npos)
        return std::nullopt;
    const std::string idAndExpiry = cookie.substr(0, mac);
    if (!Crypto::Equal(cookie.substr(mac + 1), AccountCookieMac(context, idAndExpiry)))
        return std::nullopt;
    const std::string expiry = cookie.substr(dot + 1, mac - dot - 1);
    // At most 12 digits and nothing else, so stoll can neither overflow nor throw. An expiry equal
    // to now has already passed.
    if (expiry.empty() || expiry.size() > 12 || expiry.find_first_not_of("0123456789") != std::string::npos
        || std::stoll(expiry) <= now)
        return std::nullopt;
    return cookie.substr(0, dot);
}

void Page(Response& res, const std::string& html, int status)
{
    res.status = status;
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("X-Frame-Options", "DENY");
    res.SetHeader("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.SetContent(html, "text/html; charset=utf-8");
}

// Only the state is encoded here: the query must arrive ready for a URL, and redirectUri must have
// no query of its own because "?" is added.
std::string GameRedirect(const std::string& redirectUri, const std::string& query, const std::string& gameState)
{
    return redirectUri + "?" + query + "&state=" + RouteSupport::EncodeQuery(gameState);
}

// A new account for a subject; named by its verified e-mail when no account has that name yet.
std::optional<std::string> NewAccount(RouteContext& context, const std::optional<std::string>& email)
{
    const std::string at = ServiceClock::FormatIso(context.clock.Now());
    // An unusable or long e-mail, or a name the store refuses, falls through to a random "player-"
    // name.
    if (email && email->size() <= 64 && RouteSupport::IsId(*email)) {
        Account named { Crypto::RandomId(28), *email, Crypto::RandomId(22), kNoPassword, {} };
        if (context.store.AddAccount(named, at))
            return named.id;
    }
    Account fresh { Crypto::RandomId(28), "player-" + Crypto::RandomId(12), Crypto::RandomId(22), kNoPassword, {} };
    if (context.store.AddAccount(fresh, at))
        return fresh.id;
    return std::nullopt;
}

} // namespace

void FederatedSignIn::Refuse(Response& res, const std::string& redirectUri, const std::string& gameState)
{
    res.status = 302;
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("Location", GameRedirect(redirectUri, "error=access_denied", gameState));
}

void FederatedSignIn::Start(
    const Request& req, Response& res, RouteContext& context, IdentityProvider& provider, const GameRequest& game)
{
    const std::int64_t now = NowOf(context);
    const std::string state = Crypto::RandomId(43);
    // The cookie is read now and its account kept in the flow, because a cross-site POST to the
    // callback would not bring a SameSite=Lax cookie.
    FederationFlow flow { game.provider, Crypto::RandomId(43), Crypto::RandomId(64), game.redirectUri, game.challenge,
        game.state, CookieAccount(req, context, now), now + kFlowSeconds };
    // The provider sees only the challenge made from the verifier; Callback hands over the
    // verifier itself when it redeems the code.
    const auto url
        = provider.AuthorizationUrl(CallbackUrl(context), state, flow.nonce, Crypto::S256Challenge(flow.verifier), now);
    if (!url) {
        std::fprintf(stderr, "federation: %s cannot be reached; the sign-in fails\n", provider.Id().c_str());
        return Refuse(res, game.redirectUri, game.state);
    }
    // Saved only once the address exists, so an unreachable provider leaves no flow behind.
    context.store.AddFederationFlow(Crypto::Sha256Hex(state), flow, now);
    res.status = 302;
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("Location", *url);
}

void FederatedSignIn::Callback(const Request& req, Response& res, RouteContext& context)
{
    const std::string lang = SignInPage::LanguageOf("", req.Header("Accept-Language"));
    const std::int64_t now = NowOf(context);
    const std::string state = req.Param("state");
    const auto flow = state.empty() ? std::nullopt : context.store.TakeFederationFlow(Crypto::Sha256Hex(state));
    // Without a flow no redirect address is known, so this failure is a page of the service and
    // not a Refuse.
    if (!flow || flow->expiresAt <= now) {
        std::fprintf(stderr, "federation: an answer with an unknown, used or expired state; refused\n");
        return Page(res, SignInPage::Message(lang, "expired-form"), 400);
    }
    IdentityProvider* provider = context.federation ? context.federation->Provider(flow->provider) : nullptr;
    const std::string code = req.Param("code");
    if (!provider || code.empty()) {
        // The provider's error code only when it is one: the log takes no outside text.
        const std::string error = req.Param("error");
        const bool plain = !error.empty() && error.size() <= 40
            && error.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
        std::fprintf(stderr, "federation: %s answered without a code (%s)\n", flow->provider.c_str(),
            plain ? error.c_str() : "no error code");
        return Refuse(res, flow->redirectUri, flow->gameState);
    }
    const auto outcome = provider->Redeem(code, flow->verifier, CallbackUrl(context), flow->nonce, now);
    if (!outcome.identity) {
        std::fprintf(stderr, "federation: the sign-in with %s is refused: %s\n", flow->provider.c_str(),
            outcome.refusal.c_str());
        return Refuse(res, flow->redirectUri, flow->gameState);
    }
    const IdTokenVerifier::Identity& who = *outcome.identity;
    std::optional<std::string> target = flow->accountId;
    // A remembered account that is gone from the store must not be linked to; the sign-in goes on
    // without one.
    if (target && !context.store.AccountWithId(*target))
        target.reset();
    // An existing link decides the account. Only an unlinked subject takes the remembered account,
    // or a new one when none is remembered.
    auto account = context.store.SubjectAccount(flow->provider, provider->Issuer(), who.subject);
    if (!account) {
        account = target ? target : NewAccount(context, who.email);
        if (!account)
            return Refuse(res, flow->redirectUri, flow->gameState);
        // Another sign-in of the same subject may have linked it meanwhile: that one stands.
        if (!context.store.LinkSubject(flow->provider, provider->Issuer(), who.subject, *account, who.email,
                ServiceClock::FormatIso(context.clock.Now())))
            account = context.store.SubjectAccount(flow->provider, provider->Issuer(), who.subject);
    }
    // If the browser remembers A but the subject is linked to B, the answer is 409 and the link to
    // B stays. With nothing remembered there is no clash, and B signs in.
    if (!account || (target && *account != *target)) {
        std::fprintf(
            stderr, "federation: a %s subject linked to another account; not linked again\n", flow->provider.c_str());
        return Page(res,
            SignInPage::Message(
                lang, "linked-elsewhere", GameRedirect(flow->redirectUri, "error=access_denied", flow->gameState)),
            409);
    }
    // The store gets the grant's hash, the game the grant itself. The game's own challenge and
    // redirect address are kept with it.
    const std::string grant = Crypto::RandomId(43);
    context.store.AddSignIn(std::nullopt, flow->provider, Crypto::Sha256Hex(grant),
        CodeGrant { *account, kClientId, flow->redirectUri, flow->challenge, now + kCodeSeconds },
        ServiceClock::FormatIso(context.clock.Now()));
    const bool secure = context.publicUrl.rfind("https://", 0) == 0;
    res.SetHeader("Set-Cookie",
        std::string(kAccountCookie) + "=" + AccountCookie(context, *account, now) + "; Path=/oauth; Max-Age="
            + std::to_string(kAccountCookieSeconds) + "; HttpOnly; SameSite=Lax" + (secure ? "; Secure" : ""));
    res.status = 302;
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("Location", GameRedirect(flow->redirectUri, "code=" + grant, flow->gameState));
}
