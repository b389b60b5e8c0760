/*
 * Serves the players' score backups: whether one exists, reading it, writing it, and reading a
 * record from the earlier store. The three post handlers share a path: ObjectBody parses the body,
 * ReadKey extracts user and package, and BearerCheck confirms that the caller may act for that
 * user before the store is used. The helpers are given the response and answer refusals
 * themselves, so a handler just returns when one of them fails. The earlier store's handler takes
 * its user from the path through EarlierUserId instead.
 */
#include "core/WireDate.h"
#include "routes/BearerCheck.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

namespace {

struct BackupKey {
    std::string user;
    std::string package;
};

// The user and package of a backup request; answers with `failure` and returns nothing otherwise.
std::optional<BackupKey> ReadKey(const Json& body, Response& res, const Json& failure)
{
    BackupKey key;
    try {
        // The "token" field carries the user's id; the bearer check is made separately, against
        // this id.
        key.user = RouteSupport::Text(body, "token").value_or("");
        key.package = RouteSupport::Text(body, "package").value_or("");
    } catch (const std::invalid_argument&) {
        RouteSupport::Reply(res, failure, 400);
        return std::nullopt;
    }
    // An unusable id is answered with Reply's default status, unlike the 400 for a field that Text
    // refuses. The package is not checked, so a missing one becomes the empty string and is used
    // as the key.
    if (!RouteSupport::IsId(key.user)) {
        RouteSupport::Reply(res, failure);
        return std::nullopt;
    }
    return key;
}

// The field names are the ones ReadRecord accepts, so a client can send back what it was given.
Json Record(const BackupRecord& r)
{
    return Json { { "BestScore", r.bestScore }, { "LastBackupDate", r.lastBackupDate } };
}

std::optional<BackupRecord> ReadRecord(const Json& body)
{
    const auto it = body.find("user_data");
    if (it == body.end() || !it->is_object())
        return std::nullopt;
    BackupRecord record;
    try {
        record.bestScore = RouteSupport::Count(*it, "BestScore");
        record.lastBackupDate = RouteSupport::Text(*it, "LastBackupDate").value_or("");
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    // The date is stored as the client's own text, so its format is checked here, before it can
    // reach the store.
    if (!WireDate::IsValid(record.lastBackupDate))
        return std::nullopt;
    return record;
}

// The earlier store is read by id in the path; the path is taken raw so that the id is decoded
// exactly once, here, and an encoded "/" stays part of the id.
std::optional<std::string> EarlierUserId(const Request& req)
{
    static const std::string prefix = "/api/v1/cloud/auth/";
    static const std::string suffix = "/user/data";
    // Without a "?" find gives npos, and substr then keeps the whole target.
    const std::string path = req.target.substr(0, req.target.find('?'));
    // The length test must come first: the prefix has 19 characters and the suffix 10, so a path
    // needs at least 30 to hold an id. With fewer, the unsigned subtractions here and below could
    // wrap around.
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    // For "/api/v1/cloud/auth/a%2Fb/user/data", 34 characters long, this takes 34 - 19 - 10 = 5
    // characters, "a%2Fb", which decodes to the id "a/b".
    const std::string raw = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    // A literal slash means further path segments, not part of an id, so it is refused before
    // decoding.
    if (raw.find('/') != std::string::npos)
        return std::nullopt;
    auto id = RouteSupport::DecodeSegment(raw);
    if (!id || !RouteSupport::IsId(*id))
        return std::nullopt;
    return id;
}

} // namespace

void AddBackupRoutes(Router& router, RouteContext& context)
{
    router.Post("/api/v1/inapp/user/check", [&context](const Request& req, Response& res) {
        const Json failure { { "result", false }, { "data", false }, { "message", "want a signed-in user" } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        const auto key = body ? ReadKey(*body, res, failure) : std::nullopt;
        // When `key` is empty the reply has already been written. The test also keeps key->user
        // from being read without a value.
        if (!key || !BearerCheck::Allows(req, res, context, key->user))
            return;
        const bool known = context.store.Backup(key->user, key->package).has_value();
        RouteSupport::Reply(res, Json { { "result", true }, { "data", known }, { "message", "" } });
    });
    router.Post("/api/v1/inapp/user/info/get", [&context](const Request& req, Response& res) {
        const Json failure { { "result", false }, { "data", nullptr }, { "message", "want a signed-in user" } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        const auto key = body ? ReadKey(*body, res, failure) : std::nullopt;
        if (!key || !BearerCheck::Allows(req, res, context, key->user))
            return;
        // Having no backup is a success with null data, so clients can tell it from a refusal,
        // where "result" is false.
        const auto record = context.store.Backup(key->user, key->package);
        RouteSupport::Reply(
            res, Json { { "result", true }, { "data", record ? Record(*record) : Json(nullptr) }, { "message", "" } });
    });
    router.Post("/api/v1/inapp/user/info/set", [&context](const Request& req, Response& res) {
        const Json failure { { "result", false }, { "message", "want a signed-in user" } };
        const auto body = RouteSupport::ObjectBody(req, res, failure);
        const auto key = body ? ReadKey(*body, res, failure) : std::nullopt;
        if (!key)
            return;
        // The record is checked before the bearer, so a malformed one gets its 400 whoever sends
        // it; nothing is written until both checks have passed.
        const auto record = ReadRecord(*body);
        if (!record)
            return RouteSupport::Reply(res,
                Json { { "result", false },
                    { "message", "user_data wants BestScore >= 0 and LastBackupDate as MM/dd/yyyy HH:mm:ss" } },
                400);
        if (!BearerCheck::Allows(req, res, context, key->user))
            return;
        // The server's time is passed separately from LastBackupDate, which is the client's own
        // claim.
        context.store.SetBackup(key->user, key->package, *record, ServiceClock::FormatIso(context.clock.Now()));
        RouteSupport::Reply(res, Json { { "result", true }, { "message", "" } });
    });
    // The pattern is deliberately wide, since [\s\S]+ also matches slashes and line breaks;
    // EarlierUserId then decides from the raw target what counts as an id.
    router.Get(R"(/api/v1/cloud/auth/[\s\S]+/user/data)", [&context](const Request& req, Response& res) {
        const auto user = EarlierUserId(req);
        if (!user)
            return RouteSupport::Reply(res,
                Json { { "result", "failed" }, { "code", 400 }, { "message", "bad user id" }, { "data", nullptr } },
                400);
        // The earlier record is the player's own, as the backup is.
        if (!BearerCheck::Allows(req, res, context, *user))
            return;
        const auto record = context.store.Earlier(*user);
        // No record is still an answer: the client then writes a fresh record for the user.
        if (!record)
            return RouteSupport::Reply(res,
                Json { { "result", "not_found" }, { "code", 404 }, { "message", "no earlier record" },
                    { "data", nullptr } });
        // ProviderId is sent as an explicit null when the record has none, so the field is present
        // in either case.
        const Json userData { { "BestScore", record->bestScore },
            { "ProviderId", record->providerId ? Json(*record->providerId) : Json(nullptr) },
            { "LastBackupDate", record->lastBackupDate } };
        RouteSupport::Reply(res,
            Json { { "result", "success" }, { "code", 200 }, { "message", "" },
                { "data", Json { { "token", *user }, { "user_data", userData } } } });
    });
}
