/*
 * Turns the sign-in options of the command line into Federation::Settings and throws UsageError at
 * the first value it cannot accept. Providers are read before signers, because a signer is matched
 * by ID to a provider already in the list. IdAndValues splits and checks the text of both.
 */
#include "federation/ProviderOptions.h"

#include <regex>

namespace {

// "ID=A,B[,C...]" with exactly `count` values after the "=".
std::pair<std::string, std::vector<std::string>> IdAndValues(
    const std::string& text, size_t count, const std::string& option)
{
    static const std::regex id("[a-z0-9][a-z0-9.-]{0,62}");
    const auto equals = text.find('=');
    std::pair<std::string, std::vector<std::string>> out;
    if (equals != std::string::npos) {
        out.first = text.substr(0, equals);
        std::string rest = text.substr(equals + 1);
        // The test is <= so that an empty last value is seen: "A,B," gives A, B and an empty
        // string, which the check below refuses. After the last value `at` becomes size + 1 and
        // the loop ends.
        for (size_t at = 0; at <= rest.size();) {
            const auto comma = std::min(rest.find(',', at), rest.size());
            out.second.push_back(rest.substr(at, comma - at));
            at = comma + 1;
        }
    }
    bool filled = out.second.size() == count;
    for (const std::string& value : out.second)
        filled = filled && !value.empty();
    if (!std::regex_match(out.first, id) || !filled)
        throw UsageError(option + " wants " + (count == 3 ? "ID=ISSUER,CLIENT_ID,SECRET_FILE" : "ID=TEAM_ID,KEY_ID"));
    return out;
}

} // namespace

Federation::Settings ProviderOptions::Read(Arguments& args)
{
    Federation::Settings settings;
    while (const auto text = args.Option("--provider")) {
        auto [id, values] = IdAndValues(*text, 3, "--provider");
        // The same rule ProviderClient applies to its requests, so a bad issuer stops here and not
        // at the first request.
        if (!ProviderClient::IsAllowedUrl(values[0]))
            throw UsageError("--provider " + id + ": the issuer must be https (http only on loopback)");
        for (const ProviderSettings& earlier : settings.providers)
            if (earlier.id == id)
                throw UsageError("--provider " + id + " is given twice");
        settings.providers.push_back({ id, values[0], values[1], values[2], "", "" });
    }
    while (const auto text = args.Option("--provider-signer")) {
        auto [id, values] = IdAndValues(*text, 2, "--provider-signer");
        bool found = false;
        // IDs are unique by now, so at most one entry matches; a second signer for the same ID
        // replaces the first.
        for (ProviderSettings& p : settings.providers)
            if (p.id == id) {
                p.teamId = values[0];
                p.keyId = values[1];
                found = true;
            }
        if (!found)
            throw UsageError("--provider-signer " + id + " names no --provider");
    }
    settings.caFile = args.Option("--provider-ca-file").value_or("");
    if (const auto timeout = args.Option("--provider-timeout")) {
        try {
            settings.timeoutSeconds = std::stod(*timeout);
        } catch (const std::exception&) {
            settings.timeoutSeconds = 0;
        }
        // Written as a negated range so that NaN, which std::stod accepts, fails too. A failed
        // conversion became 0 above and gets the same message.
        if (!(settings.timeoutSeconds > 0 && settings.timeoutSeconds <= 120))
            throw UsageError("--provider-timeout wants seconds, more than 0 and at most 120");
    }
    const std::string local = args.Option("--local-accounts").value_or("on");
    if (local != "on" && local != "off")
        throw UsageError("--local-accounts wants on or off");
    settings.localAccounts = local == "on";
    return settings;
}
