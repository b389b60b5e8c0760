/*
 * Implements the OAuth authorization-code flow with PKCE for the game. GET /oauth/authorize hands
 * over to a federated provider or shows the local form; its post runs Authorize, which checks the
 * form, signs in and redirects to the game with a code. Token then exchanges that code, or a
 * refresh token, for a new pair of tokens through IssueTokens. Codes and tokens reach the store as
 * SHA-256 hashes, while the plain values go to the client alone. Times are compared as plain
 * counts since the epoch, so the clock's unit must be the second, like that of the constants.
 */
#include "crypto/Crypto.h"
#include "federation/Federation.h"
#include "pages/PlayerName.h"
#include "pages/SignInPage.h"
#include "routes/CsrfToken.h"
#include "routes/FederatedSignIn.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <regex>

namespace {

constexpr const char* kClientId = "tumbleshot";
constexpr const char* kCsrfCookie = "tumbleshot_csrf";
constexpr std::int64_t kCodeSeconds = 60;
constexpr std::int64_t kRefreshSeconds = 180 * 24 * 3600;
// With the window below, this bounds the attempts for one account name, not for one client.
constexpr int kAttempts = 5;
constexpr std::int64_t kAttemptWindowSeconds = 15 * 60;

// The authorization request of a sign-in, as the game sent it.
struct AuthRequest {
    std::string redirectUri;
    // The S256 challenge: Token later hashes the client's verifier and compares the result with
    // this.
    std::string challenge;
    // Opaque to the server; Redirect returns it so that the game can match the answer to its
    // request.
    std::string state;
    std::string provider;
};

bool IsUnreserved(const std::string& text, size_t least, size_t most)
{
    static const std::regex unreserved("[A-Za-z0-9._~-]*");
    // Length is tested first, so the regex runs only on text within the limit. The pattern itself
    // accepts empty text; `least` is what rules that out.
    return text.size() >= least && text.size() <= most && std::regex_match(text, unreserved);
}

// Native apps receive the code on a loopback port of their own; nowhere else.
bool IsLoopbackRedirect(const std::string& uri)
{
    static const std::regex loopback(R"(http://127\.0\.0\.1:([0-9]{1,5})/callback)");
    std::smatch m;
    if (!std::regex_match(uri, m, loopback))
        return false;
    // At most five digits were matched, so stoi cannot overflow: 99999 converts and then fails the
    // range test, as does 0.
    const int port = std::stoi(m[1]);
    return port > 0 && port <= 65535;
}

std::optional<AuthRequest> ReadAuthRequest(const Request& req)
{
    AuthRequest a { req.Param("redirect_uri"), req.Param("code_challenge"), req.Param("state"), req.Param("provider") };
    // A SHA-256 digest is 32 bytes, which is 43 characters in unpadded base64url, hence the exact
    // challenge length. The redirect address is checked here because later errors are sent to it.
    const bool valid = req.Param("response_type") == "code" && req.Param("client_id") == kClientId
        && IsLoopbackRedirect(a.redirectUri) && req.Param("code_challenge_method") == "S256"
        && IsUnreserved(a.challenge, 43, 43) && RouteSupport::IsId(a.state) && a.state.size() <= 128
        && (a.provider == "google.com" || a.provider == "apple.com");
    if (!valid)
        return std::nullopt;
    return a;
}

void HtmlReply(Response& res, const std::string& html, int status)
{
    res.status = status;
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("X-Frame-Options", "DENY");
    // The inline style needs 'unsafe-inline'. The loopback source is there because browsers may
    // apply form-action to the redirect that answers the post, and that redirect leads to the
    // game's port.
    res.SetHeader("Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:*");
    res.SetContent(html, "text/html; charset=utf-8");
}

std::string LanguageOf(const Request& req)
{
    return SignInPage::LanguageOf(req.Param("lang"), req.Header("Accept-Language"));
}

SignInPage::Content FormContent(const Request& req, const AuthRequest& a, const std::string& csrf)
{
    SignInPage::Content c;
    c.lang = LanguageOf(req);
    // These must cover what ReadAuthRequest demands, or the post of the form would be refused as a
    // bad request. `lang` is added so that later pages keep the language.
    c.hidden = { { "response_type", "code" }, { "client_id", kClientId }, { "redirect_uri", a.redirectUri },
        { "code_challenge", a.challenge }, { "code_challenge_method", "S256" }, { "state", a.state },
        { "provider", a.provider }, { "lang", c.lang } };
    c.csrf = csrf;
    c.provider = a.provider;
    return c;
}

// `query` is appended as it stands, so it must already be encoded. The "?" is right because
// IsLoopbackRedirect accepts no address with a query of its own.
void Redirect(Response& res, const AuthRequest& a, const std::string& query)
{
    res.status = 302;
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("Location", a.redirectUri + "?" + query + "&state=" + RouteSupport::EncodeQuery(a.state));
}

bool IsAccountName(const std::string& name) { return RouteSupport::IsId(name) && name.size() <= 64; }

// The account of the name, signed in with the code's grant: made on its first use, otherwise
// only with its password. Nothing when the password is wrong.
std::optional<Account> SignIn(RouteContext& context, const std::string& name, const std::string& password,
    const std::string& provider, const std::string& codeHash, CodeGrant grant)
{
    const std::string at = ServiceClock::FormatIso(context.clock.Now());
    if (auto account = context.store.AccountNamed(name)) {
        // The stored salt makes the hash comparable; Crypto::Equal does the comparison.
        if (!Crypto::Equal(Crypto::PasswordHash(password, account->salt), account->passwordHash))
            return std::nullopt;
        grant.accountId = account->id;
        // No new account is passed here, just the provider and the code's grant for the existing
        // one.
        context.store.AddSignIn(std::nullopt, provider, codeHash, grant, at);
        return account;
    }
    Account fresh { Crypto::RandomId(28), name, Crypto::RandomId(22), "", {} };
    fresh.passwordHash = Crypto::PasswordHash(password, fresh.salt);
    grant.accountId = fresh.id;
    // A false result is read as the name having been taken since the lookup. The second pass finds
    // that account, checks the password against it and overwrites grant.accountId, which still
    // holds the unused fresh id.
    if (context.store.AddSignIn(fresh, provider, codeHash, grant, at))
        return fresh;
    // Made by another request meanwhile: that one's password decides.
    return SignIn(context, name, password, provider, codeHash, grant);
}

// The order matters: the request is validated before anything redirects to its address, the form's
// token is checked before any action is honoured, and an attempt is reserved before the password
// is tested.
void Authorize(const Request& req, Response& res, RouteContext& context)
{
    const std::string lang = LanguageOf(req);
    const auto a = ReadAuthRequest(req);
    if (!a)
        return HtmlReply(res, SignInPage::Message(lang, "bad-request"), 400);
    if (context.federation && !context.federation->LocalAccounts())
        return Redirect(res, *a, "error=access_denied");
    const std::string cookie = RouteSupport::Cookie(req, kCsrfCookie);
    const std::string field = req.Param("csrf");
    const auto now = context.clock.Now().time_since_epoch().count();
    // The cookie must be a token issued with our key and still valid, and the form must repeat it.
    // Another site can make a browser post here but cannot read the cookie to fill in the field.
    if (!CsrfToken::IsValid(context.csrfKey, cookie, now) || !Crypto::Equal(cookie, field))
        return HtmlReply(res, SignInPage::Message(lang, "expired-form"), 403);
    const std::string action = req.Param("action");
    if (action == "cancel")
        return Redirect(res, *a, "error=access_denied");
    SignInPage::Content page = FormContent(req, *a, cookie);
    const std::string name = req.Param("name");
    const std::string password = req.Param("password");
    page.name = name;
    // An action other than "signin" ends up here too. Malformed input is turned away before it
    // uses up an attempt.
    if (action != "signin" || !IsAccountName(name) || password.empty() || password.size() > 256) {
        page.error = "bad-name";
        return HtmlReply(res, SignInPage::Form(page), 400);
    }
    // Reserving before the password check makes simultaneous guesses count against the limit as
    // well. With now = 10000 the window starts at 9100.
    const auto attempt = context.store.ReserveSigninAttempt(name, now, now - kAttemptWindowSeconds, kAttempts);
    if (!attempt)
        return HtmlReply(res, SignInPage::Message(lang, "too-many"), 429);
    // The store gets the hash of this code; the code itself leaves only in the redirect below.
    const std::string code = Crypto::RandomId(43);
    // A wrong password leaves its attempt counted as a failure.
    if (!SignIn(context, name, password, a->provider, Crypto::Sha256Hex(code),
            CodeGrant { "", kClientId, a->redirectUri, a->challenge, now + kCodeSeconds })) {
        page.error = "wrong-password";
        return HtmlReply(res, SignInPage::Form(page), 401);
    }
    // Gives back just this sign-in's own reservation; earlier failures stay counted.
    context.store.ReleaseSigninAttempt(*attempt);
    Redirect(res, *a, "code=" + code);
}

void TokenError(Response& res, const char* error)
{
    res.SetHeader("Cache-Control", "no-store");
    RouteSupport::Reply(res, Json { { "error", error } }, 400);
}

// Callers have already taken the code or refresh token, so a failure here means the client has to
// sign in again.
void IssueTokens(Response& res, RouteContext& context, const std::string& accountId, std::int64_t now)
{
    const auto account = context.store.AccountWithId(accountId);
    if (!account)
        return TokenError(res, "invalid_grant");
    const std::string access = Crypto::RandomId(43);
    const std::string refresh = Crypto::RandomId(43);
    // Each call issues a fresh refresh token whose 180 days start now, so a client that keeps
    // refreshing stays signed in.
    context.store.AddTokens(accountId,
        { { Crypto::Sha256Hex(access), "access", now + context.accessTokenSeconds },
            { Crypto::Sha256Hex(refresh), "refresh", now + kRefreshSeconds } });
    const std::string email = PlayerName::Email(account->name);
    res.SetHeader("Cache-Control", "no-store");
    RouteSupport::Reply(res,
        Json { { "access_token", access }, { "token_type", "Bearer" }, { "expires_in", context.accessTokenSeconds },
            { "refresh_token", refresh },
            { "user", Json { { "id", account->id }, { "email", email }, { "providers", account->providers } } } });
}

void Token(const Request& req, Response& res, RouteContext& context)
{
    const auto now = context.clock.Now().time_since_epoch().count();
    const std::string grant = req.Param("grant_type");
    const bool ourClient = req.Param("client_id") == kClientId;
    if (grant == "refresh_token") {
        // A foreign client is refused before the refresh token is looked up, whereas the code
        // branch takes the code first.
        if (!ourClient)
            return TokenError(res, "invalid_client");
        const std::string refresh = req.Param("refresh_token");
        if (refresh.empty())
            return TokenError(res, "invalid_request");
        const auto account = context.store.TakeToken(Crypto::Sha256Hex(refresh), "refresh", now);
        if (!account)
            return TokenError(res, "invalid_grant");
        return IssueTokens(res, context, *account, now);
    }
    if (grant != "authorization_code")
        return TokenError(res, "unsupported_grant_type");
    const std::string code = req.Param("code");
    if (code.empty())
        return TokenError(res, "invalid_request");
    // Taken out first: a code is used once, whether this use succeeds or not.
    const auto taken = context.store.TakeCode(Crypto::Sha256Hex(code));
    const std::string verifier = req.Param("code_verifier");
    if (!ourClient)
        return TokenError(res, "invalid_client");
    // PKCE sets the verifier's length at 43 to 128 characters.
    if (!IsUnreserved(verifier, 43, 128))
        return TokenError(res, "invalid_request");
    // `!taken` comes first because the other tests read through it. A code issued at 1000 expires
    // at 1060: it is accepted at 1059 and refused at 1060. The redirect address must equal the one
    // the code was issued for.
    if (!taken || taken->expiresAt <= now || taken->clientId != kClientId
        || taken->redirectUri != req.Param("redirect_uri")
        || !Crypto::Equal(Crypto::S256Challenge(verifier), taken->challenge))
        return TokenError(res, "invalid_grant");
    IssueTokens(res, context, taken->accountId, now);
}

} // namespace

void AddAuthRoutes(Router& router, RouteContext& context)
{
    router.Get("/oauth/authorize", [&context](const Request& req, Response& res) {
        const auto a = ReadAuthRequest(req);
        if (!a)
            return HtmlReply(res, SignInPage::Message(LanguageOf(req), "bad-request"), 400);
        // A configured provider takes over the sign-in. Without one for this request, the local
        // form is shown only if local accounts are allowed; with no federation at all it is the
        // only way in.
        if (context.federation) {
            if (IdentityProvider* provider = context.federation->Provider(a->provider))
                return FederatedSignIn::Start(
                    req, res, context, *provider, { a->redirectUri, a->challenge, a->state, a->provider });
            if (!context.federation->LocalAccounts())
                return Redirect(res, *a, "error=access_denied");
        }
        std::string csrf = RouteSupport::Cookie(req, kCsrfCookie);
        const auto now = context.clock.Now().time_since_epoch().count();
        // A cookie that is still valid is reused, so forms open in several tabs keep matching it.
        // Replacing it on each visit would expire the earlier ones.
        if (!CsrfToken::IsValid(context.csrfKey, csrf, now)) {
            csrf = CsrfToken::Issue(context.csrfKey, now);
            res.SetHeader(
                "Set-Cookie", std::string(kCsrfCookie) + "=" + csrf + "; Path=/oauth; HttpOnly; SameSite=Strict");
        }
        HtmlReply(res, SignInPage::Form(FormContent(req, *a, csrf)), 200);
    });
    router.Post("/oauth/authorize", [&context](const Request& req, Response& res) { Authorize(req, res, context); });
    router.Post("/oauth/token", [&context](const Request& req, Response& res) { Token(req, res, context); });
    // Whatever the token, the answer is the same (RFC 7009): nothing is learned from it.
    router.Post("/oauth/revoke", [&context](const Request& req, Response& res) {
        const std::string token = req.Param("token");
        if (!token.empty())
            context.store.RemoveToken(Crypto::Sha256Hex(token));
        RouteSupport::Reply(res, Json::object());
    });
}
