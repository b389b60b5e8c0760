/*
 * Answers the game's opening request with the notices to pop up and the state of the update
 * announcement. A body that is not an object, or a "lang" that is not a text, gets 400 with an
 * empty popup list.
 */
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddNoticeRoutes(Router& router, RouteContext& context)
{
    router.Post("/api/v1/ranking/user/main", [&context](const Request& req, Response& res) {
        const Json failure { { "reason", "failed" }, { "force", false }, { "popup", Json::array() } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        if (!body)
            return;
        std::optional<std::string> lang;
        try {
            lang = RouteSupport::Text(*body, "lang");
        } catch (const std::invalid_argument&) {
            return RouteSupport::Reply(res, failure, 400);
        }
        Json popup = Json::array();
        for (const NoticeRecord& n : context.store.Notices()) {
            // Skipped only when both sides name a language and they differ: a notice without one
            // reaches everybody, and a request without one gets all notices.
            if (n.lang && lang && *n.lang != *lang)
                continue;
            popup.push_back(Json { { "id", n.id }, { "url", context.Absolute(n.url) },
                { "link", n.link ? Json(context.Absolute(*n.link)) : Json(nullptr) }, { "popupType", n.popupType },
                { "left", n.left }, { "top", n.top }, { "right", n.right }, { "bottom", n.bottom } });
        }
        const bool announce = context.store.Config(ConfigKey::AnnounceUpdate).value_or("off") == "on";
        // Force counts only while the announcement is on; set alone it has no effect.
        const bool force = announce && context.store.Config(ConfigKey::AnnounceForce).value_or("off") == "on";
        RouteSupport::Reply(
            res, Json { { "reason", announce ? "success" : "popup" }, { "force", force }, { "popup", popup } });
    });
}
