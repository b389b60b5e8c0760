#pragma once

#include "http/Request.h"
#include "http/Response.h"
#include "routes/RouteContext.h"

#include <string>

class IdentityProvider;

// A sign-in through an outside OpenID Connect provider: the game's authorization request is kept
// server-side while the browser visits the provider, and goes on to the game's loopback redirect
// exactly as the local form's would when the provider's answer holds.
class FederatedSignIn {
public:
    // The game's request, as the authorization endpoint checked it.
    struct GameRequest {
        std::string redirectUri;
        std::string challenge;
        std::string state;
        std::string provider;
    };

    // Sends the browser to the provider (authorization code with PKCE, state and nonce).
    static void Start(
        const Request& req, Response& res, RouteContext& context, IdentityProvider& provider, const GameRequest& game);
    // The provider's answer, GET or POST (response_mode=form_post).
    static void Callback(const Request& req, Response& res, RouteContext& context);
    // The game's redirect with error=access_denied: the failure the game shows.
    static void Refuse(Response& res, const std::string& redirectUri, const std::string& gameState);

    // This service's address that providers send their answers to.
    static std::string CallbackUrl(const RouteContext& context) { return context.publicUrl + "/oauth/callback"; }

    static constexpr std::int64_t kFlowSeconds = 600;
    // A browser that signed in is remembered this long, so that a second provider links to the same account.
    static constexpr std::int64_t kAccountCookieSeconds = 30 * 24 * 3600;
};
