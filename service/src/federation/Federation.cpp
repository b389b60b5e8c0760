/*
 * Builds the configured providers once at construction and looks them up by id afterwards.
 */
#include "federation/Federation.h"

Federation::Federation(const Settings& settings)
    : _client(settings.caFile, settings.timeoutSeconds)
    , _localAccounts(settings.localAccounts)
{
    // One failed provider clears _ready for good, but the others are still built; a repeated id
    // keeps the later one.
    for (const ProviderSettings& one : settings.providers) {
        auto provider = IdentityProvider::Make(one, _client);
        _ready = _ready && provider;
        if (provider)
            _providers[one.id] = std::move(provider);
    }
}

IdentityProvider* Federation::Provider(const std::string& id) const
{
    const auto it = _providers.find(id);
    return it == _providers.end() ? nullptr : it->second.get();
}
