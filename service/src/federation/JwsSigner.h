#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

// Signs JSON web tokens (JWS compact) with RS256 or ES256, as Apple wants its client secret.
class JwsSigner {
public:
    // The private key of a PEM file (PKCS#8, as Apple hands it out); nothing and a log line when unreadable.
    static std::shared_ptr<EVP_PKEY> ReadKey(const std::string& path);
    // header.payload.signature; the header carries `alg` (by the key's type) and `kid` when given.
    // Nothing when the key cannot sign.
    static std::optional<std::string> Sign(const nlohmann::json& payload, EVP_PKEY* key, const std::string& kid);

    // An ECDSA signature between OpenSSL's DER form and the JWS form (r and s, 32 bytes each).
    static std::optional<std::string> RawOfDer(const std::string& der);
    static std::optional<std::string> DerOfRaw(const std::string& raw);
};
