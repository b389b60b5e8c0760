/*
 * Makes random tokens and their hashed, URL-safe form for a sign-in. RandomVerifierText filters
 * bytes from RandomBytes into characters, and S256Challenge runs such a text through Sha256 and
 * then Base64Url. A failing generator travels up as an empty optional, and nothing is kept between
 * calls.
 */
#include "platform/auth/AuthCrypto.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>

std::optional<std::vector<std::uint8_t>> AuthCrypto::RandomBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (count > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    // RAND_bytes reports success as 1. A count of zero skips the call and gives an empty vector,
    // which is not the same as the failure result.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        return std::nullopt;
    return bytes;
}

std::vector<std::uint8_t> AuthCrypto::Sha256(std::string_view bytes)
{
    std::vector<std::uint8_t> digest(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

std::string AuthCrypto::Base64Url(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (const int shift : { 18, 12, 6, 0 })
            text.push_back(kAlphabet[(n >> shift) & 0x3f]);
    }
    // One or two bytes may be left over, and they give two or three characters with the unused low
    // bits zero: the single byte 0xFF becomes "_w". A 32-byte digest is ten groups and two bytes,
    // so 43 characters.
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = bytes[i] << 16;
        text.push_back(kAlphabet[(n >> 18) & 0x3f]);
        text.push_back(kAlphabet[(n >> 12) & 0x3f]);
    } else if (rest == 2) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text.push_back(kAlphabet[(n >> 18) & 0x3f]);
        text.push_back(kAlphabet[(n >> 12) & 0x3f]);
        text.push_back(kAlphabet[(n >> 6) & 0x3f]);
    }
    return text;
}

std::optional<std::string> AuthCrypto::RandomVerifierText(std::size_t length)
{
    static constexpr std::string_view kSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string text;
    // 66 characters: bytes of 198 or more are skipped so each character stays uniform.
    constexpr unsigned kLimit = 256 - 256 % kSet.size();
    while (text.size() < length) {
        // About a quarter of the bytes are dropped by the limit, so a round yields some 25
        // characters and a longer text takes several rounds.
        const std::optional<std::vector<std::uint8_t>> bytes = RandomBytes(32);
        if (!bytes)
            return std::nullopt;
        for (const std::uint8_t byte : *bytes)
            if (byte < kLimit && text.size() < length)
                text.push_back(kSet[byte % kSet.size()]);
    }
    return text;
}

std::string AuthCrypto::S256Challenge(std::string_view verifier) { return Base64Url(Sha256(verifier)); }
