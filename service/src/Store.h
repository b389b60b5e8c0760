#pragma once

#include "Database.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct NoticeRecord {
    std::int64_t id = 0;
    std::string url;
    std::optional<std::string> link;
    std::string popupType = "square";
    double left = 0, top = 0, right = 0, bottom = 0;
    // Shown only to clients of this language ("ko", "en"); every client when unset.
    std::optional<std::string> lang;
};

struct RankingReport {
    std::string userId;
    std::string package;
    std::int64_t score = 0;
    std::optional<std::string> platform;
    std::optional<std::string> appVersion;
    std::string week;
    std::string at;
};

enum class RankingEndOutcome { Paired, NoStart, StartInEndedWeek };

struct RankRow {
    int rank = 0;
    std::string userId;
    std::int64_t best = 0;
};

// The backup store's record; the date is the client's text, kept as sent.
struct BackupRecord {
    std::int64_t bestScore = 0;
    std::string lastBackupDate;
};

struct EarlierRecord {
    std::int64_t bestScore = 0;
    std::optional<std::string> providerId;
    std::string lastBackupDate;
};

// `activated` and `urgency` are kept as the operator wrote them: an integer, or a text.
struct ShopState {
    std::string activated = "0";
    std::optional<std::string> noticeTitle;
    std::optional<std::string> noticeMsg;
    std::string urgency = "0";
};

// Operator settings kept in the store.
struct ConfigKey {
    static constexpr const char* LatestVersion = "latest-version";
    static constexpr const char* ForceUpdate = "force-update";
    static constexpr const char* AnnounceUpdate = "announce-update";
    static constexpr const char* AnnounceForce = "announce-force";
    static constexpr const char* RateLimit = "rate-limit";
    static bool IsKnown(const std::string& key);
};

// Everything the service keeps, over one engine. Throws DatabaseError when the engine fails.
class Store {
public:
    explicit Store(std::unique_ptr<Database> db);

    // "sqlite:PATH", "postgresql://..." or "postgres://..."; migrates the schema. `connections`
    // is the PostgreSQL pool size (SQLite always has one).
    static std::unique_ptr<Store> Open(const std::string& url, int connections = 8);
    static std::string DefaultUrl();

    std::string Describe() const { return _db->Describe(); }
    bool Healthy();

    std::optional<std::string> Config(const std::string& key);
    void SetConfig(const std::string& key, const std::string& value);
    std::vector<std::pair<std::string, std::string>> ConfigList();

    std::int64_t AddNotice(const NoticeRecord& notice, const std::string& at);
    bool RemoveNotice(std::int64_t id);
    std::vector<NoticeRecord> Notices();

    void AddRankingStart(const RankingReport& report);
    // Pairs the end with the user's latest start; a start is paired once.
    RankingEndOutcome AddRankingEnd(const RankingReport& report);
    std::vector<RankRow> Ranking(const std::string& week);

    void SetPushToken(
        const std::string& userId, const std::string& package, const std::string& token, const std::string& at);
    std::optional<std::string> PushToken(const std::string& userId, const std::string& package);

    std::optional<BackupRecord> Backup(const std::string& userId, const std::string& package);
    void SetBackup(
        const std::string& userId, const std::string& package, const BackupRecord& record, const std::string& at);
    std::vector<std::pair<std::string, BackupRecord>> BackupsOf(const std::string& userId);

    std::optional<EarlierRecord> Earlier(const std::string& userId);
    void SetEarlier(const std::string& userId, const EarlierRecord& record);

    std::optional<ShopState> Shop(const std::string& adid);
    void SetShop(const std::string& adid, const ShopState& state);

private:
    std::unique_ptr<Database> _db;
};
