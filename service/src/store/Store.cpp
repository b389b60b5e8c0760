#include "store/Store.h"

#include "store/DatabaseAddress.h"
#include "store/PostgresDatabase.h"
#include "store/SqliteDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

SqlValue Nullable(const std::optional<std::string>& text) { return text ? SqlValue { *text } : SqlValue { nullptr }; }

std::int64_t Integer(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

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
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) {
        // "postgresql://user:password@host/..." or "?password=...": in every `ps` listing.
        if (DatabaseAddress::HasPassword(url))
            std::fprintf(stderr,
                "store: warning: the database address holds a password, which other users see in"
                " the process list; put it in a PGPASSFILE instead\n");
        return std::make_unique<Store>(std::make_unique<PostgresDatabase>(url, connections));
    }
    // A malformed address may hold a password that no pattern finds: it is not shown at all.
    if (!StartsWith(url, "sqlite:") || url.size() == 7)
        throw DatabaseError("unknown database address (want sqlite:PATH or postgresql://...): "
            + (DatabaseAddress::HasPassword(url) ? std::string("not shown, it holds a password") : url));
    return std::make_unique<Store>(std::make_unique<SqliteDatabase>(url.substr(7)));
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

namespace {

std::int64_t BandOf(std::int64_t best) { return best / Store::kRankBand; }

// Ends of different players in one band count in different rows, so they seldom wait for each
// other's commit; only sums over slots are read, so any slot may hold any player's count.
std::int64_t SlotOf(const std::string& userId)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : userId)
        hash = (hash ^ c) * 16777619u;
    return static_cast<std::int64_t>(hash % Store::kBandSlots);
}

void CountInBand(Executor& tx, const std::string& week, std::int64_t band, const std::string& userId, int change)
{
    tx.Execute("INSERT INTO ranking_band (week, band, slot, players) VALUES ($1, $2, $3, $4)"
               " ON CONFLICT (week, band, slot) DO UPDATE SET players = ranking_band.players + excluded.players",
        { week, band, SlotOf(userId), static_cast<std::int64_t>(change) });
}

// Keeps the player's best of the week and the players per band in step with a counted report.
void CountBest(Executor& tx, const RankingReport& r)
{
    const SqlResult held
        = tx.Execute("SELECT best FROM ranking_best WHERE week = $1 AND user_id = $2", { r.week, r.userId });
    const bool had = !held.rows.empty();
    const std::int64_t old = had ? Integer(held.rows[0][0]) : 0;
    if (had && old >= r.score)
        return;
    tx.Execute("INSERT INTO ranking_best (week, user_id, best, at) VALUES ($1, $2, $3, $4)"
               " ON CONFLICT (week, user_id) DO UPDATE SET best = excluded.best, at = excluded.at",
        { r.week, r.userId, r.score, r.at });
    if (had && BandOf(old) == BandOf(r.score))
        return;
    // Bests only rise, so the lower band is always taken first: no two ends wait for each other in a circle.
    if (had)
        CountInBand(tx, r.week, BandOf(old), r.userId, -1);
    CountInBand(tx, r.week, BandOf(r.score), r.userId, 1);
}

} // namespace

RankingEndOutcome Store::AddRankingEnd(const RankingReport& r)
{
    RankingEndOutcome outcome = RankingEndOutcome::NoStart;
    _db->Transaction([&](Executor& tx) {
        // The player's ends take turns: each reads the best the one before wrote.
        tx.Lock("ranking:" + r.userId);
        const SqlResult paired = tx.Execute(
            "INSERT INTO ranking_end (start_id, user_id, package, week, score, platform, app_version, reported_at)"
            " SELECT id, $1, $2, $3, $4, $5, $6, $7 FROM ranking_start WHERE week = $3 AND id ="
            " (SELECT id FROM ranking_start WHERE user_id = $1 ORDER BY id DESC LIMIT 1)"
            " ON CONFLICT (start_id) DO NOTHING",
            { r.userId, r.package, r.week, r.score, Nullable(r.platform), Nullable(r.appVersion), r.at });
        if (paired.affected > 0) {
            outcome = RankingEndOutcome::Paired;
            return CountBest(tx, r);
        }
        // Only which failure to report is left.
        const SqlResult start
            = tx.Execute("SELECT week FROM ranking_start WHERE user_id = $1 ORDER BY id DESC LIMIT 1", { r.userId });
        outcome = !start.rows.empty() && start.rows[0][0] != r.week ? RankingEndOutcome::StartInEndedWeek
                                                                    : RankingEndOutcome::NoStart;
    });
    return outcome;
}

namespace {

// Players with a better best than `best`: the bands above, then the better bests of its own band
// (an index range of at most kRankBand turns).
std::int64_t Better(Database& db, const std::string& week, std::int64_t best)
{
    const std::int64_t band = BandOf(best);
    const SqlResult r
        = db.Execute("SELECT (SELECT COALESCE(SUM(players), 0) FROM ranking_band WHERE week = $1 AND band > $2)"
                     " + (SELECT COUNT(*) FROM ranking_best WHERE week = $1 AND best > $3 AND best <= $4)",
            { week, band, best, band * Store::kRankBand + Store::kRankBand - 1 });
    return Integer(r.rows.at(0)[0]);
}

} // namespace

std::vector<RankRow> Store::Ranking(const std::string& week, std::int64_t limit, std::int64_t offset)
{
    std::vector<RankRow> rows;
    const SqlResult r = _db->Execute("SELECT b.user_id, b.best, a.name FROM ranking_best b"
                                     " LEFT JOIN account a ON a.id = b.user_id WHERE b.week = $1"
                                     " ORDER BY b.best DESC, b.user_id LIMIT $2 OFFSET $3",
        { week, limit, offset });
    for (const SqlRow& row : r.rows) {
        RankRow rank { 0, row[0].value_or(""), Integer(row[1]), row[2] };
        // Equal bests share a rank.
        if (!rows.empty() && rows.back().best == rank.best)
            rank.rank = rows.back().rank;
        else if (rows.empty() && offset > 0)
            rank.rank = static_cast<int>(Better(*_db, week, rank.best) + 1);
        else
            rank.rank = static_cast<int>(offset + static_cast<std::int64_t>(rows.size()) + 1);
        rows.push_back(std::move(rank));
    }
    return rows;
}

std::vector<RankRow> Store::RankingWith(const std::string& week, std::int64_t count, const std::string& userId)
{
    std::vector<RankRow> rows = Ranking(week, count);
    const bool shown = std::any_of(rows.begin(), rows.end(), [&](const RankRow& r) { return r.userId == userId; });
    if (userId.empty() || shown)
        return rows;
    if (auto own = RankOf(week, userId))
        rows.push_back(std::move(*own));
    return rows;
}

std::optional<RankRow> Store::RankOf(const std::string& week, const std::string& userId)
{
    const SqlResult r = _db->Execute("SELECT b.best, a.name FROM ranking_best b LEFT JOIN account a ON a.id = b.user_id"
                                     " WHERE b.week = $1 AND b.user_id = $2",
        { week, userId });
    if (r.rows.empty())
        return std::nullopt;
    const std::int64_t best = Integer(r.rows[0][0]);
    return RankRow { static_cast<int>(Better(*_db, week, best) + 1), userId, best, r.rows[0][1] };
}

std::int64_t Store::RankedPlayers(const std::string& week)
{
    return Integer(
        _db->Execute("SELECT COALESCE(SUM(players), 0) FROM ranking_band WHERE week = $1", { week }).rows.at(0)[0]);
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

// An account with its providers in one read: one row per provider, grouped by account.
constexpr const char* kAccountColumns = "SELECT a.id, a.name, a.salt, a.password_hash, p.provider FROM account a"
                                        " LEFT JOIN account_provider p ON p.account_id = a.id";

std::vector<Account> AccountsOf(const SqlResult& r)
{
    std::vector<Account> list;
    for (const SqlRow& row : r.rows) {
        if (list.empty() || list.back().id != row[0].value_or(""))
            list.push_back(
                Account { row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or(""), {} });
        if (row[4])
            list.back().providers.push_back(*row[4]);
    }
    return list;
}

std::optional<Account> OnlyAccount(const SqlResult& r)
{
    std::vector<Account> list = AccountsOf(r);
    if (list.empty())
        return std::nullopt;
    return std::move(list.front());
}

} // namespace

std::optional<Account> Store::AccountNamed(const std::string& name)
{
    return OnlyAccount(_db->Execute(std::string(kAccountColumns) + " WHERE a.name = $1 ORDER BY p.provider", { name }));
}

std::optional<Account> Store::AccountWithId(const std::string& id)
{
    return OnlyAccount(_db->Execute(std::string(kAccountColumns) + " WHERE a.id = $1 ORDER BY p.provider", { id }));
}

namespace {

constexpr const char* kAddAccount = "INSERT INTO account (id, name, salt, password_hash, created_at)"
                                    " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (name) DO NOTHING";
constexpr const char* kLinkProvider
    = "INSERT INTO account_provider (account_id, provider) VALUES ($1, $2) ON CONFLICT DO NOTHING";

std::vector<SqlValue> AccountValues(const Account& a, const std::string& at)
{
    return { a.id, a.name, a.salt, a.passwordHash, at };
}

} // namespace

bool Store::AddAccount(const Account& a, const std::string& at)
{
    return _db->Execute(kAddAccount, AccountValues(a, at)).affected > 0;
}

void Store::LinkProvider(const std::string& accountId, const std::string& provider)
{
    _db->Execute(kLinkProvider, { accountId, provider });
}

bool Store::AddSignIn(const std::optional<Account>& fresh, const std::string& provider, const std::string& codeHash,
    const CodeGrant& g, const std::string& at)
{
    bool added = false;
    _db->Transaction([&](Executor& tx) {
        added = !fresh || tx.Execute(kAddAccount, AccountValues(*fresh, at)).affected > 0;
        if (!added)
            return;
        tx.Execute(kLinkProvider, { g.accountId, provider });
        tx.Execute("INSERT INTO auth_code (code_hash, account_id, client_id, redirect_uri, challenge, expires_at)"
                   " VALUES ($1, $2, $3, $4, $5, $6)",
            { codeHash, g.accountId, g.clientId, g.redirectUri, g.challenge, g.expiresAt });
    });
    return added;
}

std::vector<Account> Store::Accounts()
{
    return AccountsOf(_db->Execute(std::string(kAccountColumns) + " ORDER BY a.name, a.id, p.provider"));
}

bool Store::DeleteAccount(const std::string& id)
{
    bool found = false;
    _db->Transaction([&](Executor& tx) {
        found = !tx.Execute("SELECT 1 FROM account WHERE id = $1", { id }).rows.empty();
        if (!found)
            return;
        // The player leaves the bands of every week ranked; an end in flight waits or comes after.
        tx.Lock("ranking:" + id);
        for (const SqlRow& row :
            tx.Execute("SELECT week, best FROM ranking_best WHERE user_id = $1 ORDER BY week", { id }).rows)
            CountInBand(tx, row[0].value_or(""), BandOf(Integer(row[1])), id, -1);
        for (const char* sql :
            { "DELETE FROM ranking_best WHERE user_id = $1", "DELETE FROM ranking_end WHERE user_id = $1",
                "DELETE FROM ranking_start WHERE user_id = $1", "DELETE FROM backup WHERE user_id = $1",
                "DELETE FROM push_token WHERE user_id = $1", "DELETE FROM auth_token WHERE account_id = $1",
                "DELETE FROM auth_code WHERE account_id = $1", "DELETE FROM account_provider WHERE account_id = $1",
                "DELETE FROM account_subject WHERE account_id = $1",
                "DELETE FROM federation_flow WHERE account_id = $1", "DELETE FROM account WHERE id = $1" })
            tx.Execute(sql, { id });
    });
    return found;
}

std::optional<std::int64_t> Store::ReserveSigninAttempt(
    const std::string& name, std::int64_t now, std::int64_t windowStart, int limit)
{
    std::optional<std::int64_t> attempt;
    _db->Transaction([&](Executor& tx) {
        // Counting and adding would let parallel requests all count below the limit: they take turns.
        tx.Lock("signin:" + name);
        attempt.reset();
        const SqlResult counted
            = tx.Execute("SELECT COUNT(*) FROM signin_failure WHERE name = $1 AND at >= $2", { name, windowStart });
        if (Integer(counted.rows.at(0)[0]) >= limit)
            return;
        attempt
            = Integer(tx.Execute("INSERT INTO signin_failure (name, at) VALUES ($1, $2) RETURNING id", { name, now })
                          .rows.at(0)[0]);
    });
    return attempt;
}

void Store::ReleaseSigninAttempt(std::int64_t attempt)
{
    _db->Execute("DELETE FROM signin_failure WHERE id = $1", { attempt });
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

void Store::AddTokens(const std::string& accountId, const std::vector<TokenGrant>& tokens)
{
    _db->Transaction([&](Executor& tx) {
        for (const TokenGrant& t : tokens)
            tx.Execute("INSERT INTO auth_token (token_hash, account_id, kind, expires_at) VALUES ($1, $2, $3, $4)",
                { t.tokenHash, accountId, t.kind, t.expiresAt });
    });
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
    std::string registered;
    _db->Transaction([&](Executor& tx) {
        tx.Execute("INSERT INTO push_registration (token, installation, created_at) VALUES ($1, $2, $3)"
                   " ON CONFLICT (installation) DO NOTHING",
            { token, installation, at });
        registered = tx.Execute("SELECT token FROM push_registration WHERE installation = $1", { installation })
                         .rows.at(0)[0]
                         .value_or("");
    });
    return registered;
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
    _db->Transaction([&](Executor& tx) {
        for (const AnalyticsEvent& e : events)
            tx.Execute("INSERT INTO analytics_event (name, event_time, user_id, received_at) VALUES ($1, $2, $3, $4)",
                { e.name, e.time, e.userId, e.receivedAt });
    });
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
