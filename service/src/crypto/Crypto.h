#pragma once

#include <string>

// The service's secrets: random tokens, digests and password hashes, all through OpenSSL.
class Crypto {
public:
    // `length` characters of [A-Za-z0-9] from RAND_bytes (unbiased).
    static std::string RandomId(size_t length);
    static std::string Sha256Hex(const std::string& data);
    // HMAC-SHA-256 of `data` under `key`, as hex.
    static std::string HmacSha256Hex(const std::string& key, const std::string& data);
    // BASE64URL without padding of the raw SHA-256 digest: the PKCE S256 challenge of a verifier.
    static std::string S256Challenge(const std::string& verifier);
    // scrypt (N=16384, r=8, p=1) of the password with the salt, as hex.
    static std::string PasswordHash(const std::string& password, const std::string& salt);
    // Compares in time independent of where the texts differ.
    static bool Equal(const std::string& a, const std::string& b);
};
