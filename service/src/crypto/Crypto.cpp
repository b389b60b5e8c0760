/*
 * Wraps OpenSSL for random identifiers, digests, password hashes, keyed digests and comparison of
 * secrets. Results come back as text that can be stored or sent. Failures of the random source,
 * scrypt and HMAC throw, so a caller doesn't go on with an unfilled buffer.
 */
#include "crypto/Crypto.h"

#include "crypto/Base64Url.h"
#include "platform/core/Hex.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>
#include <vector>

// Draws 64 bytes at a time until enough have been accepted; a length of 0 returns empty text
// without drawing.
std::string Crypto::RandomId(size_t length)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    unsigned char bytes[64];
    while (out.size() < length) {
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("RAND_bytes failed");
        // 248 = 4 * 62: bytes from it up are dropped so every character is equally likely.
        for (const unsigned char b : bytes)
            if (b < 248 && out.size() < length)
                out += alphabet[b % alphabet.size()];
    }
    return out;
}

std::string Crypto::Sha256Hex(const std::string& data)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return Hex::Lower(digest);
}

// Encodes the raw 32 digest bytes, not their hex form, which gives 43 characters.
std::string Crypto::S256Challenge(const std::string& verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return Base64Url::Encode(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string Crypto::PasswordHash(const std::string& password, const std::string& salt)
{
    std::vector<unsigned char> key(32);
    // Cost 16384 with block size 8 takes about 16 MiB, within the 64 MiB limit. Changing the cost,
    // block size, parallelism or key length changes the result, so hashes made before would no
    // longer match.
    if (EVP_PBE_scrypt(password.data(), password.size(), reinterpret_cast<const unsigned char*>(salt.data()),
            salt.size(), 16384, 8, 1, 64 * 1024 * 1024, key.data(), key.size())
        != 1)
        throw std::runtime_error("EVP_PBE_scrypt failed");
    return Hex::Lower(key);
}

std::string Crypto::HmacSha256Hex(const std::string& key, const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length))
        throw std::runtime_error("HMAC failed");
    // Only the `length` bytes that HMAC wrote are used; the buffer has room for the largest
    // digest.
    return Hex::Lower({ digest, length });
}

bool Crypto::Equal(const std::string& a, const std::string& b)
{
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both. Its
    // running time doesn't depend on where the contents differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
