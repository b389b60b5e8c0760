#pragma once

#include "federation/JwkSet.h"

#include <cstdint>
#include <optional>
#include <string>

// Checks an ID token (a JWS compact token) the way a relying party must: RS256 or ES256 only,
// the signature against the issuer's keys, then `iss`, `aud` (and `azp`), `exp`, `iat`, `nonce`.
class IdTokenVerifier {
public:
    struct Expected {
        std::string issuer;
        std::string clientId;
        std::string nonce;
        std::int64_t now = 0;
    };

    struct Identity {
        std::string subject;
        // Only when the issuer vouches for it (`email_verified`).
        std::optional<std::string> email;
    };

    struct Outcome {
        std::optional<Identity> identity;
        // Why the token was refused, for the log; empty when it was taken.
        std::string refusal;
    };

    // Tokens issued this far in the future or past of our clock still count.
    static constexpr std::int64_t kLeewaySeconds = 60;
    // An `iat` older than this is a token replayed from long ago.
    static constexpr std::int64_t kOldestIssueSeconds = 600;

    static Outcome Verify(const std::string& token, const JwkSet& keys, const Expected& expected);
    // The token header's `kid` and `alg`, without any check; empty texts when unreadable.
    static std::pair<std::string, std::string> HeaderOf(const std::string& token);
};
