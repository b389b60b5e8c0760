#include "core/AppVersion.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddVersionRoutes(Router& router, RouteContext& context)
{
    router.Post("/api/v1/version", [&context](const Request& req, Response& res) {
        const Json failure { { "result", "failed" }, { "code", 400 },
            { "message", "want {\"app\":{\"version\":TEXT}}" }, { "data", nullptr } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        if (!body)
            return;
        const auto app = body->find("app");
        if (app == body->end() || !app->is_object() || !app->contains("version") || !(*app)["version"].is_string())
            return RouteSupport::Reply(res, failure, 400);
        const std::string clientVersion = (*app)["version"].get<std::string>();
        const auto latest = context.store.Config(ConfigKey::LatestVersion);
        const auto client = AppVersion::Parse(clientVersion);
        const auto newest = latest ? AppVersion::Parse(*latest) : std::nullopt;
        // An unreadable client version is never told to update: it cannot be compared.
        const bool update = client && newest && *client < *newest;
        const bool force = update && context.store.Config(ConfigKey::ForceUpdate).value_or("off") == "on";
        Json data { { "package", nullptr }, { "version", latest ? Json(*latest) : Json(nullptr) }, { "update", update },
            { "force", force }, { "decrypt_key", nullptr } };
        RouteSupport::Reply(res,
            Json { { "result", "success" }, { "code", 200 }, { "message", "" }, { "data", Json { { "app", data } } } });
    });
}
