#pragma once

#include "store/Database.h"

#include <limits>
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
    // A notice with a title is a page of the service: its `url` is "/notice/ID".
    std::optional<std::string> title;
    std::string body;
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
    // The account's name, when the user has an account here.
    std::optional<std::string> name;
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
    // "off" while the identity part refuses its readiness check.
    static constexpr const char* Identity = "identity";
    static bool IsKnown(const std::string& key);
    // The remote configuration handed to every game, as texts.
    static const std::vector<std::string>& Remote();
};

struct Account {
    std::string id;
    std::string name;
    std::string salt;
    std::string passwordHash;
    std::vector<std::string> providers;
};

// A one-time authorization code, bound to where and for whom it was given.
struct CodeGrant {
    std::string accountId;
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::int64_t expiresAt = 0;
};

// One token of an issue: kept by its SHA-256 digest.
struct TokenGrant {
    std::string tokenHash;
    std::string kind;
    std::int64_t expiresAt = 0;
};

// A sign-in handed to an outside provider, until its answer comes back (once).
struct FederationFlow {
    std::string provider;
    std::string nonce;
    std::string verifier;
    // The game's authorization request, continued when the provider answers.
    std::string redirectUri;
    std::string challenge;
    std::string gameState;
    // The account this browser signed in to before: a new provider is linked to it.
    std::optional<std::string> accountId;
    std::int64_t expiresAt = 0;
};

struct PushMessage {
    std::int64_t id = 0;
    std::string token;
    std::string payload;
};

struct AnalyticsEvent {
    std::string name;
    std::string time;
    std::string userId;
    std::string receivedAt;
};

// Everything the service keeps, over one engine. Throws DatabaseError when the engine fails.
class Store {
public:
    explicit Store(std::unique_ptr<Database> db);

    // Durable writes wait for their commit's flush; PostgreSQL flushes the commits of every
    // connection waiting at that moment together, so as many connections as the front has threads
    // calling the store keep the flushes full. They are opened as needed.
    static constexpr int kDefaultConnections = 32;

    // "sqlite:PATH", "postgresql://..." or "postgres://..."; migrates the schema. `connections`
    // is the most the PostgreSQL pool opens (SQLite has one writer).
    static std::unique_ptr<Store> Open(const std::string& url, int connections = kDefaultConnections);
    static std::string DefaultUrl();

    std::string Describe() const { return _db->Describe(); }
    bool Healthy();

    std::optional<std::string> Config(const std::string& key);
    void SetConfig(const std::string& key, const std::string& value);
    std::vector<std::pair<std::string, std::string>> ConfigList();

    std::int64_t AddNotice(const NoticeRecord& notice, const std::string& at);
    bool RemoveNotice(std::int64_t id);
    std::vector<NoticeRecord> Notices();
    std::optional<NoticeRecord> Notice(std::int64_t id);

    void AddRankingStart(const RankingReport& report);
    // Pairs the end with the user's latest start; a start is paired once.
    RankingEndOutcome AddRankingEnd(const RankingReport& report);
    // The week's ranking from `offset` on, best first, ranked over the whole week.
    std::vector<RankRow> Ranking(const std::string& week, std::int64_t limit = kAllRows, std::int64_t offset = 0);
    // The first `count` rows, and the player's own row after them when it is further down.
    std::vector<RankRow> RankingWith(const std::string& week, std::int64_t count, const std::string& userId);
    std::optional<RankRow> RankOf(const std::string& week, const std::string& userId);
    std::int64_t RankedPlayers(const std::string& week);
    static constexpr std::int64_t kAllRows = std::numeric_limits<std::int64_t>::max();
    // The turns of one score band (the schema's migration 5 fills the bands with it).
    static constexpr std::int64_t kRankBand = 8;
    // Rows each band's count is spread over.
    static constexpr std::int64_t kBandSlots = 16;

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

    std::optional<Account> AccountNamed(const std::string& name);
    std::optional<Account> AccountWithId(const std::string& id);
    // False when the name was taken meanwhile.
    bool AddAccount(const Account& account, const std::string& at);
    void LinkProvider(const std::string& accountId, const std::string& provider);
    // The writes of a sign-in, all or none: the account `fresh` made (when given), the provider
    // linked to the grant's account and the code added. False, nothing written, when the fresh
    // account's name was taken meanwhile.
    bool AddSignIn(const std::optional<Account>& fresh, const std::string& provider, const std::string& codeHash,
        const CodeGrant& grant, const std::string& at);
    std::vector<Account> Accounts();
    // Removes the account with its ranking, backups, tokens and push tokens.
    bool DeleteAccount(const std::string& id);

    // A password check for the name, counted before it is made: nothing when `limit` failures and
    // checks in flight since `windowStart` are counted already, however many requests ask at once.
    // The attempt counts as a failure until released.
    std::optional<std::int64_t> ReserveSigninAttempt(
        const std::string& name, std::int64_t now, std::int64_t windowStart, int limit);
    // The attempt succeeded: it no longer counts.
    void ReleaseSigninAttempt(std::int64_t attempt);

    // Codes and tokens are kept by their SHA-256 digest only.
    // Takes the code out, so a second use finds nothing.
    std::optional<CodeGrant> TakeCode(const std::string& codeHash);
    void AddToken(
        const std::string& tokenHash, const std::string& accountId, const std::string& kind, std::int64_t expiresAt);
    // The tokens of one issue (access and refresh), all or none.
    void AddTokens(const std::string& accountId, const std::vector<TokenGrant>& tokens);
    // The account of an unexpired token of that kind.
    std::optional<std::string> TokenAccount(const std::string& tokenHash, const std::string& kind, std::int64_t now);
    // Takes the token out (a refresh token is used once); its account when it was unexpired.
    std::optional<std::string> TakeToken(const std::string& tokenHash, const std::string& kind, std::int64_t now);
    void RemoveToken(const std::string& tokenHash);

    // The push token of an installation, made with `token` on its first registration.
    std::string RegisterPush(const std::string& installation, const std::string& token, const std::string& at);
    bool PushRegistered(const std::string& token);
    std::vector<std::string> PushTokensOf(const std::string& userId);
    std::int64_t AddPushMessage(const std::string& token, const std::string& payload, const std::string& at);
    std::vector<PushMessage> PushMessagesAfter(std::int64_t id);
    std::int64_t LastPushMessage();
    // Wakes push streams of every process on the same database (PostgreSQL; SQLite streams poll).
    void NotifyPush() { _db->Notify(kPushChannel); }
    std::unique_ptr<ChangeSignal> ListenPush() { return _db->Listen(kPushChannel); }

    // More-games pictures by file name ("NAME-ko.png"), as base64 of their PNG bytes.
    void SetMoreGamesPicture(const std::string& file, const std::string& pngBase64);
    std::optional<std::string> MoreGamesPicture(const std::string& file);

    void AddAnalytics(const std::vector<AnalyticsEvent>& events);
    std::vector<AnalyticsEvent> Analytics();
    std::int64_t DeleteAnalyticsBefore(const std::string& at);

    void AddFederationFlow(const std::string& stateHash, const FederationFlow& flow, std::int64_t now);
    // Takes the flow out: a state is used once, whether it is still valid or not.
    std::optional<FederationFlow> TakeFederationFlow(const std::string& stateHash);
    // The account a provider's subject is linked to.
    std::optional<std::string> SubjectAccount(
        const std::string& provider, const std::string& issuer, const std::string& subject);
    // False when the subject is linked already (to whichever account).
    bool LinkSubject(const std::string& provider, const std::string& issuer, const std::string& subject,
        const std::string& accountId, const std::optional<std::string>& email, const std::string& at);

    static constexpr const char* kPushChannel = "tumbleshot_push";

private:
    std::unique_ptr<Database> _db;
};
