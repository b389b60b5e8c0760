#pragma once

#include "federation/IdTokenVerifier.h"
#include "federation/JwkSet.h"
#include "federation/ProviderClient.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// How the operator configured one OpenID Connect provider.
struct ProviderSettings {
    // The id the game's buttons name: "google.com", "apple.com".
    std::string id;
    std::string issuer;
    std::string clientId;
    // The client secret, or with `teamId` set the PEM key that signs Apple's client secret.
    std::string secretFile;
    std::string teamId;
    std::string keyId;
};

// One OpenID Connect provider as the service meets it: its discovery document and published
// keys (each cached for the lifetime the provider gives), the authorization address of a
// sign-in, and the code exchange with a fully checked ID token.
class IdentityProvider {
public:
    // Nothing (and a log line) when the secret or the key cannot be read.
    static std::unique_ptr<IdentityProvider> Make(const ProviderSettings& settings, const ProviderClient& client);
    IdentityProvider(ProviderSettings settings, const ProviderClient& client);

    const std::string& Id() const { return _settings.id; }
    const std::string& Issuer() const { return _settings.issuer; }

    // Where the browser goes; nothing when the provider cannot be discovered.
    std::optional<std::string> AuthorizationUrl(const std::string& redirectUri, const std::string& state,
        const std::string& nonce, const std::string& challenge, std::int64_t now);
    // The subject behind an authorization code, or why there is none.
    IdTokenVerifier::Outcome Redeem(const std::string& code, const std::string& verifier,
        const std::string& redirectUri, const std::string& nonce, std::int64_t now);
    // Apple's client secret: an ES256 JWT of the team for this client, valid a few minutes.
    std::optional<std::string> ClientSecret(std::int64_t now) const;

    // Lifetimes when the provider names none.
    static constexpr std::int64_t kDiscoverySeconds = 3600;
    static constexpr std::int64_t kKeySeconds = 300;
    // An unknown `kid` fetches the keys again (a rotation), at most this often.
    static constexpr std::int64_t kRefetchSeconds = 30;

private:
    struct Discovery {
        std::string authorizationEndpoint;
        std::string tokenEndpoint;
        std::string jwksUri;
        bool formPost = false;
        std::int64_t until = 0;
    };

    std::optional<Discovery> Discover(std::int64_t now);
    std::optional<JwkSet> Keys(
        const std::string& jwksUri, const std::string& kid, const std::string& alg, std::int64_t now);

    ProviderSettings _settings;
    const ProviderClient& _client;
    std::string _secret;
    std::shared_ptr<EVP_PKEY> _signingKey;

    std::mutex _mutex;
    std::optional<Discovery> _discovery;
    std::optional<JwkSet> _keys;
    std::int64_t _keysUntil = 0;
    std::int64_t _keysFetchedAt = 0;
};
