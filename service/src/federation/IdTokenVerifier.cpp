/*
 * Decides whether an ID token proves who a player is. Verify splits the token, picks a key by the
 * header, checks the signature and only then judges the claims, stopping at the first failure with
 * a reason for the log. The helpers turn missing or mistyped JSON members into empty results,
 * which Verify treats as refusals where the claim is required. HeaderOf reads the header alone, so
 * that a caller can get hold of the right keys before calling Verify.
 */
#include "federation/IdTokenVerifier.h"

#include "crypto/Base64Url.h"
#include "crypto/Crypto.h"
#include "federation/JwsSigner.h"

#include <openssl/evp.h>

namespace {

using Json = nlohmann::json;

struct Parts {
    Json header;
    Json claims;
    // Header and payload still encoded, with the dot between them, as received: the signature
    // covers these bytes, and JSON written out again could differ.
    std::string signedPart;
    std::string signature;
};

std::optional<Json> JsonOf(const std::string& encoded)
{
    const auto text = Base64Url::Decode(encoded);
    if (!text)
        return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which is not an object either, so one
    // test catches both.
    Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    return json;
}

std::optional<Parts> Split(const std::string& token)
{
    // A compact token has exactly two dots; "a.b" and "a.b.c.d" are both turned away here.
    const auto first = token.find('.');
    const auto second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return std::nullopt;
    auto header = JsonOf(token.substr(0, first));
    auto claims = JsonOf(token.substr(first + 1, second - first - 1));
    auto signature = Base64Url::Decode(token.substr(second + 1));
    if (!header || !claims || !signature)
        return std::nullopt;
    return Parts { std::move(*header), std::move(*claims), token.substr(0, second), std::move(*signature) };
}

// A missing member and one of another type both read as empty, so callers must take empty as
// absent.
std::string Text(const Json& object, const char* name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::int64_t> Seconds(const Json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return static_cast<std::int64_t>(it->get<double>());
}

bool SignatureHolds(const Parts& parts, const JwkSet::Key& key)
{
    std::string signature = parts.signature;
    // JWS carries an ECDSA signature as r and s side by side, while OpenSSL verifies the DER form.
    // RSA signatures go in unchanged.
    if (key.alg == "ES256") {
        auto der = JwsSigner::DerOfRaw(signature);
        if (!der)
            return false;
        signature = std::move(*der);
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool holds = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key.key.get()) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
               reinterpret_cast<const unsigned char*>(parts.signedPart.data()), parts.signedPart.size())
            == 1;
    EVP_MD_CTX_free(ctx);
    return holds;
}

bool AudienceHolds(const Json& claims, const std::string& clientId)
{
    const auto aud = claims.find("aud");
    if (aud == claims.end())
        return false;
    if (aud->is_string())
        return *aud == clientId;
    if (!aud->is_array() || aud->empty())
        return false;
    // With the audiences ["us", "other"], finding "us" is not enough: `azp` must be "us" as well.
    // A list of one needs no `azp`.
    bool ours = false;
    for (const Json& one : *aud)
        ours = ours || (one.is_string() && one == clientId);
    // Several audiences: the token must say it was given to us.
    return ours && (aud->size() == 1 || Text(claims, "azp") == clientId);
}

bool EmailVerified(const Json& claims)
{
    const auto it = claims.find("email_verified");
    // Apple writes it as a text.
    return it != claims.end() && ((it->is_boolean() && it->get<bool>()) || (it->is_string() && *it == "true"));
}

} // namespace

IdTokenVerifier::Outcome IdTokenVerifier::Verify(const std::string& token, const JwkSet& keys, const Expected& expected)
{
    const auto parts = Split(token);
    if (!parts)
        return { std::nullopt, "not a signed JSON web token" };
    const std::string alg = Text(parts->header, "alg");
    // "none" and HS256 (keyed with the client secret, which is no proof of the issuer) are never taken.
    if (alg != "RS256" && alg != "ES256")
        return { std::nullopt, "algorithm \"" + alg + "\" refused" };
    if (parts->header.contains("crit"))
        return { std::nullopt, "critical header extensions refused" };
    // The algorithm takes part in the lookup, so a token cannot have an RSA key used for ES256 or
    // the reverse.
    const JwkSet::Key* key = keys.Find(Text(parts->header, "kid"), alg);
    if (!key)
        return { std::nullopt, "no published key fits the token" };
    if (!SignatureHolds(*parts, *key))
        return { std::nullopt, "the signature does not hold" };
    const Json& claims = parts->claims;
    if (Text(claims, "iss") != expected.issuer)
        return { std::nullopt, "issuer \"" + Text(claims, "iss") + "\" is not the provider's" };
    if (!AudienceHolds(claims, expected.clientId))
        return { std::nullopt, "the token is for another audience" };
    const auto exp = Seconds(claims, "exp");
    // With now at 1000, an `exp` of 941 still passes (941 + 60 = 1001), while 940 is refused.
    if (!exp || *exp + kLeewaySeconds <= expected.now)
        return { std::nullopt, "the token has expired" };
    const auto iat = Seconds(claims, "iat");
    // With now at 1000, an `iat` from 400 to 1060 passes.
    if (!iat || *iat > expected.now + kLeewaySeconds || *iat < expected.now - kOldestIssueSeconds)
        return { std::nullopt, "the token's issue time is implausible" };
    // An absent claim reads as empty and would equal an empty expected nonce, so a caller without
    // a nonce is refused first.
    if (expected.nonce.empty() || !Crypto::Equal(Text(claims, "nonce"), expected.nonce))
        return { std::nullopt, "the nonce does not match" };
    const std::string subject = Text(claims, "sub");
    if (subject.empty() || subject.size() > 255)
        return { std::nullopt, "the token names no subject" };
    Identity identity { subject, std::nullopt };
    // An unverified address does not refuse the token; the identity just goes without an email.
    const std::string email = Text(claims, "email");
    if (!email.empty() && EmailVerified(claims))
        identity.email = email;
    return { identity, "" };
}

std::pair<std::string, std::string> IdTokenVerifier::HeaderOf(const std::string& token)
{
    // A token without a dot is decoded whole, since substr then runs to the end.
    const auto header = JsonOf(token.substr(0, token.find('.')));
    if (!header)
        return {};
    return { Text(*header, "kid"), Text(*header, "alg") };
}
