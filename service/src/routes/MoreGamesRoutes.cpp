#include "core/MoreGamesCatalog.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

// The pictures are public: a game fetches them like any picture on the web, without the secret.
void AddMoreGamesRoutes(Router& router, RouteContext& context)
{
    router.Get(R"(/moregames/([A-Za-z0-9_-]{1,64}-(?:ko|en)\.png))", [&context](const Request& req, Response& res) {
        const auto png = MoreGamesCatalog::Picture(context.store, req.matches[1]);
        if (!png)
            return RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", "no such picture" } }, 404);
        res.SetHeader("Cache-Control", "public, max-age=3600");
        res.SetContent(*png, "image/png");
    });
}
