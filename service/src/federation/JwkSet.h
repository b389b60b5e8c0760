#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

// An issuer's published signing keys (RFC 7517), as OpenSSL keys. Only what can verify RS256
// (RSA of 2048 bits or more) and ES256 (P-256) is kept; anything else is skipped.
class JwkSet {
public:
    struct Key {
        std::string kid;
        // "RS256" or "ES256": what the key can check.
        std::string alg;
        std::shared_ptr<EVP_PKEY> key;
    };

    // The keys of a JWKS document; an empty set when it is not one.
    static JwkSet Parse(const nlohmann::json& document);

    // The key for a token's header: by `kid` when the token names one, else the only key of the
    // algorithm. Nothing when none or several fit.
    const Key* Find(const std::string& kid, const std::string& alg) const;
    bool Empty() const { return _keys.empty(); }

private:
    std::vector<Key> _keys;
};
