/*
 * Turns one admin command line into calls on the store and prints the outcome as JSON or as
 * indented text. Run takes the global options, opens the store and picks a handler by the first
 * word; the handler consumes the remaining arguments, checks them, and returns a Json value that
 * Run alone prints. Handlers read their arguments to the end before they write, so a mistyped
 * command leaves the settings and records as they were. Refused input is thrown as UsageError, out
 * of Run to its caller.
 */
#include "admin/AdminCommand.h"

#include "admin/HelpText.h"
#include "core/ConfigValue.h"
#include "core/MoreGamesCatalog.h"
#include "core/ServiceClock.h"
#include "core/WebAddress.h"
#include "core/WireDate.h"
#include "crypto/Crypto.h"
#include "store/Store.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

// The stored form of a switch; OnOrOff reads the same two words from the command line.
const char* OnOff(bool on) { return on ? "on" : "off"; }

double Fraction(const std::string& text)
{
    // std::stod stops at the first character it cannot use, so the whole text counts as a number
    // only if `used` reaches its end: "0.5x" gives 0.5 with used 3 of 4 and is refused. Text
    // without a number and values out of range make std::stod throw, and end in the same
    // UsageError below.
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    throw UsageError("not a number: " + text);
}

std::int64_t WholeNumber(const std::string& text)
{
    // The same whole-text check as in Fraction: "12abc" stops at used 2 of 5. A negative number
    // parses but fails the second condition, and one too large for long long arrives here as an
    // exception; all three get the one message below.
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size() && value >= 0)
            return value;
    } catch (const std::exception&) {
    }
    throw UsageError("not a whole number of at least 0: " + text);
}

// A picture file for the more-games list, checked before anything is stored.
std::string PictureFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot read " + path);
    std::string bytes;
    bytes.reserve(MoreGamesCatalog::kMaxPictureBytes + 1);
    std::istreambuf_iterator<char> it(in);
    // Reading goes on while the size is at most the limit, so it ends at one byte past it. That is
    // enough to show that the file is too large, without loading the rest of it.
    for (; it != std::istreambuf_iterator<char>() && bytes.size() <= MoreGamesCatalog::kMaxPictureBytes; ++it)
        bytes += *it;
    if (const std::string problem = MoreGamesCatalog::PictureProblem(bytes); !problem.empty())
        throw UsageError(path + ": " + problem);
    return bytes;
}

std::string WebUrl(const std::string& url)
{
    if (!WebAddress::IsWeb(url))
        throw UsageError("an address must be http:// or https:// with a host: " + url);
    return url;
}

// A notice's page or link: on the web, or a path on this service.
std::string NoticeUrl(const std::string& url, const char* what)
{
    if (!WebAddress::IsWebOrServicePath(url))
        throw UsageError(
            std::string("notice add: ") + what + " must be http:// or https:// with a host, or /PATH: " + url);
    return url;
}

bool OnOrOff(const std::string& word)
{
    if (word != "on" && word != "off")
        throw UsageError("want on or off, not " + word);
    return word == "on";
}

} // namespace

int AdminCommand::Run(Arguments args)
{
    // --db and --json belong to no single command, so they are taken out before the command word
    // is read and the handlers do not meet them.
    const std::string dbUrl = args.Option("--db").value_or(Store::DefaultUrl());
    const bool json = args.Flag("--json");
    // A bare call is a usage mistake, with the help on stderr and exit code 2; --help is a
    // request, with the help on stdout and 0. Both return before the store is opened, so help
    // works without a database.
    if (args.Empty()) {
        std::fputs(HelpText::Admin(), stderr);
        return 2;
    }
    const std::string command = args.Next("COMMAND");
    if (command == "--help") {
        std::fputs(HelpText::Admin(), stdout);
        return 0;
    }
    // One connection is enough: the handler runs its store calls one after another on this thread.
    const auto store = Store::Open(dbUrl, 1);
    Json result;
    if (command == "version")
        result = Version(*store, args);
    else if (command == "notice")
        result = Notice(*store, args);
    else if (command == "ranking")
        result = Ranking(*store, args);
    else if (command == "backup")
        result = Backup(*store, args);
    else if (command == "earlier")
        result = Earlier(*store, args);
    else if (command == "config")
        result = Config(*store, args);
    else if (command == "shop")
        result = Shop(*store, args);
    else if (command == "account")
        result = Account(*store, args);
    else if (command == "identity")
        result = Identity(*store, args);
    else if (command == "push")
        result = Push(*store, args);
    else if (command == "analytics")
        result = Analytics(*store, args);
    else if (command == "moregames")
        result = MoreGames(*store, args);
    else
        throw UsageError("unknown admin command: " + command);
    // Printing waits until the handler has returned, so a command that throws puts nothing on
    // stdout.
    if (json)
        std::cout << result.dump() << "\n";
    else
        PrintText(result, 0);
    return 0;
}

AdminCommand::Json AdminCommand::Version(Store& store, Arguments& args)
{
    const std::string verb = args.Next("version set VERSION [--force]");
    if (verb != "set")
        throw UsageError("version: want set");
    const bool force = args.Flag("--force");
    const std::string version = args.Next("VERSION");
    args.ExpectEnd();
    // Problem returns the reason for a refusal as text; an empty text means that the value is
    // accepted.
    if (const std::string problem = ConfigValue::Problem(ConfigKey::LatestVersion, version); !problem.empty())
        throw UsageError("version set: " + problem);
    store.SetConfig(ConfigKey::LatestVersion, version);
    // Written on each call, not just with --force: setting a version without the flag also turns
    // off a force left by an earlier one.
    store.SetConfig(ConfigKey::ForceUpdate, OnOff(force));
    return Json { { "version", version }, { "force", force } };
}

// Four verbs on notices. A notice to add has one of two shapes: a URL of its own, or a title with
// an optional body, in which case no URL is read. The long texts given to Next are the usage
// forms, not values.
AdminCommand::Json AdminCommand::Notice(Store& store, Arguments& args)
{
    const std::string verb = args.Next("notice add|remove|list|announce-update");
    if (verb == "add") {
        NoticeRecord n;
        n.link = args.Option("--link");
        // Called for its check alone; the returned text is the link already held in n.link.
        if (n.link)
            NoticeUrl(*n.link, "the link");
        n.popupType = args.Option("--type").value_or("square");
        n.lang = args.Option("--lang");
        // The four values are left, top, right and bottom, in that order; without the option the
        // record keeps its margins of 0.
        if (const auto margins = args.Option("--margins", 4)) {
            n.left = Fraction((*margins)[0]);
            n.top = Fraction((*margins)[1]);
            n.right = Fraction((*margins)[2]);
            n.bottom = Fraction((*margins)[3]);
        }
        n.title = args.Option("--title");
        if (n.title && n.title->empty())
            throw UsageError("notice add: the title is empty");
        // A body without a title is refused here and not dropped silently, since a notice with a
        // URL has no place for it.
        if (const auto body = args.Option("--body")) {
            if (!n.title)
                throw UsageError("notice add: --body goes with --title");
            n.body = *body;
        }
        // The positional URL is read after the options have been taken out, so those may stand
        // before or after it.
        if (!n.title)
            n.url = NoticeUrl(args.Next("notice add URL|--title TITLE [--body TEXT] [--link URL] [--type TYPE]"
                                        " [--margins L T R B] [--lang LANG]"),
                "the URL");
        args.ExpectEnd();
        n.id = store.AddNotice(n, ServiceClock::FormatIso(ServiceClock().Now()));
        // The URL is read back from the store by the new id, because for a titled notice n.url was
        // not set here.
        return Json { { "id", n.id }, { "url", store.Notice(n.id)->url } };
    }
    if (verb == "remove") {
        const std::int64_t id = WholeNumber(args.Next("notice remove ID"));
        args.ExpectEnd();
        // An id that matches nothing is an error, so that a mistyped one does not look like a
        // removal.
        if (!store.RemoveNotice(id))
            throw UsageError("no notice " + std::to_string(id));
        return Json { { "removed", id } };
    }
    if (verb == "list") {
        args.ExpectEnd();
        Json list = Json::array();
        for (const NoticeRecord& n : store.Notices())
            list.push_back(Json { { "id", n.id }, { "url", n.url }, { "link", n.link ? Json(*n.link) : Json(nullptr) },
                { "popupType", n.popupType }, { "left", n.left }, { "top", n.top }, { "right", n.right },
                { "bottom", n.bottom }, { "lang", n.lang ? Json(*n.lang) : Json(nullptr) },
                { "title", n.title ? Json(*n.title) : Json(nullptr) } });
        return list;
    }
    if (verb == "announce-update") {
        const bool force = args.Flag("--force");
        const bool on = OnOrOff(args.Next("notice announce-update on|off [--force]"));
        args.ExpectEnd();
        store.SetConfig(ConfigKey::AnnounceUpdate, OnOff(on));
        // Force is stored only together with the announcement: "off --force" writes off to both
        // settings, and so does a plain "off". The answer below reports the same combined value.
        store.SetConfig(ConfigKey::AnnounceForce, OnOff(on && force));
        return Json { { "announceUpdate", on }, { "force", on && force } };
    }
    throw UsageError("notice: want add, remove, list or announce-update");
}

AdminCommand::Json AdminCommand::Ranking(Store& store, Arguments& args)
{
    if (args.Next("ranking list [--week current|YYYY-MM-DD] [--limit N] [--offset N]") != "list")
        throw UsageError("ranking: want list");
    const std::string which = args.Option("--week").value_or("current");
    const auto limit = args.Option("--limit");
    const auto offset = args.Option("--offset");
    args.ExpectEnd();
    // The store is asked by week, so a date is first turned into the week it belongs to; text that
    // WeekOfDate cannot place is refused instead of giving an empty ranking.
    std::string week;
    if (which == "current")
        week = ServiceClock::WeekOf(ServiceClock().Now());
    else if (const auto of = ServiceClock::WeekOfDate(which))
        week = *of;
    else
        throw UsageError("--week wants current or a date YYYY-MM-DD");
    Json rows = Json::array();
    // Without --limit the store is asked for all rows, and without --offset it starts at row 0.
    // WholeNumber keeps negative values from reaching the query.
    for (const RankRow& r :
        store.Ranking(week, limit ? WholeNumber(*limit) : Store::kAllRows, offset ? WholeNumber(*offset) : 0))
        rows.push_back(Json { { "rank", r.rank }, { "user", r.userId }, { "best", r.best } });
    // The player count is asked for the week alone, without limit or offset, so it does not shrink
    // with the page: with --limit 10 the list has at most 10 rows while the count still covers the
    // week.
    return Json { { "week", week }, { "players", store.RankedPlayers(week) }, { "ranking", rows } };
}

AdminCommand::Json AdminCommand::Backup(Store& store, Arguments& args)
{
    if (args.Next("backup get USER") != "get")
        throw UsageError("backup: want get");
    const std::string user = args.Next("USER");
    args.ExpectEnd();
    // One entry per package, as the store returns them. A user with no backups gets an empty
    // array, not an error.
    Json records = Json::array();
    for (const auto& [package, r] : store.BackupsOf(user))
        records.push_back(
            Json { { "package", package }, { "BestScore", r.bestScore }, { "LastBackupDate", r.lastBackupDate } });
    return Json { { "user", user }, { "backups", records } };
}

AdminCommand::Json AdminCommand::Earlier(Store& store, Arguments& args)
{
    if (args.Next("earlier set USER BEST DATE [--provider ID]") != "set")
        throw UsageError("earlier: want set");
    EarlierRecord record;
    // The option is taken out first, so that USER, BEST and DATE are then read purely by position.
    // DATE contains a space and therefore has to be quoted as one argument in the shell.
    record.providerId = args.Option("--provider");
    const std::string user = args.Next("USER");
    record.bestScore = WholeNumber(args.Next("BEST"));
    record.lastBackupDate = args.Next("DATE (\"MM/dd/yyyy HH:mm:ss\")");
    args.ExpectEnd();
    // Checked because the date is kept as text: SetEarlier receives it exactly as typed.
    if (!WireDate::IsValid(record.lastBackupDate))
        throw UsageError("DATE wants the form MM/dd/yyyy HH:mm:ss");
    store.SetEarlier(user, record);
    return Json { { "user", user }, { "BestScore", record.bestScore },
        { "ProviderId", record.providerId ? Json(*record.providerId) : Json(nullptr) },
        { "LastBackupDate", record.lastBackupDate } };
}

AdminCommand::Json AdminCommand::Config(Store& store, Arguments& args)
{
    const std::string verb = args.Next("config set KEY VALUE | config list");
    if (verb == "list") {
        args.ExpectEnd();
        Json all = Json::object();
        for (const auto& [key, value] : store.ConfigList())
            all[key] = value;
        return all;
    }
    if (verb != "set")
        throw UsageError("config: want set or list");
    const std::string key = args.Next("KEY");
    const std::string value = args.Next("VALUE");
    args.ExpectEnd();
    // The key is checked before the value, so a mistyped key is reported as such and not as a bad
    // value. Nothing is written until both pass.
    if (!ConfigKey::IsKnown(key))
        throw UsageError("unknown config key: " + key);
    if (const std::string problem = ConfigValue::Problem(key, value); !problem.empty())
        throw UsageError("config set: " + problem);
    store.SetConfig(key, value);
    return Json { { key, value } };
}

AdminCommand::Json AdminCommand::Shop(Store& store, Arguments& args)
{
    if (args.Next("shop set ADID --activated N|TEXT [--notice TITLE TEXT] [--urgency N]") != "set")
        throw UsageError("shop: want set");
    // The state is built from its defaults and not from what is stored: leaving out --notice
    // passes no notice, and leaving out --urgency passes "0", whatever an earlier call had set.
    ShopState state;
    const auto activated = args.Option("--activated");
    if (!activated)
        throw UsageError("shop set wants --activated");
    // Kept as text, without parsing, since the value may be a number or words.
    state.activated = *activated;
    if (const auto notice = args.Option("--notice", 2)) {
        state.noticeTitle = (*notice)[0];
        state.noticeMsg = (*notice)[1];
    }
    state.urgency = args.Option("--urgency").value_or("0");
    const std::string adid = args.Next("ADID");
    args.ExpectEnd();
    store.SetShop(adid, state);
    // Title and message are set together above, so testing the title is enough before reading
    // both.
    return Json { { "adid", adid }, { "activated", state.activated },
        { "notice",
            state.noticeTitle ? Json { { "title", *state.noticeTitle }, { "msg", *state.noticeMsg } }
                              : Json::object() },
        { "urgency", state.urgency } };
}

AdminCommand::Json AdminCommand::Account(Store& store, Arguments& args)
{
    const std::string verb = args.Next("account list | account delete USER");
    if (verb == "list") {
        args.ExpectEnd();
        Json list = Json::array();
        // The leading :: is needed: inside this class the plain name Account means this method,
        // not the record type.
        for (const ::Account& a : store.Accounts())
            list.push_back(Json { { "id", a.id }, { "name", a.name }, { "providers", a.providers } });
        return list;
    }
    if (verb != "delete")
        throw UsageError("account: want list or delete");
    const std::string user = args.Next("USER");
    args.ExpectEnd();
    // As with a notice, deleting a user that does not exist is an error and not a quiet success.
    if (!store.DeleteAccount(user))
        throw UsageError("no account " + user);
    return Json { { "deleted", user } };
}

AdminCommand::Json AdminCommand::Identity(Store& store, Arguments& args)
{
    // There is no verb here: the next word is the new value itself, and OnOrOff refuses anything
    // else before the setting is touched.
    const bool on = OnOrOff(args.Next("identity off|on"));
    args.ExpectEnd();
    store.SetConfig(ConfigKey::Identity, OnOff(on));
    return Json { { "identity", on } };
}

AdminCommand::Json AdminCommand::Push(Store& store, Arguments& args)
{
    if (args.Next("push send USER TEXT [--title TITLE] KEY=VALUE...") != "send")
        throw UsageError("push: want send");
    // Has to be taken before the loop below, which reads each argument left over as a KEY=VALUE
    // pair.
    const std::string title = args.Option("--title").value_or("Tumbleshot");
    const std::string user = args.Next("USER");
    const std::string text = args.Next("TEXT");
    Json data = Json::object();
    while (!args.Empty()) {
        const std::string pair = args.Next("KEY=VALUE");
        // Split at the first '=', so the value may contain more of them: "k=a=b" gives key "k" and
        // value "a=b". "k=" gives an empty value, "=x" has no key and is refused, and of two pairs
        // with the same key the later one wins.
        const auto equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError("want KEY=VALUE, not " + pair);
        data[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    // Built once, before the loop over the tokens, so each of the user's tokens is sent the same
    // message with the same id.
    const Json message { { "id", Crypto::RandomId(20) }, { "title", title }, { "body", text }, { "data", data } };
    const std::string at = ServiceClock::FormatIso(ServiceClock().Now());
    const auto tokens = store.PushTokensOf(user);
    for (const std::string& token : tokens)
        store.AddPushMessage(token, message.dump(), at);
    // Signalled once, after the last message has been added. For a user without tokens nothing is
    // added, and the answer shows 0 tokens.
    store.NotifyPush();
    return Json { { "user", user }, { "tokens", tokens.size() }, { "message", message } };
}

AdminCommand::Json AdminCommand::Analytics(Store& store, Arguments& args)
{
    if (args.Next("analytics list") != "list")
        throw UsageError("analytics: want list");
    args.ExpectEnd();
    Json list = Json::array();
    // Lists the events in the order the store gives them, with no filter or limit.
    for (const AnalyticsEvent& e : store.Analytics())
        list.push_back(
            Json { { "name", e.name }, { "time", e.time }, { "user", e.userId }, { "received", e.receivedAt } });
    return list;
}

// Edits or shows the list of other games. The arguments are checked here, while the list itself is
// changed by MoreGamesCatalog; only the list verb reads the stored text directly.
AdminCommand::Json AdminCommand::MoreGames(Store& store, Arguments& args)
{
    const std::string verb = args.Next("moregames add|remove|list");
    if (verb == "add") {
        MoreGamesCatalog::Entry entry;
        entry.androidUrl = WebUrl(args.Option("--url-android").value_or(""));
        // Without --url-ios the Android address, which has passed its check by then, serves both
        // platforms.
        entry.iphoneUrl = WebUrl(args.Option("--url-ios").value_or(entry.androidUrl));
        entry.active = !args.Flag("--inactive");
        entry.name
            = args.Next("moregames add NAME PICTURE_KO PICTURE_EN --url-android URL [--url-ios URL] [--inactive]");
        // Both pictures are read and checked before Add is called, so a bad second file does not
        // leave an entry with only one.
        const std::string ko = PictureFile(args.Next("PICTURE_KO (a PNG file)"));
        const std::string en = PictureFile(args.Next("PICTURE_EN (a PNG file)"));
        args.ExpectEnd();
        if (!MoreGamesCatalog::IsName(entry.name))
            throw UsageError("NAME wants 1 to 64 letters, digits, '_' or '-'");
        try {
            return MoreGamesCatalog::Add(store, entry, ko, en);
        } catch (const std::invalid_argument& e) {
            throw UsageError(e.what());
        }
    }
    if (verb == "remove") {
        const std::string name = args.Next("moregames remove NAME");
        args.ExpectEnd();
        try {
            if (!MoreGamesCatalog::Remove(store, name))
                throw UsageError("no entry named " + name);
        } catch (const std::invalid_argument& e) {
            throw UsageError(e.what());
        }
        return Json { { "removed", name } };
    }
    if (verb == "list") {
        args.ExpectEnd();
        const auto text = store.Config(MoreGamesCatalog::kKey);
        // Parsing with exceptions off gives a discarded value for malformed text. In that case the
        // stored text itself is returned as a JSON string, so the operator can still see what is
        // there; with nothing stored the list is empty.
        const Json list = text ? Json::parse(*text, nullptr, false) : Json::array();
        return list.is_discarded() ? Json(*text) : list;
    }
    throw UsageError("moregames: want add, remove or list");
}

// Prints a result for reading, two spaces per depth. A non-empty object or array inside an object
// gets its key on a line of its own and is printed one level deeper by recursion; an empty one
// stays on the key's line as {} or []. Strings in objects appear without quotes.
void AdminCommand::PrintText(const Json& value, int depth)
{
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (member.is_structured() && !member.empty()) {
                std::cout << indent << key << ":\n";
                PrintText(member, depth + 1);
            } else {
                std::cout << indent << key << ": " << (member.is_string() ? member.get<std::string>() : member.dump())
                          << "\n";
            }
        }
    } else if (value.is_array()) {
        for (const Json& item : value) {
            // An object in an array takes one line, such as "a=1  b=2", so that a list reads as a
            // table. Structures nested deeper are dumped as JSON on that line, without recursion.
            // An empty array prints nothing.
            if (item.is_object()) {
                std::string line;
                for (const auto& [key, member] : item.items())
                    line += (line.empty() ? "" : "  ") + key + "="
                        + (member.is_string() ? member.get<std::string>() : member.dump());
                std::cout << indent << line << "\n";
            } else {
                std::cout << indent << item.dump() << "\n";
            }
        }
    } else {
        // Reached only from Run, for a result that is a single value: the recursion above passes
        // on nothing but objects and arrays.
        std::cout << indent << value.dump() << "\n";
    }
}
