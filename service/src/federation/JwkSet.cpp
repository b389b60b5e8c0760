/*
 * Turns a provider's JWKS document into OpenSSL public keys and finds the one for a token. Parse
 * goes through the entries and hands each signing key to RsaKey or P256Key, which check the sizes
 * and build it through FromData. An unusable entry is dropped without spoiling the rest, so a
 * provider may publish key types unknown here. Find then answers only when the match is
 * unambiguous.
 */
#include "federation/JwkSet.h"

#include "crypto/Base64Url.h"

#include <cstdio>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace {

using Json = nlohmann::json;

std::optional<std::string> Member(const Json& jwk, const char* name)
{
    const auto it = jwk.find(name);
    if (it == jwk.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::string> Bytes(const Json& jwk, const char* name)
{
    const auto text = Member(jwk, name);
    return text ? Base64Url::Decode(*text) : std::nullopt;
}

// The caller keeps ownership of `build`. The numbers and strings pushed into it must live until
// this call, because the builder may hold only pointers to them until the parameters are made.
std::shared_ptr<EVP_PKEY> FromData(const char* type, OSSL_PARAM_BLD* build)
{
    std::shared_ptr<EVP_PKEY> key;
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
    EVP_PKEY* made = nullptr;
    if (params && ctx && EVP_PKEY_fromdata_init(ctx) == 1
        && EVP_PKEY_fromdata(ctx, &made, EVP_PKEY_PUBLIC_KEY, params) == 1)
        key.reset(made, EVP_PKEY_free);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    return key;
}

std::shared_ptr<EVP_PKEY> RsaKey(const Json& jwk)
{
    const auto n = Bytes(jwk, "n");
    const auto e = Bytes(jwk, "e");
    // Shorter moduli are within reach of a determined forger.
    if (!n || !e || n->size() < 256 || n->size() > 1024 || e->empty() || e->size() > 8)
        return nullptr;
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(n->data()), static_cast<int>(n->size()), nullptr);
    BIGNUM* be = BN_bin2bn(reinterpret_cast<const unsigned char*>(e->data()), static_cast<int>(e->size()), nullptr);
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    std::shared_ptr<EVP_PKEY> key;
    // The byte count alone can mislead: 256 bytes with leading zeros hold a number below 2048
    // bits, so the bits are counted too.
    if (bn && be && build && BN_num_bits(bn) >= 2048 && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn) == 1
        && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, be) == 1)
        key = FromData("RSA", build);
    OSSL_PARAM_BLD_free(build);
    BN_free(bn);
    BN_free(be);
    return key;
}

std::shared_ptr<EVP_PKEY> P256Key(const Json& jwk)
{
    const auto x = Bytes(jwk, "x");
    const auto y = Bytes(jwk, "y");
    // A missing `crv` compares unequal to "P-256" and is refused as well.
    if (Member(jwk, "crv") != "P-256" || !x || !y || x->size() != 32 || y->size() != 32)
        return nullptr;
    // 0x04 marks an uncompressed point, followed by both coordinates: 1 + 32 + 32 = 65 bytes. The
    // fixed widths tell OpenSSL where y begins.
    const std::string point = "\x04" + *x + *y;
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    std::shared_ptr<EVP_PKEY> key;
    // OpenSSL checks that the point lies on the curve.
    if (build && OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) == 1
        && OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) == 1)
        key = FromData("EC", build);
    OSSL_PARAM_BLD_free(build);
    return key;
}

} // namespace

JwkSet JwkSet::Parse(const Json& document)
{
    JwkSet set;
    const auto keys = document.is_object() ? document.find("keys") : document.end();
    if (!document.is_object() || keys == document.end() || !keys->is_array())
        return set;
    for (const Json& jwk : *keys) {
        if (!jwk.is_object())
            continue;
        // `use` is optional, so a key without it is taken as a signing key.
        const auto use = Member(jwk, "use");
        if (use && *use != "sig")
            continue;
        const auto kty = Member(jwk, "kty");
        // The algorithm follows from the key type; an RSA key declared as "RS512" is skipped, one
        // declaring nothing counts as RS256.
        const std::string alg = kty == "RSA" ? "RS256" : kty == "EC" ? "ES256" : "";
        const auto declared = Member(jwk, "alg");
        if (alg.empty() || (declared && *declared != alg))
            continue;
        auto key = alg == "RS256" ? RsaKey(jwk) : P256Key(jwk);
        if (!key) {
            std::fprintf(stderr, "federation: a published %s key is not usable; skipped\n", alg.c_str());
            continue;
        }
        set._keys.push_back({ Member(jwk, "kid").value_or(""), alg, std::move(key) });
    }
    return set;
}

// The pointer leads into this set and is good only while the set lives unchanged.
const JwkSet::Key* JwkSet::Find(const std::string& kid, const std::string& alg) const
{
    const Key* found = nullptr;
    for (const Key& k : _keys) {
        if (k.alg != alg || (!kid.empty() && k.kid != kid))
            continue;
        // With RS256 keys "a" and "b", the id "b" finds one, but an empty id fits both and gives
        // nothing, as do two keys sharing an id and algorithm.
        if (found)
            return nullptr;
        found = &k;
    }
    return found;
}
