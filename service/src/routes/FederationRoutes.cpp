/*
 * Gives the provider's answer one shared handler, whether it arrives as a GET or a POST.
 */
#include "routes/FederatedSignIn.h"
#include "routes/Routes.h"

void AddFederationRoutes(Router& router, RouteContext& context)
{
    const auto callback
        = [&context](const Request& req, Response& res) { FederatedSignIn::Callback(req, res, context); };
    router.Get("/oauth/callback", callback);
    router.Post("/oauth/callback", callback);
}
