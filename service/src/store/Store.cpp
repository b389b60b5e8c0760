#include "store/Store.h"

#include "store/PostgresDatabase.h"
#include "store/SqliteDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

SqlValue Nullable(const std::optional<std::string>& text) { return text ? SqlValue { *text } : SqlValue { nullptr }; }

std::int64_t Integer(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// "postgresql://user:password@host/..." or "?password=...": the password is in every `ps` listing.
bool HasPassword(const std::string& url)
{
    const auto start = url.find("://") + 3;
    const auto authority = url.substr(start, url.find_first_of("/?", start) - start);
    const auto at = authority.rfind('@');
    return (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos)
        || url.find("password=") != std::string::npos;
}

constexpr const char* kNoticeColumns = "SELECT id, url, link, popup_type, margin_left, margin_top, margin_right,"
                                       " margin_bottom, lang, title, body FROM notice";

NoticeRecord NoticeOf(const SqlRow& row)
{
    NoticeRecord n;
    n.id = Integer(row[0]);
    n.link = row[2];
    n.popupType = row[3].value_or("");
    n.left = std::stod(row[4].value_or("0"));
    n.top = std::stod(row[5].value_or("0"));
    n.right = std::stod(row[6].value_or("0"));
    n.bottom = std::stod(row[7].value_or("0"));
    n.lang = row[8];
    n.title = row[9];
    n.body = row[10].value_or("");
    n.url = n.title ? "/notice/" + std::to_string(n.id) : row[1].value_or("");
    return n;
}

} // namespace

bool ConfigKey::IsKnown(const std::string& key)
{
    for (const char* known : { LatestVersion, ForceUpdate, AnnounceUpdate, AnnounceForce, RateLimit, Identity })
        if (key == known)
            return true;
    for (const std::string& remote : Remote())
        if (key == remote)
            return true;
    return false;
}

const std::vector<std::string>& ConfigKey::Remote()
{
    static const std::vector<std::string> keys { "IsReviveFeature", "IsBackUpFeature", "MoreGames" };
    return keys;
}

Store::Store(std::unique_ptr<Database> db)
    : _db(std::move(db))
{
    _db->Migrate();
}

std::string Store::DefaultUrl()
{
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = ".";
    return "sqlite:" + (base / "tumbleshot-service" / "service.db").string();
}

std::unique_ptr<Store> Store::Open(const std::string& url, int connections)
{
    namespace fs = std::filesystem;
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) {
        if (HasPassword(url))
            std::fprintf(stderr,
                "store: warning: the database address holds a password, which other users see in"
                " the process list; put it in a PGPASSFILE instead\n");
        return std::make_unique<Store>(std::make_unique<PostgresDatabase>(url, connections));
    }
    if (!StartsWith(url, "sqlite:") || url.size() == 7)
        throw DatabaseError("unknown database address (want sqlite:PATH or postgresql://...): " + url);
    const fs::path path = url.substr(7);
    if (path.has_parent_path() && !fs::exists(path.parent_path())) {
        fs::create_directories(path.parent_path());
        fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    }
    return std::make_unique<Store>(std::make_unique<SqliteDatabase>(path.string()));
}

bool Store::Healthy()
{
    try {
        return !_db->Execute("SELECT 1").rows.empty();
    } catch (const DatabaseError&) {
        return false;
    }
}

std::optional<std::string> Store::Config(const std::string& key)
{
    const SqlResult r = _db->Execute("SELECT value FROM config WHERE key = $1", { key });
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

void Store::SetConfig(const std::string& key, const std::string& value)
{
    _db->Execute(
        "INSERT INTO config (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        { key, value });
}

std::vector<std::pair<std::string, std::string>> Store::ConfigList()
{
    std::vector<std::pair<std::string, std::string>> list;
    for (const SqlRow& row : _db->Execute("SELECT key, value FROM config ORDER BY key").rows)
        list.emplace_back(row[0].value_or(""), row[1].value_or(""));
    return list;
}

std::int64_t Store::AddNotice(const NoticeRecord& n, const std::string& at)
{
    // A page notice keeps no address of its own: it is derived from the id when read.
    const SqlResult r = _db->Execute("INSERT INTO notice (url, link, popup_type, margin_left, margin_top, margin_right,"
                                     " margin_bottom, lang, title, body, created_at)"
                                     " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) RETURNING id",
        { n.title ? std::string() : n.url, Nullable(n.link), n.popupType, n.left, n.top, n.right, n.bottom,
            Nullable(n.lang), Nullable(n.title), n.body, at });
    return Integer(r.rows.at(0)[0]);
}

bool Store::RemoveNotice(std::int64_t id)
{
    return _db->Execute("DELETE FROM notice WHERE id = $1", { id }).affected > 0;
}

std::vector<NoticeRecord> Store::Notices()
{
    std::vector<NoticeRecord> list;
    for (const SqlRow& row : _db->Execute(std::string(kNoticeColumns) + " ORDER BY id").rows)
        list.push_back(NoticeOf(row));
    return list;
}

std::optional<NoticeRecord> Store::Notice(std::int64_t id)
{
    const SqlResult r = _db->Execute(std::string(kNoticeColumns) + " WHERE id = $1", { id });
    if (r.rows.empty())
        return std::nullopt;
    return NoticeOf(r.rows[0]);
}

void Store::AddRankingStart(const RankingReport& r)
{
    _db->Execute("INSERT INTO ranking_start (user_id, package, week, score, platform, app_version, reported_at)"
                 " VALUES ($1, $2, $3, $4, $5, $6, $7)",
        { r.userId, r.package, r.week, r.score, Nullable(r.platform), Nullable(r.appVersion), r.at });
}

RankingEndOutcome Store::AddRankingEnd(const RankingReport& r)
{
    const SqlResult start
        = _db->Execute("SELECT id, week FROM ranking_start WHERE user_id = $1 ORDER BY id DESC LIMIT 1", { r.userId });
    if (start.rows.empty())
        return RankingEndOutcome::NoStart;
    if (start.rows[0][1] != r.week)
        return RankingEndOutcome::StartInEndedWeek;
    const SqlResult inserted
        = _db->Execute("INSERT INTO ranking_end (start_id, user_id, package, week, score, platform, app_version,"
                       " reported_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (start_id) DO NOTHING",
            { Integer(start.rows[0][0]), r.userId, r.package, r.week, r.score, Nullable(r.platform),
                Nullable(r.appVersion), r.at });
    return inserted.affected > 0 ? RankingEndOutcome::Paired : RankingEndOutcome::NoStart;
}

std::vector<RankRow> Store::Ranking(const std::string& week)
{
    std::vector<RankRow> rows;
    const SqlResult r = _db->Execute("SELECT e.user_id, MAX(e.score) AS best, a.name FROM ranking_end e"
                                     " LEFT JOIN account a ON a.id = e.user_id WHERE e.week = $1"
                                     " GROUP BY e.user_id, a.name ORDER BY best DESC, e.user_id",
        { week });
    for (const SqlRow& row : r.rows) {
        RankRow rank { static_cast<int>(rows.size()) + 1, row[0].value_or(""), Integer(row[1]), row[2] };
        // Equal bests share a rank.
        if (!rows.empty() && rows.back().best == rank.best)
            rank.rank = rows.back().rank;
        rows.push_back(std::move(rank));
    }
    return rows;
}

void Store::SetPushToken(
    const std::string& userId, const std::string& package, const std::string& token, const std::string& at)
{
    _db->Execute(
        "INSERT INTO push_token (user_id, package, token, updated_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (user_id, package) DO UPDATE SET token = excluded.token, updated_at = excluded.updated_at",
        { userId, package, token, at });
}

std::optional<std::string> Store::PushToken(const std::string& userId, const std::string& package)
{
    const SqlResult r
        = _db->Execute("SELECT token FROM push_token WHERE user_id = $1 AND package = $2", { userId, package });
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

std::optional<BackupRecord> Store::Backup(const std::string& userId, const std::string& package)
{
    const SqlResult r = _db->Execute(
        "SELECT best_score, last_backup_date FROM backup WHERE user_id = $1 AND package = $2", { userId, package });
    if (r.rows.empty())
        return std::nullopt;
    return BackupRecord { Integer(r.rows[0][0]), r.rows[0][1].value_or("") };
}

void Store::SetBackup(
    const std::string& userId, const std::string& package, const BackupRecord& record, const std::string& at)
{
    _db->Execute("INSERT INTO backup (user_id, package, best_score, last_backup_date, updated_at)"
                 " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (user_id, package) DO UPDATE SET"
                 " best_score = excluded.best_score, last_backup_date = excluded.last_backup_date,"
                 " updated_at = excluded.updated_at",
        { userId, package, record.bestScore, record.lastBackupDate, at });
}

std::vector<std::pair<std::string, BackupRecord>> Store::BackupsOf(const std::string& userId)
{
    std::vector<std::pair<std::string, BackupRecord>> list;
    const SqlResult r = _db->Execute(
        "SELECT package, best_score, last_backup_date FROM backup WHERE user_id = $1 ORDER BY package", { userId });
    for (const SqlRow& row : r.rows)
        list.emplace_back(row[0].value_or(""), BackupRecord { Integer(row[1]), row[2].value_or("") });
    return list;
}

std::optional<EarlierRecord> Store::Earlier(const std::string& userId)
{
    const SqlResult r = _db->Execute(
        "SELECT best_score, provider_id, last_backup_date FROM earlier_backup WHERE user_id = $1", { userId });
    if (r.rows.empty())
        return std::nullopt;
    return EarlierRecord { Integer(r.rows[0][0]), r.rows[0][1], r.rows[0][2].value_or("") };
}

void Store::SetEarlier(const std::string& userId, const EarlierRecord& record)
{
    _db->Execute(
        "INSERT INTO earlier_backup (user_id, best_score, provider_id, last_backup_date) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (user_id) DO UPDATE SET best_score = excluded.best_score,"
        " provider_id = excluded.provider_id, last_backup_date = excluded.last_backup_date",
        { userId, record.bestScore, Nullable(record.providerId), record.lastBackupDate });
}

std::optional<ShopState> Store::Shop(const std::string& adid)
{
    const SqlResult r
        = _db->Execute("SELECT activated, notice_title, notice_msg, urgency FROM shop WHERE adid = $1", { adid });
    if (r.rows.empty())
        return std::nullopt;
    return ShopState { r.rows[0][0].value_or("0"), r.rows[0][1], r.rows[0][2], r.rows[0][3].value_or("0") };
}

void Store::SetShop(const std::string& adid, const ShopState& s)
{
    _db->Execute("INSERT INTO shop (adid, activated, notice_title, notice_msg, urgency) VALUES ($1, $2, $3, $4, $5)"
                 " ON CONFLICT (adid) DO UPDATE SET activated = excluded.activated,"
                 " notice_title = excluded.notice_title, notice_msg = excluded.notice_msg, urgency = excluded.urgency",
        { adid, s.activated, Nullable(s.noticeTitle), Nullable(s.noticeMsg), s.urgency });
}

namespace {

Account AccountOf(const SqlRow& row)
{
    return Account { row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or(""), {} };
}

} // namespace

std::optional<Account> Store::AccountNamed(const std::string& name)
{
    const SqlResult r = _db->Execute("SELECT id, name, salt, password_hash FROM account WHERE name = $1", { name });
    if (r.rows.empty())
        return std::nullopt;
    return AccountWithId(r.rows[0][0].value_or(""));
}

std::optional<Account> Store::AccountWithId(const std::string& id)
{
    const SqlResult r = _db->Execute("SELECT id, name, salt, password_hash FROM account WHERE id = $1", { id });
    if (r.rows.empty())
        return std::nullopt;
    Account account = AccountOf(r.rows[0]);
    for (const SqlRow& row :
        _db->Execute("SELECT provider FROM account_provider WHERE account_id = $1 ORDER BY provider", { id }).rows)
        account.providers.push_back(row[0].value_or(""));
    return account;
}

bool Store::AddAccount(const Account& a, const std::string& at)
{
    return _db->Execute("INSERT INTO account (id, name, salt, password_hash, created_at) VALUES ($1, $2, $3, $4, $5)"
                        " ON CONFLICT (name) DO NOTHING",
                  { a.id, a.name, a.salt, a.passwordHash, at })
               .affected
        > 0;
}

void Store::LinkProvider(const std::string& accountId, const std::string& provider)
{
    _db->Execute("INSERT INTO account_provider (account_id, provider) VALUES ($1, $2) ON CONFLICT DO NOTHING",
        { accountId, provider });
}

std::vector<Account> Store::Accounts()
{
    std::vector<Account> list;
    for (const SqlRow& row : _db->Execute("SELECT id FROM account ORDER BY name").rows)
        if (auto account = AccountWithId(row[0].value_or("")))
            list.push_back(std::move(*account));
    return list;
}

bool Store::DeleteAccount(const std::string& id)
{
    if (!AccountWithId(id))
        return false;
    for (const char* sql :
        { "DELETE FROM ranking_end WHERE user_id = $1", "DELETE FROM ranking_start WHERE user_id = $1",
            "DELETE FROM backup WHERE user_id = $1", "DELETE FROM push_token WHERE user_id = $1",
            "DELETE FROM auth_token WHERE account_id = $1", "DELETE FROM auth_code WHERE account_id = $1",
            "DELETE FROM account_provider WHERE account_id = $1", "DELETE FROM account_subject WHERE account_id = $1",
            "DELETE FROM federation_flow WHERE account_id = $1", "DELETE FROM account WHERE id = $1" })
        _db->Execute(sql, { id });
    return true;
}

int Store::SigninFailuresSince(const std::string& name, std::int64_t since)
{
    const SqlResult r
        = _db->Execute("SELECT COUNT(*) FROM signin_failure WHERE name = $1 AND at >= $2", { name, since });
    return static_cast<int>(Integer(r.rows.at(0)[0]));
}

void Store::AddSigninFailure(const std::string& name, std::int64_t at)
{
    _db->Execute("INSERT INTO signin_failure (name, at) VALUES ($1, $2)", { name, at });
}

void Store::AddCode(const std::string& codeHash, const CodeGrant& g)
{
    _db->Execute("INSERT INTO auth_code (code_hash, account_id, client_id, redirect_uri, challenge, expires_at)"
                 " VALUES ($1, $2, $3, $4, $5, $6)",
        { codeHash, g.accountId, g.clientId, g.redirectUri, g.challenge, g.expiresAt });
}

std::optional<CodeGrant> Store::TakeCode(const std::string& codeHash)
{
    const SqlResult r = _db->Execute("DELETE FROM auth_code WHERE code_hash = $1"
                                     " RETURNING account_id, client_id, redirect_uri, challenge, expires_at",
        { codeHash });
    if (r.rows.empty())
        return std::nullopt;
    const SqlRow& row = r.rows[0];
    return CodeGrant { row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or(""),
        Integer(row[4]) };
}

void Store::AddToken(
    const std::string& tokenHash, const std::string& accountId, const std::string& kind, std::int64_t expiresAt)
{
    _db->Execute("INSERT INTO auth_token (token_hash, account_id, kind, expires_at) VALUES ($1, $2, $3, $4)",
        { tokenHash, accountId, kind, expiresAt });
}

std::optional<std::string> Store::TokenAccount(const std::string& tokenHash, const std::string& kind, std::int64_t now)
{
    const SqlResult r
        = _db->Execute("SELECT account_id FROM auth_token WHERE token_hash = $1 AND kind = $2 AND expires_at > $3",
            { tokenHash, kind, now });
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

std::optional<std::string> Store::TakeToken(const std::string& tokenHash, const std::string& kind, std::int64_t now)
{
    const SqlResult r
        = _db->Execute("DELETE FROM auth_token WHERE token_hash = $1 AND kind = $2 RETURNING account_id, expires_at",
            { tokenHash, kind });
    if (r.rows.empty() || Integer(r.rows[0][1]) <= now)
        return std::nullopt;
    return r.rows[0][0];
}

void Store::RemoveToken(const std::string& tokenHash)
{
    _db->Execute("DELETE FROM auth_token WHERE token_hash = $1", { tokenHash });
}

std::string Store::RegisterPush(const std::string& installation, const std::string& token, const std::string& at)
{
    _db->Execute("INSERT INTO push_registration (token, installation, created_at) VALUES ($1, $2, $3)"
                 " ON CONFLICT (installation) DO NOTHING",
        { token, installation, at });
    return _db->Execute("SELECT token FROM push_registration WHERE installation = $1", { installation })
        .rows.at(0)[0]
        .value_or("");
}

bool Store::PushRegistered(const std::string& token)
{
    return !_db->Execute("SELECT 1 FROM push_registration WHERE token = $1", { token }).rows.empty();
}

std::vector<std::string> Store::PushTokensOf(const std::string& userId)
{
    std::vector<std::string> tokens;
    for (const SqlRow& row :
        _db->Execute(
               "SELECT DISTINCT token FROM push_token WHERE user_id = $1 AND token <> '' ORDER BY token", { userId })
            .rows)
        tokens.push_back(row[0].value_or(""));
    return tokens;
}

std::int64_t Store::AddPushMessage(const std::string& token, const std::string& payload, const std::string& at)
{
    const SqlResult r
        = _db->Execute("INSERT INTO push_message (token, payload, created_at) VALUES ($1, $2, $3) RETURNING id",
            { token, payload, at });
    return Integer(r.rows.at(0)[0]);
}

std::vector<PushMessage> Store::PushMessagesAfter(std::int64_t id)
{
    std::vector<PushMessage> list;
    for (const SqlRow& row :
        _db->Execute("SELECT id, token, payload FROM push_message WHERE id > $1 ORDER BY id", { id }).rows)
        list.push_back(PushMessage { Integer(row[0]), row[1].value_or(""), row[2].value_or("") });
    return list;
}

std::int64_t Store::LastPushMessage()
{
    const SqlResult r = _db->Execute("SELECT MAX(id) FROM push_message");
    return r.rows.empty() ? 0 : Integer(r.rows[0][0]);
}

void Store::AddAnalytics(const std::vector<AnalyticsEvent>& events)
{
    for (const AnalyticsEvent& e : events)
        _db->Execute("INSERT INTO analytics_event (name, event_time, user_id, received_at) VALUES ($1, $2, $3, $4)",
            { e.name, e.time, e.userId, e.receivedAt });
}

std::vector<AnalyticsEvent> Store::Analytics()
{
    std::vector<AnalyticsEvent> list;
    for (const SqlRow& row :
        _db->Execute("SELECT name, event_time, user_id, received_at FROM analytics_event ORDER BY id").rows)
        list.push_back(
            AnalyticsEvent { row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or("") });
    return list;
}

std::int64_t Store::DeleteAnalyticsBefore(const std::string& at)
{
    return _db->Execute("DELETE FROM analytics_event WHERE received_at < $1", { at }).affected;
}

void Store::SetMoreGamesPicture(const std::string& file, const std::string& pngBase64)
{
    _db->Execute("INSERT INTO moregames_picture (file, png_base64) VALUES ($1, $2)"
                 " ON CONFLICT (file) DO UPDATE SET png_base64 = excluded.png_base64",
        { file, pngBase64 });
}

std::optional<std::string> Store::MoreGamesPicture(const std::string& file)
{
    const SqlResult r = _db->Execute("SELECT png_base64 FROM moregames_picture WHERE file = $1", { file });
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

void Store::AddFederationFlow(const std::string& stateHash, const FederationFlow& f, std::int64_t now)
{
    _db->Execute("DELETE FROM federation_flow WHERE expires_at < $1", { now });
    _db->Execute("INSERT INTO federation_flow (state_hash, provider, nonce, verifier, redirect_uri, challenge,"
                 " game_state, account_id, expires_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        { stateHash, f.provider, f.nonce, f.verifier, f.redirectUri, f.challenge, f.gameState,
            f.accountId ? SqlValue(*f.accountId) : SqlValue(nullptr), f.expiresAt });
}

std::optional<FederationFlow> Store::TakeFederationFlow(const std::string& stateHash)
{
    const SqlResult r = _db->Execute("DELETE FROM federation_flow WHERE state_hash = $1 RETURNING provider, nonce,"
                                     " verifier, redirect_uri, challenge, game_state, account_id, expires_at",
        { stateHash });
    if (r.rows.empty())
        return std::nullopt;
    const SqlRow& row = r.rows[0];
    return FederationFlow { row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or(""),
        row[4].value_or(""), row[5].value_or(""), row[6], Integer(row[7]) };
}

std::optional<std::string> Store::SubjectAccount(
    const std::string& provider, const std::string& issuer, const std::string& subject)
{
    const SqlResult r
        = _db->Execute("SELECT account_id FROM account_subject WHERE provider = $1 AND issuer = $2 AND subject = $3",
            { provider, issuer, subject });
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

bool Store::LinkSubject(const std::string& provider, const std::string& issuer, const std::string& subject,
    const std::string& accountId, const std::optional<std::string>& email, const std::string& at)
{
    return _db->Execute("INSERT INTO account_subject (provider, issuer, subject, account_id, email, linked_at)"
                        " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
                  { provider, issuer, subject, accountId, email ? SqlValue(*email) : SqlValue(nullptr), at })
               .affected
        > 0;
}
