#include "store/Schema.h"

#include <cstdio>

namespace {

struct Migration {
    int version;
    std::vector<std::string> statements;
};

// Append new versions; never edit one that has shipped.
const std::vector<Migration>& Migrations()
{
    static const std::vector<Migration> migrations {
        { 1,
            {
                "CREATE TABLE config (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                "CREATE TABLE notice (id {serial}, url TEXT NOT NULL, link TEXT, popup_type TEXT NOT NULL,"
                " margin_left DOUBLE PRECISION NOT NULL, margin_top DOUBLE PRECISION NOT NULL,"
                " margin_right DOUBLE PRECISION NOT NULL, margin_bottom DOUBLE PRECISION NOT NULL, lang TEXT,"
                " created_at TEXT NOT NULL)",
                "CREATE TABLE ranking_start (id {serial}, user_id TEXT NOT NULL, package TEXT NOT NULL,"
                " week TEXT NOT NULL, score BIGINT NOT NULL, platform TEXT, app_version TEXT,"
                " reported_at TEXT NOT NULL)",
                "CREATE INDEX ranking_start_user ON ranking_start (user_id, id)",
                "CREATE TABLE ranking_end (start_id BIGINT PRIMARY KEY REFERENCES ranking_start (id),"
                " user_id TEXT NOT NULL, package TEXT NOT NULL, week TEXT NOT NULL, score BIGINT NOT NULL,"
                " platform TEXT, app_version TEXT, reported_at TEXT NOT NULL)",
                "CREATE INDEX ranking_end_week ON ranking_end (week, user_id)",
                "CREATE TABLE push_token (user_id TEXT NOT NULL, package TEXT NOT NULL, token TEXT NOT NULL,"
                " updated_at TEXT NOT NULL, PRIMARY KEY (user_id, package))",
                "CREATE TABLE backup (user_id TEXT NOT NULL, package TEXT NOT NULL, best_score BIGINT NOT NULL,"
                " last_backup_date TEXT NOT NULL, updated_at TEXT NOT NULL, PRIMARY KEY (user_id, package))",
                "CREATE TABLE earlier_backup (user_id TEXT PRIMARY KEY, best_score BIGINT NOT NULL,"
                " provider_id TEXT, last_backup_date TEXT NOT NULL)",
                "CREATE TABLE shop (adid TEXT PRIMARY KEY, activated TEXT NOT NULL, notice_title TEXT,"
                " notice_msg TEXT, urgency TEXT NOT NULL)",
            } },
        { 2,
            {
                "CREATE TABLE account (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, salt TEXT NOT NULL,"
                " password_hash TEXT NOT NULL, created_at TEXT NOT NULL)",
                "CREATE TABLE account_provider (account_id TEXT NOT NULL REFERENCES account (id) ON DELETE CASCADE,"
                " provider TEXT NOT NULL, PRIMARY KEY (account_id, provider))",
                "CREATE TABLE auth_code (code_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES account (id)"
                " ON DELETE CASCADE, client_id TEXT NOT NULL, redirect_uri TEXT NOT NULL, challenge TEXT NOT NULL,"
                " expires_at BIGINT NOT NULL)",
                "CREATE TABLE auth_token (token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES account (id)"
                " ON DELETE CASCADE, kind TEXT NOT NULL, expires_at BIGINT NOT NULL)",
                "CREATE INDEX auth_token_account ON auth_token (account_id)",
                "CREATE TABLE signin_failure (id {serial}, name TEXT NOT NULL, at BIGINT NOT NULL)",
                "CREATE INDEX signin_failure_name ON signin_failure (name, at)",
                "CREATE TABLE push_registration (token TEXT PRIMARY KEY, installation TEXT NOT NULL UNIQUE,"
                " created_at TEXT NOT NULL)",
                "CREATE TABLE push_message (id {serial}, token TEXT NOT NULL, payload TEXT NOT NULL,"
                " created_at TEXT NOT NULL)",
                "CREATE TABLE analytics_event (id {serial}, name TEXT NOT NULL, event_time TEXT NOT NULL,"
                " user_id TEXT NOT NULL, received_at TEXT NOT NULL)",
                "CREATE INDEX analytics_event_received ON analytics_event (received_at)",
            } },
        { 3,
            {
                "ALTER TABLE notice ADD COLUMN title TEXT",
                "ALTER TABLE notice ADD COLUMN body TEXT",
            } },
        { 4,
            {
                "CREATE TABLE moregames_picture (file TEXT PRIMARY KEY, png_base64 TEXT NOT NULL)",
            } },
        { 5,
            {
                "CREATE TABLE account_subject (provider TEXT NOT NULL, issuer TEXT NOT NULL, subject TEXT NOT NULL,"
                " account_id TEXT NOT NULL REFERENCES account (id) ON DELETE CASCADE, email TEXT,"
                " linked_at TEXT NOT NULL, PRIMARY KEY (provider, issuer, subject))",
                "CREATE INDEX account_subject_account ON account_subject (account_id)",
                "CREATE TABLE federation_flow (state_hash TEXT PRIMARY KEY, provider TEXT NOT NULL,"
                " nonce TEXT NOT NULL, verifier TEXT NOT NULL, redirect_uri TEXT NOT NULL, challenge TEXT NOT NULL,"
                " game_state TEXT NOT NULL, account_id TEXT, expires_at BIGINT NOT NULL)",
            } },
        // Each player's best of the week and the players per band of 8 turns (Store::kRankBand), so
        // the ranking is read without grouping the week's reports; the stored ends count in slot 0.
        { 6,
            {
                "CREATE TABLE ranking_best (week TEXT NOT NULL, user_id TEXT NOT NULL, best BIGINT NOT NULL,"
                " at TEXT NOT NULL, PRIMARY KEY (week, user_id))",
                "CREATE INDEX ranking_best_order ON ranking_best (week, best DESC, user_id)",
                "CREATE TABLE ranking_band (week TEXT NOT NULL, band BIGINT NOT NULL, slot BIGINT NOT NULL,"
                " players BIGINT NOT NULL, PRIMARY KEY (week, band, slot))",
                "INSERT INTO ranking_best (week, user_id, best, at)"
                " SELECT week, user_id, MAX(score), '' FROM ranking_end GROUP BY week, user_id",
                "UPDATE ranking_best SET at = (SELECT MIN(e.reported_at) FROM ranking_end e WHERE e.week ="
                " ranking_best.week AND e.user_id = ranking_best.user_id AND e.score = ranking_best.best)",
                "INSERT INTO ranking_band (week, band, slot, players)"
                " SELECT week, best / 8, 0, COUNT(*) FROM ranking_best GROUP BY week, best / 8",
            } },
    };
    return migrations;
}

std::string WithSerial(std::string sql, const std::string& serialKey)
{
    const std::string token = "{serial}";
    for (auto at = sql.find(token); at != std::string::npos; at = sql.find(token, at + serialKey.size()))
        sql.replace(at, token.size(), serialKey);
    return sql;
}

} // namespace

void Schema::Apply(const Runner& run, const std::string& serialKey)
{
    run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied_at TEXT NOT NULL)", {});
    const SqlResult current = run("SELECT MAX(version) FROM schema_version", {});
    const int have = current.rows.empty() || !current.rows[0][0] ? 0 : std::stoi(*current.rows[0][0]);
    if (have > NewestVersion())
        throw DatabaseError("the database has schema version " + std::to_string(have) + ", newer than this program's "
            + std::to_string(NewestVersion()));
    for (const Migration& m : Migrations()) {
        if (m.version <= have)
            continue;
        for (const std::string& statement : m.statements)
            run(WithSerial(statement, serialKey), {});
        run("INSERT INTO schema_version (version, applied_at) VALUES ($1, CURRENT_TIMESTAMP)",
            { static_cast<std::int64_t>(m.version) });
        std::fprintf(stderr, "store: schema migrated to version %d\n", m.version);
    }
}

int Schema::NewestVersion() { return Migrations().back().version; }
