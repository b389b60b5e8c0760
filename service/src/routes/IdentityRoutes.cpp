/*
 * Tells clients whether identity is available: exactly "off" gives 503, while a missing or other
 * value counts as ready.
 */
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddIdentityRoutes(Router& router, RouteContext& context)
{
    router.Get("/api/v1/identity/ready", [&context](const Request&, Response& res) {
        if (context.store.Config(ConfigKey::Identity) == "off")
            return RouteSupport::Reply(res, Json { { "status", 7 } }, 503);
        RouteSupport::Reply(res, Json { { "status", 0 } });
    });
}
