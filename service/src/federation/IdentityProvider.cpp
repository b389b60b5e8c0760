/*
 * Runs the OpenID Connect code flow against one provider. AuthorizationUrl starts a sign-in;
 * Redeem later trades the returned code for an ID token and has IdTokenVerifier judge it against
 * the provider's keys. Both start from Discover, which supplies the endpoints. Discovery document
 * and key set are cached under _mutex, which is released during the network calls, so a slow
 * provider does not hold up threads that can use the cache. Settings, secret and signing key are
 * set in Make and only read afterwards, without the lock.
 */
#include "federation/IdentityProvider.h"

#include "crypto/SecretFile.h"
#include "federation/JwsSigner.h"

#include <cstdio>
#include <openssl/evp.h>

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kClientSecretSeconds = 300;

std::optional<Json> JsonReply(const ProviderClient::Reply& reply, const std::string& what, const std::string& id)
{
    // Status 0 stands for a request that got no HTTP answer; its reason is in `error`.
    if (reply.status != 200) {
        std::fprintf(stderr, "federation: %s of %s failed: %s\n", what.c_str(), id.c_str(),
            reply.status == 0 ? reply.error.c_str() : ("status " + std::to_string(reply.status)).c_str());
        return std::nullopt;
    }
    Json json = Json::parse(reply.body, nullptr, false);
    if (!json.is_object()) {
        std::fprintf(stderr, "federation: %s of %s is not a JSON object\n", what.c_str(), id.c_str());
        return std::nullopt;
    }
    return json;
}

std::string Text(const Json& object, const char* name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A negative maxAge means the reply named no lifetime. Zero is kept, and the entry then counts as
// expired at once.
std::int64_t Lifetime(long maxAge, std::int64_t fallback) { return maxAge >= 0 ? maxAge : fallback; }

} // namespace

IdentityProvider::IdentityProvider(ProviderSettings settings, const ProviderClient& client)
    : _settings(std::move(settings))
    , _client(client)
{
}

std::unique_ptr<IdentityProvider> IdentityProvider::Make(const ProviderSettings& settings, const ProviderClient& client)
{
    // The provider keeps a reference to `client`, which therefore has to outlive it.
    auto provider = std::make_unique<IdentityProvider>(settings, client);
    if (!settings.teamId.empty()) {
        provider->_signingKey = JwsSigner::ReadKey(settings.secretFile);
        // JwsSigner::Sign would accept an RSA key too and write RS256, but this client secret has
        // to be ES256.
        if (!provider->_signingKey || !EVP_PKEY_is_a(provider->_signingKey.get(), "EC"))
            return nullptr;
        return provider;
    }
    const auto secret = SecretFile::Read(settings.secretFile, 1);
    if (!secret)
        return nullptr;
    provider->_secret = *secret;
    return provider;
}

std::optional<std::string> IdentityProvider::ClientSecret(std::int64_t now) const
{
    if (!_signingKey)
        return _secret;
    // The roles are turned round from an ID token: the team is the issuer and the provider the
    // audience. Signed at 1000, it expires at 1300. Redeem asks for a new one on each exchange.
    const Json claims { { "iss", _settings.teamId }, { "iat", now }, { "exp", now + kClientSecretSeconds },
        { "aud", _settings.issuer }, { "sub", _settings.clientId } };
    return JwsSigner::Sign(claims, _signingKey.get(), _settings.keyId);
}

std::optional<IdentityProvider::Discovery> IdentityProvider::Discover(std::int64_t now)
{
    {
        const std::lock_guard lock(_mutex);
        // Returns a copy made under the lock, so a later refresh cannot change it in the caller's
        // hands.
        if (_discovery && _discovery->until > now)
            return _discovery;
    }
    // An issuer ending in a slash would otherwise give a double slash in the address. The
    // comparison further down still uses the issuer exactly as configured.
    std::string base = _settings.issuer;
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    const auto reply = _client.Get(base + "/.well-known/openid-configuration");
    const auto doc = JsonReply(reply, "discovery", _settings.id);
    if (!doc)
        return std::nullopt;
    Discovery found { Text(*doc, "authorization_endpoint"), Text(*doc, "token_endpoint"), Text(*doc, "jwks_uri"), false,
        now + Lifetime(reply.maxAge, kDiscoverySeconds) };
    // A document that names another issuer is somebody else's.
    if (Text(*doc, "issuer") != _settings.issuer || !ProviderClient::IsAllowedUrl(found.authorizationEndpoint)
        || !ProviderClient::IsAllowedUrl(found.tokenEndpoint) || !ProviderClient::IsAllowedUrl(found.jwksUri)) {
        std::fprintf(
            stderr, "federation: the discovery document of %s does not fit its issuer\n", _settings.id.c_str());
        return std::nullopt;
    }
    const auto modes = doc->find("response_modes_supported");
    if (modes != doc->end() && modes->is_array())
        for (const Json& mode : *modes)
            found.formPost = found.formPost || (mode.is_string() && mode == "form_post");
    // Two threads may have fetched at the same time; the later one simply replaces the entry. A
    // failed or refused fetch returns earlier and leaves the cache as it was.
    const std::lock_guard lock(_mutex);
    _discovery = found;
    return found;
}

std::optional<JwkSet> IdentityProvider::Keys(
    const std::string& jwksUri, const std::string& kid, const std::string& alg, std::int64_t now)
{
    {
        const std::lock_guard lock(_mutex);
        // Keys fetched at 1000 without a named lifetime are fresh until 1300. An unknown `kid` at
        // 1010 gets the cached set, and Verify then refuses the token; at 1030 the same `kid`
        // causes a new fetch. Without the pause, tokens with made-up ids could trigger a request
        // each.
        const bool fresh = _keys && _keysUntil > now;
        const bool knows = _keys && _keys->Find(kid, alg);
        if (fresh && (knows || now - _keysFetchedAt < kRefetchSeconds))
            return _keys;
    }
    const auto reply = _client.Get(jwksUri);
    const auto doc = JsonReply(reply, "the key set", _settings.id);
    if (!doc)
        return std::nullopt;
    JwkSet keys = JwkSet::Parse(*doc);
    const std::lock_guard lock(_mutex);
    _keys = keys;
    _keysFetchedAt = now;
    _keysUntil = now + Lifetime(reply.maxAge, kKeySeconds);
    return keys;
}

std::optional<std::string> IdentityProvider::AuthorizationUrl(const std::string& redirectUri, const std::string& state,
    const std::string& nonce, const std::string& challenge, std::int64_t now)
{
    const auto discovery = Discover(now);
    if (!discovery)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> query { { "response_type", "code" },
        { "client_id", _settings.clientId }, { "redirect_uri", redirectUri }, { "scope", "openid email" },
        { "state", state }, { "nonce", nonce }, { "code_challenge", challenge }, { "code_challenge_method", "S256" } };
    // Asked for only when the discovery document lists it; otherwise the provider uses its default
    // response mode.
    if (discovery->formPost)
        query.emplace_back("response_mode", "form_post");
    const std::string& endpoint = discovery->authorizationEndpoint;
    // An endpoint may already carry a query, and then the parameters are joined with "&".
    return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + ProviderClient::FormEncode(query);
}

IdTokenVerifier::Outcome IdentityProvider::Redeem(const std::string& code, const std::string& verifier,
    const std::string& redirectUri, const std::string& nonce, std::int64_t now)
{
    const auto discovery = Discover(now);
    if (!discovery)
        return { std::nullopt, "the provider cannot be discovered" };
    const auto secret = ClientSecret(now);
    if (!secret)
        return { std::nullopt, "the client secret cannot be signed" };
    // The redirect address must equal the one given to AuthorizationUrl, and `verifier` must be
    // the text its challenge was made from, or the provider rejects the code.
    const auto reply = _client.PostForm(discovery->tokenEndpoint,
        { { "grant_type", "authorization_code" }, { "code", code }, { "redirect_uri", redirectUri },
            { "client_id", _settings.clientId }, { "client_secret", *secret }, { "code_verifier", verifier } });
    const auto tokens = JsonReply(reply, "the code exchange", _settings.id);
    if (!tokens)
        return { std::nullopt, "the code exchange failed" };
    const std::string idToken = Text(*tokens, "id_token");
    if (idToken.empty())
        return { std::nullopt, "the token reply carries no ID token" };
    // Nothing is verified yet: these two values only choose whether to fetch keys again. Verify
    // reads the header itself.
    const auto [kid, alg] = IdTokenVerifier::HeaderOf(idToken);
    const auto keys = Keys(discovery->jwksUri, kid, alg, now);
    if (!keys)
        return { std::nullopt, "the provider's keys cannot be fetched" };
    return IdTokenVerifier::Verify(idToken, *keys, { _settings.issuer, _settings.clientId, nonce, now });
}
