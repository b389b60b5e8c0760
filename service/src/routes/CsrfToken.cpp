/*
 * Makes and checks tokens of the shape NONCE.TIME.MAC without storing them. Issue signs the first
 * two parts; IsValid computes that MAC again and accepts an age from 0 to 43200 seconds.
 */
#include "routes/CsrfToken.h"

#include "crypto/Crypto.h"

#include <charconv>

std::string CsrfToken::KeyOf(const std::string& serviceSecret)
{
    return Crypto::HmacSha256Hex(serviceSecret, "tumbleshot sign-in form token");
}

std::string CsrfToken::Issue(const std::string& key, std::int64_t now)
{
    const std::string signedPart = Crypto::RandomId(22) + "." + std::to_string(now);
    return signedPart + "." + Crypto::HmacSha256Hex(key, signedPart);
}

bool CsrfToken::IsValid(const std::string& key, const std::string& token, std::int64_t now)
{
    const size_t mac = token.rfind('.');
    const size_t time = token.find('.');
    // With a single dot both searches meet, so there is no time part to read.
    if (key.empty() || token.size() > 128 || mac == std::string::npos || time == mac)
        return false;
    std::int64_t issued = 0;
    const auto [end, error] = std::from_chars(token.data() + time + 1, token.data() + mac, issued);
    // Parsing must stop exactly at the last dot, which refuses a time such as "12x".
    if (error != std::errc() || end != token.data() + mac || issued > now || now - issued > kLifetimeSeconds)
        return false;
    return Crypto::Equal(token.substr(mac + 1), Crypto::HmacSha256Hex(key, token.substr(0, mac)));
}
