#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <charconv>

namespace {

// The operator's value as the wire carries it: an integer literal as a JSON integer, "\"1\"" as
// the text "1", anything else as the text itself.
Json Value(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    long long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error == std::errc() && end == text.data() + text.size())
        return n;
    return text;
}

} // namespace

void AddShopRoutes(Router& router, RouteContext& context)
{
    router.Get("/api/v1/shop", [&context](const Request& req, Response& res) {
        // The query value was decoded once by the server.
        if (!req.HasParam("adid"))
            return RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", "want ?adid=" } }, 400);
        const std::string adid = req.Param("adid");
        if (!adid.empty() && !RouteSupport::IsId(adid))
            return RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", "bad adid" } }, 400);
        const ShopState state = adid.empty() ? ShopState {} : context.store.Shop(adid).value_or(ShopState {});
        Json notice = Json::object();
        if (state.noticeTitle || state.noticeMsg)
            notice = Json { { "urgency", Value(state.urgency) }, { "title", state.noticeTitle.value_or("") },
                { "msg", state.noticeMsg.value_or("") } };
        RouteSupport::Reply(res,
            Json { { "result", "success" },
                { "data",
                    Json { { "shop", Json { { "activated", Value(state.activated) } } },
                        { "reward", Json { { "notice", notice } } } } } });
    });
}
