/*
 * Reports the store's health through the status code, so a monitor need not read the body.
 */
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddHealthRoutes(Router& router, RouteContext& context)
{
    router.Get("/health", [&context](const Request&, Response& res) {
        if (context.store.Healthy())
            RouteSupport::Reply(res, Json { { "status", "ok" } });
        else
            RouteSupport::Reply(res, Json { { "status", "store unavailable" } }, 503);
    });
}
