/*
 * Answers the remotely readable settings as one JSON object. A key without a stored value is left
 * out, not sent as null, and the catalogue's value first passes through WithAddresses with the
 * public base address.
 */
#include "core/MoreGamesCatalog.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddConfigRoutes(Router& router, RouteContext& context)
{
    router.Get("/api/v1/config", [&context](const Request&, Response& res) {
        Json values = Json::object();
        for (const std::string& key : ConfigKey::Remote())
            if (const auto value = context.store.Config(key))
                values[key] = key == MoreGamesCatalog::kKey ? MoreGamesCatalog::WithAddresses(*value, context.publicUrl)
                                                            : *value;
        RouteSupport::Reply(res, Json { { "values", values } });
    });
}
