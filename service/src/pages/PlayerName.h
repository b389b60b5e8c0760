#pragma once

#include <optional>
#include <string>

// How a player is named on pages that others see. An account name with "@" is the player's
// e-mail address, which only the player sees.
class PlayerName {
public:
    // The name, or for an e-mail its first letters and "***"; "Player ABC123" without an account.
    static std::string Public(
        const std::optional<std::string>& accountName, const std::string& userId, const std::string& lang);
    // The e-mail address of the account name; empty when the name is none.
    static std::string Email(const std::string& accountName);
};
