#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddHealthRoutes(httplib::Server& server, RouteContext& context)
{
    server.Get("/health", [&context](const httplib::Request&, httplib::Response& res) {
        if (context.store.Healthy())
            RouteSupport::Reply(res, Json { { "status", "ok" } });
        else
            RouteSupport::Reply(res, Json { { "status", "store unavailable" } }, 503);
    });
}
