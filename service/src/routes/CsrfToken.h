#pragma once

#include <cstdint>
#include <string>

// The sign-in form's token: a random nonce and the time it was made, signed with a key of the
// service's own, so only a token this service issued passes, and only for a while.
class CsrfToken {
public:
    // The key for a service secret: that secret under a label of its own, so the secret itself
    // never signs anything a browser sees.
    static std::string KeyOf(const std::string& serviceSecret);
    static std::string Issue(const std::string& key, std::int64_t now);
    static bool IsValid(const std::string& key, const std::string& token, std::int64_t now);

    static constexpr std::int64_t kLifetimeSeconds = 12 * 3600;
};
