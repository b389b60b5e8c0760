/*
 * Keeps the push token of a signed-in user, and registers installations, which need no sign-in.
 * Both handlers read texts from a JSON body, check the id and then write to the store with the
 * current time.
 */
#include "crypto/Crypto.h"
#include "routes/BearerCheck.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

void AddPushRoutes(Router& router, RouteContext& context)
{
    router.Post("/api/v1/ranking/user/setPush", [&context](const Request& req, Response& res) {
        const Json failure { { "reason", "failed" } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        if (!body)
            return;
        std::string user, package, token;
        try {
            // The field "token" holds the user id here; the push service's token comes in
            // "push_token".
            user = RouteSupport::Text(*body, "token").value_or("");
            package = RouteSupport::Text(*body, "package").value_or("");
            token = RouteSupport::Text(*body, "push_token").value_or("");
        } catch (const std::invalid_argument&) {
            return RouteSupport::Reply(res, failure, 400);
        }
        // Nobody signed in is an ordinary answer with the reason "failed" and no explicit error
        // status, unlike a malformed field, which gets 400.
        if (!RouteSupport::IsId(user))
            return RouteSupport::Reply(res, failure);
        // Allows has already written the 401 or 403 when it returns false, so nothing may be added
        // to the answer.
        if (!BearerCheck::Allows(req, res, context, user))
            return;
        // An empty token (the push service has not delivered one yet) replaces any older one:
        // nothing can be sent to this user until a real token arrives.
        context.store.SetPushToken(user, package, token, ServiceClock::FormatIso(context.clock.Now()));
        RouteSupport::Reply(res, Json { { "reason", "success" } });
    });
    router.Post("/api/v1/push/register", [&context](const Request& req, Response& res) {
        const Json failure { { "result", false }, { "message", "want an installation id" } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        if (!body)
            return;
        std::string installation;
        try {
            // A value that is not a text leaves the id empty, and the check below then answers
            // 400.
            installation = RouteSupport::Text(*body, "installation").value_or("");
        } catch (const std::invalid_argument&) {
        }
        if (!RouteSupport::IsId(installation) || installation.size() > 128)
            return RouteSupport::Reply(res, failure, 400);
        // The random token is only an offer to the store; the client has to get the one the store
        // returns.
        const std::string token = context.store.RegisterPush(
            installation, Crypto::RandomId(40), ServiceClock::FormatIso(context.clock.Now()));
        RouteSupport::Reply(res, Json { { "token", token } });
    });
}
