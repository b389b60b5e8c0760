/*
 * Drives the "moregames" admin commands against a running service and checks the result from
 * outside, through the remote config and the public picture addresses. Entries added by admin
 * appear in the MoreGames config value, which is itself a JSON text inside the JSON reply, and
 * their pictures are fetched by a plain HTTP client without the client secret. The tests cover
 * adding, replacing and removing entries, refused input that must leave nothing behind, and the
 * sample entries that a start flag brings in.
 */
#include "ServiceTest.h"
#include "core/MoreGamesSamples.h"

#include <fstream>

using MoreGamesTest = ServiceTest;

namespace {

// Returns the path as a string, ready to be an admin argument. The temporary stream is destroyed
// at the end of its statement, so the file is closed and complete before another process reads it.
// Binary mode keeps the picture bytes unchanged.
std::string WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// The list the game gets: the remote value, read as the game reads it.
Json RemoteList(const Reply& config) { return Json::parse(config.body["values"]["MoreGames"].get<std::string>()); }

} // namespace

TEST_P(MoreGamesTest, AddedEntriesMakeTheListAndTheirPicturesArePublic)
{
    // The service is already running when admin changes the entries, so the config below must show
    // them without a restart.
    StartService();
    const std::string hills = MoreGamesSamples::Draw(0);
    const std::string bricks = MoreGamesSamples::Draw(1);
    const std::string ko = WriteFile(_dir / "ko.png", hills);
    const std::string en = WriteFile(_dir / "en.png", bricks);
    Admin({ "moregames", "add", "alpha", ko, en, "--url-android", "https://a.example/old" });
    // The pictures are swapped compared with alpha: beta's Korean one is bricks. A mix-up between
    // entries or languages therefore shows in the byte comparison below.
    Admin({ "moregames", "add", "beta", en, ko, "--url-android", "https://b.example/aos", "--url-ios",
        "https://b.example/ios", "--inactive" });
    // The same name again replaces the entry in its place.
    Admin({ "moregames", "add", "alpha", ko, en, "--url-android", "https://a.example/aos" });

    const Json list = RemoteList(Get("/api/v1/config"));
    const std::string base = "http://service.test";
    ASSERT_EQ(list.size(), 2u) << list.dump();
    // Alpha was given no iOS address, so its Android address fills both click members. It is still
    // first although it was added again after beta, and the old address is gone.
    EXPECT_EQ(list[0],
        (Json { { "IsActive", true }, { "Ko_ImageUrl", base + "/moregames/alpha-ko.png" },
            { "En_ImageUrl", base + "/moregames/alpha-en.png" }, { "TextureName", "alpha" },
            { "AosClickUrl", "https://a.example/aos" }, { "IosClickUrl", "https://a.example/aos" } }));
    EXPECT_EQ(list[1]["IsActive"], false);
    EXPECT_EQ(list[1]["IosClickUrl"], "https://b.example/ios");

    httplib::Client browser("127.0.0.1", _port);
    struct Case {
        const char* path;
        int status;
        const std::string* bytes;
    };
    // A null bytes pointer means that only the status is checked. The 404 rows are an unknown
    // entry, an unknown language, and an encoded slash that tries to step up a directory.
    const Case cases[] = {
        { "/moregames/alpha-ko.png", 200, &hills },
        { "/moregames/alpha-en.png", 200, &bricks },
        { "/moregames/beta-ko.png", 200, &bricks },
        { "/moregames/gamma-ko.png", 404, nullptr },
        { "/moregames/alpha-fr.png", 404, nullptr },
        { "/moregames/..%2Falpha-ko.png", 404, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = browser.Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (c.bytes) {
            EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
            EXPECT_TRUE(reply->body == *c.bytes);
        }
    }

    Admin({ "moregames", "remove", "alpha" });
    // Only beta is left: the admin list includes inactive entries. Removing the same name twice is
    // an error, not a silent success.
    EXPECT_EQ(Admin({ "moregames", "list" }).size(), 1u);
    EXPECT_NE(AdminStatus({ "moregames", "remove", "alpha" }), 0);
}

TEST_P(MoreGamesTest, BadEntriesAndPicturesAreRefusedAndChangeNothing)
{
    StartService();
    const std::string good = WriteFile(_dir / "good.png", MoreGamesSamples::Draw(0));
    std::string wide = MoreGamesSamples::Draw(0);
    // A PNG holds its width in bytes 16 to 19, highest byte first, after the 8-byte signature and
    // the length and type of the first chunk. The bytes 00 00 10 00 give 0x10 * 256 = 4096.
    wide[16] = 0;
    wide[17] = 0;
    wide[18] = 0x10; // 4096 pixels wide
    wide[19] = 0;
    const std::string tooWide = WriteFile(_dir / "wide.png", wide);
    const std::string notPng = WriteFile(_dir / "text.png", "hello, not a picture");
    const std::string large = WriteFile(_dir / "large.png", good + std::string(600 * 1024, 'x'));
    // One valid entry goes in first, so the check at the end can tell an unchanged list from an
    // empty one.
    Admin({ "moregames", "add", "kept", good, good, "--url-android", "https://k.example/" });
    const std::vector<std::vector<std::string>> refused = {
        { "moregames", "add", "../../d1", good, good, "--url-android", "https://x.example/" },
        { "moregames", "add", "", good, good, "--url-android", "https://x.example/" },
        { "moregames", "add", std::string(65, 'a'), good, good, "--url-android", "https://x.example/" },
        { "moregames", "add", "x", notPng, good, "--url-android", "https://x.example/" },
        { "moregames", "add", "x", good, tooWide, "--url-android", "https://x.example/" },
        { "moregames", "add", "x", large, good, "--url-android", "https://x.example/" },
        { "moregames", "add", "x", good, (_dir / "missing.png").string(), "--url-android", "https://x.example/" },
        { "moregames", "add", "x", good, good },
        { "moregames", "add", "x", good, good, "--url-android", "javascript:alert(1)" },
        { "moregames", "add", "x", good, good, "--url-android", "https://x.example/", "--url-ios", "file:///etc" },
    };
    for (const auto& words : refused) {
        // Reads up to words[4], so a new row needs a name and two pictures even when the fault
        // under test lies elsewhere.
        SCOPED_TRACE(words[2] + " " + words[3] + " " + words[4]);
        EXPECT_NE(AdminStatus(words), 0);
    }
    const Json list = Admin({ "moregames", "list" });
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["TextureName"], "kept");
    httplib::Client browser("127.0.0.1", _port);
    // Some refused rows pair a good Korean picture with a bad English one. A 404 here shows that
    // the good half was not kept.
    EXPECT_EQ(browser.Get("/moregames/x-ko.png")->status, 404);
}

TEST_P(MoreGamesTest, OnlyADatabaseServedWithTheSampleFlagGetsTheSamplesAndOnlyOnce)
{
    StartService();
    EXPECT_FALSE(Get("/api/v1/config").body["values"].contains("MoreGames"));
    EXPECT_EQ(StopService(), 0);

    // The same database is served again, now with the flag: an earlier start without it does not
    // keep the samples out.
    StartService("2026-12-23T12:00:00Z", { "--sample-more-games" });
    const Json list = RemoteList(Get("/api/v1/config"));
    ASSERT_EQ(list.size(), 2u);
    httplib::Client browser("127.0.0.1", _port);
    for (const Json& entry : list) {
        EXPECT_TRUE(entry["IsActive"]);
        for (const char* member : { "Ko_ImageUrl", "En_ImageUrl", "AosClickUrl" }) {
            const std::string url = entry[member];
            // Cuts the host off, because the address names the public host while the test must ask
            // the local port. An address without "/moregames/" makes substr throw, which fails the
            // test. The click address goes through the same loop, so for the samples it must also
            // lead to a picture.
            const std::string path = url.substr(url.find("/moregames/"));
            const auto picture = browser.Get(path.c_str());
            ASSERT_TRUE(picture) << url;
            EXPECT_EQ(picture->status, 200) << url;
            // The PNG signature has the letters at positions 1 to 3, after one non-text byte.
            EXPECT_EQ(picture->body.substr(1, 3), "PNG");
        }
    }
    // Removed samples stay removed at the next start with the flag.
    Admin({ "moregames", "remove", "sample_hills" });
    EXPECT_EQ(StopService(), 0);
    StartService("2026-12-23T12:00:00Z", { "--sample-more-games" });
    const Json after = RemoteList(Get("/api/v1/config"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["TextureName"], "sample_bricks");
}

INSTANTIATE_TEST_SUITE_P(Engines, MoreGamesTest, testing::Values("sqlite", "postgresql"), EngineName);
