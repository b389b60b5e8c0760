#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sign-in's cryptography on OpenSSL: random bytes from the system's generator and SHA-256.
class AuthCrypto {
public:
    // Nothing when the generator fails (never a weaker fallback).
    static std::optional<std::vector<std::uint8_t>> RandomBytes(std::size_t count);
    static std::vector<std::uint8_t> Sha256(std::string_view bytes);
    // RFC 4648 section 5, without padding.
    static std::string Base64Url(const std::vector<std::uint8_t>& bytes);
    // `length` characters drawn uniformly from the RFC 7636 verifier set [A-Za-z0-9-._~].
    static std::optional<std::string> RandomVerifierText(std::size_t length);
    // BASE64URL(SHA256(verifier)), the S256 challenge.
    static std::string S256Challenge(std::string_view verifier);
};
