#pragma once

#include <string>

class GameSession;

// The headless runner's browser for a sign-in: loads the sign-in page at the address the game
// opened, posts its form as a player would (keeping its cookie), and follows the redirect to the
// game's loopback listener while the game runs its frames. Loopback addresses only.
class BrowserStandIn {
public:
    static constexpr long kMaxFrames = 600;

    // "signin" or "cancel" as the form's action.
    static bool SignIn(GameSession& session, const std::string& pageUrl, const std::string& name,
        const std::string& password, const std::string& action, std::string& error);
};
