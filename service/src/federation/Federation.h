#pragma once

#include "federation/IdentityProvider.h"
#include "federation/ProviderClient.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The providers the operator configured, by the id the game's buttons name, and whether the
// service's own name-and-password form still signs players in.
class Federation {
public:
    struct Settings {
        std::vector<ProviderSettings> providers;
        std::string caFile;
        double timeoutSeconds = 10;
        bool localAccounts = true;
    };

    explicit Federation(const Settings& settings);
    // False when a provider's secret or key cannot be read (each logged).
    bool Ready() const { return _ready; }

    IdentityProvider* Provider(const std::string& id) const;
    bool LocalAccounts() const { return _localAccounts; }

private:
    ProviderClient _client;
    std::map<std::string, std::unique_ptr<IdentityProvider>> _providers;
    bool _localAccounts;
    bool _ready = true;
};
