#include "ServiceProcess.h"
#include "app/RunnerProcess.h"

#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// The skip date is a local calendar day: the runs below read their days in UTC.
const bool kUtc = setenv("TZ", "UTC", 1) == 0;

// A first start: the five pages of the guide, then whatever the start-up has queued next.
constexpr const char* kCloseGuide = "until popup=HowToPlay max 600\nframes 30\n"
                                    "click _button_ScreenTouch\nclick _button_ScreenTouch\nclick _button_ScreenTouch\n"
                                    "click _button_ScreenTouch\nclick _button_ScreenTouch\n";

bool Has(const nlohmann::json& list, const std::string& value)
{
    return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// The headless game on a profile, against the real service, with the advertising identifier
// its setting gives.
class SmartShopRunner : public ::testing::Test {
protected:
    struct Run {
        Run(std::string folderName, std::string id, std::string language = "ko", std::string profile = "android")
            : folder(std::move(folderName))
            , adid(std::move(id))
            , lang(std::move(language))
            , platform(std::move(profile))
        {
        }
        std::string folder; // the game's data folder, under the test's
        std::string adid;
        std::string lang;
        std::string platform;
        std::string now; // the game's clock, empty for the real one
    };

    std::vector<nlohmann::json> Dumps(const Run& run, const std::string& script)
    {
        setenv("TUMBLESHOT_ADVERTISING_ID", run.adid.c_str(), 1);
        std::vector<std::string> args = { "--data-dir", (_folder.Path() / run.folder).string(), "--lang", run.lang,
            "--platform", run.platform, "--service", service.Url() };
        if (!run.now.empty())
            args.insert(args.end(), { "--now", run.now });
        const auto result = RunnerProcess::Run(args, script + "quit\n", _folder.Path() / "stderr");
        unsetenv("TUMBLESHOT_ADVERTISING_ID");
        EXPECT_TRUE(result.exit.exited && result.exit.code == 0) << result.errors.substr(0, 3000);
        std::vector<nlohmann::json> dumps;
        for (const std::string& line : result.lines)
            if (nlohmann::json dump = nlohmann::json::parse(line, nullptr, false); dump.is_object())
                dumps.push_back(std::move(dump));
        return dumps;
    }
    nlohmann::json LastDump(const Run& run, const std::string& script)
    {
        const auto dumps = Dumps(run, script);
        return dumps.empty() ? nlohmann::json::object() : dumps.back();
    }
    void Shop(const std::vector<std::string>& words)
    {
        std::vector<std::string> all = { "shop", "set" };
        all.insert(all.end(), words.begin(), words.end());
        ASSERT_TRUE(service.Admin(all));
    }
    // The analytics events the game recorded in that data folder, in order.
    std::vector<std::string> Events(const std::string& folder) const
    {
        std::vector<std::string> names;
        std::ifstream file(_folder.Path() / folder / "state" / "analytics.jsonl");
        for (std::string line; std::getline(file, line);)
            if (const auto event = nlohmann::json::parse(line, nullptr, false); event.is_object())
                names.push_back(event.value("name", ""));
        return names;
    }
    static long Count(const std::vector<std::string>& events, const std::string& name)
    {
        return std::count(events.begin(), events.end(), name);
    }
    static bool ShopRequested(const nlohmann::json& dump) { return dump["online"]["requests"].contains("SmartShop"); }

    TempFolder _folder;
    ServiceProcess service { _folder.Path() };
};

} // namespace

TEST_F(SmartShopRunner, TheButtonFollowsActivatedAsANumberOrAsText)
{
    ASSERT_FALSE(service.Url().empty());
    struct ActivatedCase {
        const char* activated; // as the operator writes it
        bool shown;
    };
    const ActivatedCase cases[]
        = { { "1", true }, { "\"1\"", true }, { "3", true }, { "0", false }, { "\"0\"", false }, { "-1", false } };
    int n = 0;
    for (const ActivatedCase& c : cases) {
        SCOPED_TRACE(c.activated);
        const std::string adid = "device-" + std::to_string(++n);
        Shop({ adid, "--activated", c.activated });
        const nlohmann::json dump = LastDump(Run(adid, adid), "frames 40\ndump\n");
        EXPECT_TRUE(ShopRequested(dump));
        EXPECT_EQ(dump["online"]["requests"]["SmartShop"]["outcome"], "replied");
        EXPECT_EQ(dump["smartShop"]["init"], true);
        EXPECT_EQ(dump["smartShop"]["activated"], c.shown);
        EXPECT_EQ(dump["smartShop"]["button"], c.shown);
        EXPECT_EQ(dump["smartShop"]["noticeShown"], false);
        EXPECT_TRUE(dump["alerts"].empty()) << dump["alerts"];
    }

    // The next start follows the operator's change.
    Shop({ "device-1", "--activated", "0" });
    const nlohmann::json dump = LastDump(Run("device-1", "device-1"), "frames 40\ndump\n");
    EXPECT_EQ(dump["smartShop"]["button"], false);
    EXPECT_FALSE(Has(dump["buttons"], "_smartShop"));
}

TEST_F(SmartShopRunner, TheNoticeShowsOnceAndTheBoxHidesItForThreeCalendarDays)
{
    ASSERT_FALSE(service.Url().empty());
    Shop({ "reader", "--activated", "1", "--notice", "Spring sale", "Everything half price" });
    Run run("game", "reader");
    run.now = "2027-03-10T09:00:00Z";

    // Shown once the guide has gone; OK without the box: not again in this run.
    auto dumps = Dumps(run,
        std::string(kCloseGuide)
            + "until popup=PopUp_SmartShopNotice max 300\nframes 30\ndump\nclick btn_Ok\nframes 120\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["smartShop"]["noticeShown"], true);
    EXPECT_EQ(dumps[0]["labels"]["label_Title"], "Spring sale");
    EXPECT_EQ(dumps[0]["labels"]["label_Comment"], "Everything half price");
    EXPECT_EQ(dumps[1]["popup"], nullptr);
    EXPECT_EQ(Count(Events("game"), "OpenNotice"), 1);

    // Without the box ticked nothing was stored: the next start shows it again. Ticked, it
    // stays away up to the third day, whatever the hour, and comes back on the fourth.
    const std::string tick = "until popup=PopUp_SmartShopNotice max 300\nframes 30\nclick btn_Skip\nframes 2\ndump\n"
                             "click btn_Ok\nframes 120\ndump\n";
    dumps = Dumps(run, tick);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(Has(dumps[0]["buttons"], "btn_Ok"));
    EXPECT_EQ(dumps[1]["popup"], nullptr);
    const auto events = Events("game");
    EXPECT_EQ(Count(events, "OpenNotice"), 2);
    EXPECT_EQ(Count(events, "SkipNotice"), 1);

    struct DayCase {
        const char* now;
        bool shown;
    };
    const DayCase days[] = { { "2027-03-11T00:30:00Z", false }, { "2027-03-13T00:10:00Z", false },
        { "2027-03-13T23:50:00Z", false }, { "2027-03-14T00:10:00Z", true } };
    for (const DayCase& day : days) {
        SCOPED_TRACE(day.now);
        run.now = day.now;
        const auto seen = Dumps(run, "frames 180\ndump\n");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0]["smartShop"]["noticeShown"], day.shown);
        EXPECT_EQ(seen[0]["smartShop"]["button"], true);
    }
    EXPECT_EQ(Count(Events("game"), "OpenNotice_ExpiredSkipNotice"), 1);

    // An urgent notice ignores a skip date still ahead.
    run.now = "2027-03-14T00:20:00Z";
    Dumps(run, "until popup=PopUp_SmartShopNotice max 300\nframes 30\nclick btn_Skip\nclick btn_Ok\nframes 60\n");
    Shop({ "reader", "--activated", "1", "--notice", "Today only", "Free shipping", "--urgency", "1" });
    run.now = "2027-03-15T10:00:00Z";
    const auto urgent = Dumps(run, "until popup=PopUp_SmartShopNotice max 300\nframes 30\ndump\n");
    ASSERT_EQ(urgent.size(), 1u);
    EXPECT_EQ(urgent[0]["labels"]["label_Title"], "Today only");
    EXPECT_EQ(Count(Events("game"), "OpenNotice_New"), 1);
}

TEST_F(SmartShopRunner, AndroidStartsTheShopAtOnceInKoreanAndAtTheTenSecondCheckOtherwise)
{
    ASSERT_FALSE(service.Url().empty());
    Shop({ "starter", "--activated", "1" });

    const nlohmann::json korean = LastDump(Run("ko", "starter"), "frames 20\ndump\n");
    EXPECT_TRUE(ShopRequested(korean));
    EXPECT_EQ(korean["smartShop"]["button"], true);

    // Game time stands still under the guide; 10 s of it are 480 frames at the running scale.
    const auto english = Dumps(Run("en", "starter", "en"),
        std::string(kCloseGuide)
            + "until popup=null max 300\ndump\nframes 380\ndump\nframes 120\ndump\n"
              "click _smartShop\nframes 30\ndump\n");
    ASSERT_EQ(english.size(), 4u);
    for (const nlohmann::json& before : { english[0], english[1] }) {
        EXPECT_FALSE(ShopRequested(before));
        EXPECT_EQ(before["smartShop"]["init"], false);
        EXPECT_EQ(before["smartShop"]["button"], false);
    }
    EXPECT_TRUE(ShopRequested(english[2]));
    EXPECT_EQ(english[2]["smartShop"]["init"], true);
    EXPECT_EQ(english[2]["smartShop"]["button"], true);
    EXPECT_TRUE(Has(english[2]["buttons"], "_smartShop"));
    // With the network there, the button does nothing further than its analytics event.
    EXPECT_EQ(english[3]["popup"], nullptr);
    EXPECT_EQ(Count(Events("en"), "IngameSceneMenuBtn_Callback_SmartShop"), 1);

    // The linux profile has no smart shop at all, in any language and at any check.
    for (const char* lang : { "ko", "en" }) {
        SCOPED_TRACE(lang);
        const nlohmann::json linux = LastDump(Run(std::string("linux-") + lang, "starter", lang, "linux"),
            std::string(kCloseGuide) + "until popup=null max 300\nframes 600\ndump\n");
        EXPECT_FALSE(ShopRequested(linux));
        EXPECT_EQ(linux["smartShop"],
            nlohmann::json(
                { { "init", false }, { "activated", false }, { "button", false }, { "noticeShown", false } }));
        EXPECT_FALSE(Has(linux["buttons"], "_smartShop"));
    }
}

TEST_F(SmartShopRunner, AMissingIdentifierAndAFailedRequestRaiseTheirAlertsAndRetryOnTheirButton)
{
    ASSERT_FALSE(service.Url().empty());
    struct AlertCase {
        const char* name;
        std::string adid;
        const char* title; // Korean
        // The identifier's alert comes before the first-run guide, the reply's after it.
        bool afterGuide;
    };
    const AlertCase cases[] = {
        { "no identifier", "", "데이터 통신 장애", false },
        // The service refuses an identifier this long (HTTP 400).
        { "refused request", std::string(300, 'x'), "네트워크 통신 장애", true },
    };
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dumps = Dumps(Run(c.name, c.adid),
            std::string(c.afterGuide ? kCloseGuide : "")
                + "until popup=Popup_Alert max 300\nframes 30\ndump\nclick btn_Retry\nframes 60\ndump\n"
                  "click btn_Close\nframes 60\ndump\n");
        ASSERT_EQ(dumps.size(), 3u);
        for (const nlohmann::json& shown : { dumps[0], dumps[1] }) {
            EXPECT_EQ(shown["popup"], "Popup_Alert");
            EXPECT_EQ(shown["labels"]["label_Title"], c.title);
            EXPECT_EQ(shown["smartShop"]["button"], false);
        }
        // Closed, the start-up goes on (to the guide when it has not been shown yet).
        EXPECT_EQ(dumps[2]["popup"], c.afterGuide ? nlohmann::json() : nlohmann::json("HowToPlay"));
        EXPECT_EQ(dumps[2]["smartShop"]["init"], !c.adid.empty());
    }
}
