/*
 * Drives the headless game against a service process started for each test and checks what the
 * more-games popup shows, which picture requests reach the service and which files land in the
 * picture folder. The tests change the list through the service's admin commands, start a Game,
 * send it text commands and compare the JSON dumps it prints. The fixture's temporary folder holds
 * the operator's pictures and every game's data directory, so a test can prepare or inspect the
 * picture folder from outside. A list has to be in place before its game starts. One test runs the
 * game in this process through GameHarness instead.
 */
#include "ReplyServer.h"
#include "ServiceProcess.h"
#include "app/RunnerProcess.h"

#include "scenarios/GameHarness.h"

#include "online/CloudController.h"
#include "platform/device/Device.h"
#include "platform/render/PngFile.h"
#include "platform/storage/TempFolder.h"
#include "popups/PopUpController_Imp.h"
#include "popups/Popup_MoreGames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Compared with whole label texts, so the line break is part of the match. The tests that look for
// it run the game in English.
constexpr const char* kLoadFailure = "Failed to load data.\nPlease run the app again!";

// A first start: the five pages of the guide, then the title.
const std::vector<std::string> kToTitle = { "until popup=HowToPlay max 600", "frames 30", "click _button_ScreenTouch",
    "click _button_ScreenTouch", "click _button_ScreenTouch", "click _button_ScreenTouch", "click _button_ScreenTouch",
    "until popup=null max 300", "frames 10" };

// A missing file reads as an empty string, because the failed stream's iterator already equals the
// end. The opener test relies on this while its output file does not exist yet. Binary mode keeps
// the bytes comparable.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below `root` but the game's log folder and the picture folder, with its contents.
std::map<std::string, std::string> FilesOutsideTheFolder(const fs::path& root)
{
    std::map<std::string, std::string> files;
    // The iterator is stepped by hand because leaving out a subtree needs a call on the iterator
    // itself.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (relative == "state" || relative == "cache/MoreGames") {
            // Without this the `continue` would pass over the directory entry only, and the walk
            // would still go down into its files.
            it.disable_recursion_pending();
            continue;
        }
        // Directories are not recorded themselves. An added, removed or altered file shows up as a
        // difference between two maps.
        if (it->is_regular_file())
            files[relative] = ReadAll(it->path());
    }
    return files;
}

// Counts matches that do not overlap, since each search starts behind the last match: two line
// breaks are found once in a run of three. `part` must not be empty, or the search would find the
// same place forever.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The whole label has to equal `text`; a part of it is not enough. The dump is const, so it must
// already hold "labels", because reading a missing key cannot add it here.
bool ShowsText(const nlohmann::json& dump, const std::string& text)
{
    for (const auto& [name, shown] : dump["labels"].items())
        if (shown == text)
            return true;
    return false;
}

// The headless game talking to the real service, command by command.
class Game {
public:
    // A first start in `folder`/`name`.
    Game(const fs::path& folder, const std::string& name, const std::string& serviceUrl, const std::string& lang = "en",
        const std::vector<std::string>& extraArgs = {})
        : _runner(Arguments(folder / name, serviceUrl, lang, extraArgs), folder / (name + ".log"))
    {
        // Nothing is read back here. The first Dump is what waits until the game has worked
        // through these commands.
        for (const std::string& line : kToTitle)
            Send(line);
    }
    ~Game()
    {
        // The exit code can be judged only after the wait, and the runner ends only once it is
        // told to quit. A game that crashes on its way out therefore fails the test that owned it.
        _runner.Send("quit");
        _runner.CloseInput();
        const RunnerProcess::Exit exit = _runner.Wait();
        EXPECT_TRUE(exit.exited && exit.code == 0) << _runner.Errors().substr(0, 3000);
    }

    // A failed send is recorded but does not stop the test, so later commands still go out and may
    // add failures of their own.
    void Send(const std::string& line) { EXPECT_TRUE(_runner.Send(line)) << line << _runner.Errors().substr(0, 2000); }
    nlohmann::json Dump()
    {
        Send("dump");
        // Each "dump" must be paired with exactly one read. A dump sent without reading its line
        // would make the next call return the older state.
        const std::optional<std::string> line = _runner.ReadLine();
        EXPECT_TRUE(line) << _runner.Errors().substr(0, 3000);
        // Exceptions are turned off, so a line that is not JSON gives a discarded value instead of
        // a throw, and a missing line gives null.
        return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
    }
    // Opens the popup and waits until `count` entries show and none is still loading (or, with
    // `count` 0, a few frames).
    nlohmann::json Open(size_t count)
    {
        Send("click MoreGames");
        nlohmann::json dump;
        // At most 60 rounds of 5 frames, so 300 frames. When the wait runs out, the last state is
        // still returned and the caller's own checks report what is wrong with it.
        for (int tries = 0; tries < 60; ++tries) {
            Send("frames 5");
            dump = Dump();
            const auto& entries = dump["moreGames"];
            // A dump without the list counts as zero entries: the lookup adds a null, whose size
            // is 0 and whose range is empty.
            const bool loading = std::any_of(
                entries.begin(), entries.end(), [](const nlohmann::json& e) { return e["picture"] == "loading"; });
            // The lower bound on `tries` makes for at least seven rounds, 35 frames. Without it a
            // `count` of 0 would be met as soon as the popup is up, before a list had time to
            // appear.
            if (dump["popup"] == "Popup_MoreGames" && entries.size() == count && !loading && tries >= 6)
                break;
        }
        // The dump handed back is a fresh one from 30 frames later, not the one the loop judged.
        Send("frames 30");
        return Dump();
    }
    // The button is a parameter because a popup whose loading panel stays up is closed by that
    // panel's own button.
    void Close(const char* button = "CloseBtn")
    {
        Send(std::string("click ") + button);
        Send("until popup=null max 300");
    }

private:
    // Static because the constructor calls it while `_runner` is still being initialised. The
    // extra arguments go last.
    static std::vector<std::string> Arguments(const fs::path& dataDir, const std::string& serviceUrl,
        const std::string& lang, const std::vector<std::string>& extraArgs)
    {
        std::vector<std::string> args = { "--data-dir", dataDir.string(), "--lang", lang, "--service", serviceUrl };
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        return args;
    }

    RunnerProcess _runner;
};

std::vector<std::string> Names(const nlohmann::json& dump)
{
    std::vector<std::string> names;
    for (const auto& entry : dump["moreGames"])
        names.push_back(entry["name"]);
    return names;
}

class MoreGamesRunner : public ::testing::Test {
protected:
    // An empty address means the service did not come up. A fatal failure in SetUp keeps the test
    // body from running at all.
    void SetUp() override { ASSERT_FALSE(service.Url().empty()); }

    // A PNG of one colour, as an operator's file.
    std::string Picture(const std::string& name, std::uint8_t red)
    {
        const fs::path path = _folder.Path() / (name + ".png");
        // Four bytes a pixel, all starting at 255, so the picture is opaque. The loop then changes
        // just the first byte of each pixel: with `red` 200 every pixel becomes 200, 255, 255,
        // 255.
        std::vector<std::uint8_t> rgba(400 * 180 * 4, 255);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = red;
        EXPECT_TRUE(PngFile::Write(path, 400, 180, rgba));
        return path.string();
    }
    void Add(const std::string& name, std::vector<std::string> more = {})
    {
        // The colour follows the length of the name: "alpha" gives 5 * 40 = 200 and "beta" 160.
        // Names of equal length share a colour, and from seven letters on the cast wraps, 280
        // becoming 24.
        const std::string picture = Picture(name, static_cast<std::uint8_t>(name.size() * 40));
        // The command takes the Korean picture first and the English one second; here both are the
        // same file.
        std::vector<std::string> words
            = { "moregames", "add", name, picture, picture, "--url-android", "https://" + name + ".example/" };
        words.insert(words.end(), more.begin(), more.end());
        // This assertion leaves only Add. The calling test carries on with the failure recorded.
        ASSERT_TRUE(service.Admin(words)) << name;
    }
    // The log covers the service's whole life, so this is a running total over all games of the
    // test and both languages.
    int PictureRequests() const { return Count(service.Log(), "GET /moregames/"); }
    fs::path GameFolder(const std::string& name = "game") const { return _folder.Path() / name; }
    // The same place that FilesOutsideTheFolder leaves out; the two have to agree.
    fs::path Folder(const std::string& name = "game") const { return GameFolder(name) / "cache" / "MoreGames"; }

    // Must stay ahead of `service`, whose initialiser uses this path. Destruction runs the other
    // way round, so the service ends before its folder does.
    TempFolder _folder;
    ServiceProcess service { _folder.Path() };
};

} // namespace

// One game opens the popup three times. The first opening fetches both pictures, the second takes
// both from the folder, and the third fetches only the one damaged in between, so the request
// total goes 2, 2, 3.
TEST_F(MoreGamesRunner, TheListInItsOrderWithoutInactiveEntriesThenFromTheFolderAndADamagedPictureAgain)
{
    Add("alpha");
    Add("beta", { "--inactive" });
    Add("gamma");
    Game game(_folder.Path(), "game", service.Url());

    const nlohmann::json first = game.Open(2);
    EXPECT_EQ(Names(first), (std::vector<std::string> { "alpha", "gamma" }));
    for (const auto& entry : first["moreGames"]) {
        EXPECT_EQ(entry["picture"], "downloaded") << entry.dump();
        EXPECT_TRUE(entry["kept"]);
    }
    // The first of the list stands above the second.
    const auto& rects = first["buttonRects"];
    // Items are numbered by their place in the full list, inactive entries included: gamma is the
    // third entry and gets 0002, while beta's 0001 is never made.
    ASSERT_TRUE(rects.contains("MoreGameItem_0000") && rects.contains("MoreGameItem_0002")) << rects.dump();
    // Index 1 of a rect is its y, which grows upwards, so the higher entry has the larger value.
    EXPECT_GT(rects["MoreGameItem_0000"][1].get<double>(), rects["MoreGameItem_0002"][1].get<double>());
    EXPECT_FALSE(rects.contains("MoreGameItem_0001"));
    EXPECT_FALSE(ShowsText(first, kLoadFailure));
    EXPECT_EQ(PictureRequests(), 2);
    EXPECT_TRUE(fs::is_regular_file(Folder() / "alphaEnglish"));
    EXPECT_TRUE(fs::is_regular_file(Folder() / "gammaEnglish"));
    EXPECT_FALSE(fs::exists(Folder() / "betaEnglish"));
    const std::string kept = ReadAll(Folder() / "alphaEnglish");
    // A PNG file starts with a byte that is not text, followed by these three letters.
    EXPECT_EQ(kept.substr(1, 3), "PNG");
    game.Close();

    const nlohmann::json second = game.Open(2);
    EXPECT_EQ(Names(second), (std::vector<std::string> { "alpha", "gamma" }));
    for (const auto& entry : second["moreGames"])
        EXPECT_EQ(entry["picture"], "cached") << entry.dump();
    EXPECT_EQ(PictureRequests(), 2);
    game.Close();

    // The signature stays correct and only what follows is rubbish, so a check of the first bytes
    // alone would still take this file for a picture.
    std::ofstream(Folder() / "gammaEnglish", std::ios::binary | std::ios::trunc) << "\x89PNG\r\n\x1a\nnot really";
    const nlohmann::json third = game.Open(2);
    ASSERT_EQ(third["moreGames"].size(), 2u);
    EXPECT_EQ(third["moreGames"][0]["picture"], "cached");
    EXPECT_EQ(third["moreGames"][1]["picture"], "downloaded");
    EXPECT_EQ(PictureRequests(), 3);
    // Fetching gamma again must leave the neighbour's file byte for byte as it was.
    EXPECT_EQ(ReadAll(Folder() / "alphaEnglish"), kept);
    EXPECT_EQ(ReadAll(Folder() / "gammaEnglish").substr(1, 3), "PNG");
}

TEST_F(MoreGamesRunner, AnEntryNamedLikeASaveFileIsShownButNothingOutsideTheFolderChanges)
{
    Add("alpha");
    // Add is needed only so that the service holds a real picture at this address. The list it
    // made is replaced below.
    const std::string picture = service.Url() + "/moregames/alpha-en.png";
    // From cache/MoreGames the first name climbs two levels into the game's own folder. With the
    // language added it would become d1English there, a file the test puts in place beforehand.
    const nlohmann::json list = nlohmann::json::array({
        { { "IsActive", true }, { "Ko_ImageUrl", picture }, { "En_ImageUrl", picture }, { "TextureName", "../../d1" },
            { "AosClickUrl", "https://d1.example/" }, { "IosClickUrl", "https://d1.example/" } },
        { { "IsActive", true }, { "Ko_ImageUrl", picture }, { "En_ImageUrl", picture }, { "TextureName", "alpha" },
            { "AosClickUrl", "https://a.example/" }, { "IosClickUrl", "https://a.example/" } },
    });
    ASSERT_TRUE(service.Admin({ "config", "set", "MoreGames", list.dump() }));
    Game game(_folder.Path(), "game", service.Url());
    // Waits until the start has run, so that files written by it are already there when the
    // snapshot is taken.
    game.Dump();
    // Something for "empty the folder" to reach for, beside and above the picture folder.
    std::ofstream(GameFolder() / "cache" / "beside") << "kept";
    std::ofstream(GameFolder() / "d1English") << "kept";
    const auto before = FilesOutsideTheFolder(GameFolder());
    // Proves that the snapshot really covers the files beside the picture folder; otherwise the
    // comparison at the end could pass without looking at them.
    ASSERT_TRUE(before.count("cache/beside"));

    // The first entry is expected to be downloaded both times: a picture that was not kept cannot
    // come from the folder at the next opening.
    for (const char* picture : { "downloaded", "downloaded" }) {
        const nlohmann::json shown = game.Open(2);
        EXPECT_EQ(Names(shown), (std::vector<std::string> { "../../d1", "alpha" }));
        ASSERT_EQ(shown["moreGames"].size(), 2u);
        EXPECT_EQ(shown["moreGames"][0]["picture"], picture);
        EXPECT_FALSE(shown["moreGames"][0]["kept"]);
        EXPECT_TRUE(shown["moreGames"][1]["kept"]);
        game.Close();
    }
    EXPECT_EQ(FilesOutsideTheFolder(GameFolder()), before);
    std::vector<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(Folder()))
        inFolder.push_back(entry.path().filename().string());
    // The directory walk has no fixed order, which does not matter for a single expected name.
    EXPECT_EQ(inFolder, (std::vector<std::string> { "alphaEnglish" }));
}

// The inner block ends the first game while the service still has no entry. Afterwards alpha
// exists, so the load failure in the other cases comes from what stands in the folder's place.
TEST_F(MoreGamesRunner, WithoutTheRemoteListOrAUsableFolderThePopupShowsItsLoadFailureText)
{
    {
        Game game(_folder.Path(), "game", service.Url());
        const nlohmann::json shown = game.Open(0);
        EXPECT_EQ(shown["popup"], "Popup_MoreGames");
        EXPECT_TRUE(ShowsText(shown, kLoadFailure)) << shown["labels"].dump();
        EXPECT_TRUE(shown["moreGames"].empty());
    }
    Add("alpha");
    const fs::path outside = _folder.Path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "precious") << "kept";
    struct Case {
        const char* name;
        // Puts something other than a real folder at the picture folder's path. The lambdas
        // capture nothing, which lets them convert to this plain function pointer.
        void (*make)(const fs::path& folder, const fs::path& outside);
    };
    const Case cases[] = {
        { "link",
            [](const fs::path& folder, const fs::path& outside) { fs::create_directory_symlink(outside, folder); } },
        { "file", [](const fs::path& folder, const fs::path&) { std::ofstream(folder) << "not a folder"; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the parent is created, because the link or the file needs the last part of the path
        // to be free.
        fs::create_directories(Folder(c.name).parent_path());
        c.make(Folder(c.name), outside);
        Game game(_folder.Path(), c.name, service.Url());
        const nlohmann::json shown = game.Open(0);
        EXPECT_TRUE(ShowsText(shown, kLoadFailure)) << shown["labels"].dump();
        EXPECT_TRUE(shown["moreGames"].empty());
        // Had the game emptied the folder through the link, this file would be gone.
        EXPECT_EQ(ReadAll(outside / "precious"), "kept");
        game.Close();
    }
    // Covers all three games: without a usable folder the picture is not even asked for.
    EXPECT_EQ(PictureRequests(), 0);
}

// In this process: the runner never starts a browser, so the test sets the opener itself.
TEST_F(MoreGamesRunner, APressOpensOnlyAWebAddressAndThePlatformsOwn)
{
    const fs::path opened = _folder.Path() / "opened";
    const fs::path opener = _folder.Path() / "opener";
    // Stands in for the browser by adding the address it is given as one line. Appending lets both
    // rounds of the loop below collect in the same file.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    Add("alpha", { "--url-ios", "https://alpha.example/ios" });
    Add("beta");
    nlohmann::json list = nlohmann::json::parse(*service.Admin({ "moregames", "list" }));
    // The second entry gets an address that is not a web address for either platform, so its press
    // must leave no line in any round.
    list[1]["AosClickUrl"] = "javascript:alert(1)";
    list[1]["IosClickUrl"] = "file:///etc/passwd";
    ASSERT_TRUE(service.Admin({ "config", "set", "MoreGames", list.dump() }));
    // The Linux player is expected to take the Android address and the iPhone player the iOS one.
    for (const RuntimePlatform platform : { RuntimePlatform::LinuxPlayer, RuntimePlatform::IPhonePlayer }) {
        // Set only while the harness is constructed, then removed so that it does not reach other
        // tests in this process.
        setenv("TUMBLESHOT_SERVICE_URL", service.Url().c_str(), 1);
        GameHarness game;
        unsetenv("TUMBLESHOT_SERVICE_URL");
        game.WaitForRepliesEachFrame();
        Device::Platform(platform);
        Device::SetURLOpener(opener.string());
        // The list comes with the remote configuration, so the popup is opened only once that has
        // arrived.
        ASSERT_TRUE(game.RunUntil([] { return CloudController::ConfigData().has_value(); }, 600));
        ASSERT_TRUE(game.Click("MoreGames"));
        const auto* popUp = dynamic_cast<const Popup_MoreGames*>(PopUpController_Imp::_instance->MoreGames);
        ASSERT_TRUE(popUp);
        ASSERT_TRUE(game.RunUntil([popUp] { return popUp->_IsLoadSuccess(); }, 600));
        game.RunFrames(60);
        // Both clicks must hit their buttons. That way beta's missing line can only mean that its
        // address was refused, not that the press went astray.
        EXPECT_TRUE(game.Click("MoreGameItem_0000"));
        EXPECT_TRUE(game.Click("MoreGameItem_0001"));
        game.RunFrames(5);
        // Both hold static state that outlives the harness; without the resets the next round
        // would start with this round's platform and configuration.
        CloudController::Reset();
        Device::Reset();
    }
    // The opener is a separate process and may write late, so the file is polled for up to 100 *
    // 20 ms, two seconds, until it has two lines.
    for (int tries = 0; tries < 100 && Count(ReadAll(opened), "\n") < 2; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadAll(opened), "https://alpha.example/\nhttps://alpha.example/ios\n");
}

TEST_F(MoreGamesRunner, APictureOnlyComesOverTheWebAndAFailedOneKeepsTheLoadingPanelUntilClosed)
{
    Add("alpha");
    nlohmann::json list = nlohmann::json::parse(*service.Admin({ "moregames", "list" }));
    // Copies of alpha's entry keep its working picture address. "later" would therefore load if it
    // were tried, and its absence shows that the work stopped at the failure.
    nlohmann::json local = list[0];
    local["TextureName"] = "local";
    local["En_ImageUrl"] = "file:///etc/hostname";
    nlohmann::json later = list[0];
    later["TextureName"] = "later";
    list = nlohmann::json::array({ later, local, list[0] });
    ASSERT_TRUE(service.Admin({ "config", "set", "MoreGames", list.dump() }));
    Game game(_folder.Path(), "game", service.Url());
    // From the last entry: alpha shows, local fails, so later is never made.
    const nlohmann::json shown = game.Open(2);
    ASSERT_EQ(Names(shown), (std::vector<std::string> { "local", "alpha" }));
    EXPECT_EQ(shown["moreGames"][0]["picture"], "missing");
    EXPECT_EQ(shown["moreGames"][1]["picture"], "downloaded");
    const auto& buttons = shown["buttons"];
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "CloseBtn_LoadingPanel"), buttons.end()) << buttons.dump();
    // alpha is third in the list and so has item 0002. While the loading panel is up, that item is
    // not among the buttons.
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "MoreGameItem_0002"), buttons.end()) << buttons.dump();
    EXPECT_FALSE(fs::exists(Folder() / "localEnglish"));
    game.Close("CloseBtn_LoadingPanel");
    EXPECT_TRUE(game.Dump()["popup"].is_null());
}

TEST_F(MoreGamesRunner, AKoreanDeviceUsesTheKoreanPicturesAndFiles)
{
    const std::string ko = Picture("ko", 10);
    const std::string en = Picture("en", 250);
    ASSERT_TRUE(service.Admin({ "moregames", "add", "alpha", ko, en, "--url-android", "https://alpha.example/" }));
    Game game(_folder.Path(), "game", service.Url(), "ko");
    const nlohmann::json shown = game.Open(1);
    EXPECT_EQ(shown["moreGames"][0]["picture"], "downloaded");
    // Both pictures are on offer, so the two counts show that the choice is made before the
    // request and not after loading both.
    EXPECT_EQ(Count(service.Log(), "GET /moregames/alpha-ko.png"), 1);
    EXPECT_EQ(Count(service.Log(), "GET /moregames/alpha-en.png"), 0);
    EXPECT_TRUE(fs::is_regular_file(Folder() / "alphaKorean"));
    EXPECT_FALSE(fs::exists(Folder() / "alphaEnglish"));
}

TEST(MoreGamesSamples, AServiceStartedWithTheSampleFlagShowsTheTwoSamples)
{
    TempFolder folder;
    // A service of its own, because the fixture starts its service without the flag.
    ServiceProcess service(folder.Path(), "", { "--sample-more-games" });
    ASSERT_FALSE(service.Url().empty());
    Game game(folder.Path(), "game", service.Url());
    const nlohmann::json shown = game.Open(2);
    EXPECT_EQ(Names(shown), (std::vector<std::string> { "sample_hills", "sample_bricks" }));
    for (const auto& entry : shown["moreGames"])
        EXPECT_EQ(entry["picture"], "downloaded");
}

TEST_F(MoreGamesRunner, EveryScreenShapeShowsTheWholeListOnScreen)
{
    Add("alpha");
    Add("gamma");
    const std::pair<int, int> screens[] = { { 1080, 1920 }, { 1536, 2048 }, { 1440, 1440 }, { 1920, 1080 } };
    for (const auto& [width, height] : screens) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        // Each shape gets a fresh game whose data folder is named after the size, so no round
        // finds pictures kept by an earlier one.
        Game game(_folder.Path(), size, service.Url(), "ko", { "--screen", size });
        const nlohmann::json shown = game.Open(2);
        for (const char* name : { "MoreGameItem_0000", "MoreGameItem_0001", "MoreGameBtn", "CloseBtn" }) {
            ASSERT_TRUE(shown["buttonRects"].contains(name)) << name << " " << shown["buttonRects"].dump();
            const auto& r = shown["buttonRects"][name];
            // A rect is x, y, width and height in screen pixels. All four edges are checked, so a
            // button that is partly cut off fails.
            EXPECT_GE(r[0].get<double>(), 0) << name;
            EXPECT_GE(r[1].get<double>(), 0) << name;
            EXPECT_LE(r[0].get<double>() + r[2].get<double>(), width) << name;
            EXPECT_LE(r[1].get<double>() + r[3].get<double>(), height) << name;
        }
    }
}

TEST_F(MoreGamesRunner, APictureTheFolderCannotTakeIsStillShownWithTheLoadFailureText)
{
    Add("alpha");
    // A folder where the picture's file should go: the write fails.
    fs::create_directories(Folder() / "alphaEnglish");
    Game game(_folder.Path(), "game", service.Url());
    const nlohmann::json shown = game.Open(1);
    EXPECT_EQ(shown["moreGames"][0]["picture"], "downloaded");
    EXPECT_FALSE(shown["moreGames"][0]["kept"]);
    EXPECT_TRUE(ShowsText(shown, kLoadFailure)) << shown["labels"].dump();
    // The game must not clear the directory away to make room for its file.
    EXPECT_TRUE(fs::is_directory(Folder() / "alphaEnglish"));
}

TEST_F(MoreGamesRunner, ADragOverTheListScrollsItWithinItsLength)
{
    for (const char* name : { "alpha", "beta", "gamma", "delta" })
        Add(name);
    Game game(_folder.Path(), "game", service.Url());
    const nlohmann::json before = game.Open(4);
    ASSERT_TRUE(before["buttonRects"].contains("MoreGameItem_0002")) << before["buttonRects"].dump();
    // Starting height of the third entry. Both steps below measure from here, not from where the
    // previous drag ended.
    const double top = before["buttonRects"]["MoreGameItem_0002"][1];
    struct Step {
        int toY;
        double moved;
    };
    // Up by 300 pixels, then far beyond the end: the list stops where its last entry shows.
    const Step steps[] = { { 1000, 300 }, { 1900, 4 * 388 - 28 - 1010 } };
    // The first drag moves the list 300. The second asks for 1200 more, but the total ends at 1552
    // - 28 - 1010 = 514, so only 214 of it takes effect.
    for (const Step& step : steps) {
        game.Send("touch down 540 700");
        game.Send("frames 2");
        // Goes half way first, to 850 or 1300, so that the drag arrives as two moves with frames
        // between them.
        game.Send("touch move 540 " + std::to_string((700 + step.toY) / 2));
        game.Send("frames 2");
        game.Send("touch move 540 " + std::to_string(step.toY));
        game.Send("frames 2");
        // Lifted where the last move ended, so the release adds no distance.
        game.Send("touch up 540 " + std::to_string(step.toY));
        game.Send("frames 2");
        nlohmann::json after = game.Dump();
        ASSERT_TRUE(after.contains("buttonRects")) << after.dump().substr(0, 500);
        ASSERT_TRUE(after["buttonRects"].contains("MoreGameItem_0002")) << after["buttonRects"].dump();
        EXPECT_NEAR(after["buttonRects"]["MoreGameItem_0002"][1].get<double>() - top, step.moved, 1.5) << step.toY;
        EXPECT_TRUE(after["popup"] == "Popup_MoreGames");
        game.Send("frames 10");
    }
}

TEST_F(MoreGamesRunner, APictureTooLargeInBytesOrPixelsIsRefused)
{
    Add("alpha");
    ReplyServer host;
    // 3000 by 4 pixels is only 48000 bytes before compression, so this picture is large in width
    // alone.
    std::vector<std::uint8_t> wide(3000 * 4 * 4, 90);
    ASSERT_TRUE(PngFile::Write(_folder.Path() / "wide.png", 3000, 4, wide));
    // A valid picture of ordinary size with 2 MiB of filler behind it, so only the byte count is
    // out of bounds.
    host.Set("/huge.png", { 200, ReadAll(_folder.Path() / "alpha.png") + std::string(2 * 1024 * 1024, 'x') });
    host.Set("/wide.png", { 200, ReadAll(_folder.Path() / "wide.png") });
    const nlohmann::json list = nlohmann::json::parse(*service.Admin({ "moregames", "list" }));
    for (const char* name : { "huge", "wide" }) {
        SCOPED_TRACE(name);
        nlohmann::json hostile = list[0];
        hostile["TextureName"] = name;
        hostile["En_ImageUrl"] = host.Url() + "/" + name + ".png";
        // The hostile entry has to come first. Pictures are handled from the last entry and stop
        // at a failure, so with the order reversed alpha would never be shown.
        ASSERT_TRUE(
            service.Admin({ "config", "set", "MoreGames", nlohmann::json::array({ hostile, list[0] }).dump() }));
        Game game(_folder.Path(), name, service.Url());
        const nlohmann::json shown = game.Open(2);
        ASSERT_EQ(Names(shown), (std::vector<std::string> { name, "alpha" }));
        EXPECT_EQ(shown["moreGames"][0]["picture"], "missing");
        EXPECT_EQ(shown["moreGames"][1]["picture"], "downloaded");
        // The one request shows that the picture was refused for what came back, not for its
        // address, and that it was not asked for again.
        EXPECT_EQ(host.RequestsTo(std::string("/") + name + ".png").size(), 1u);
        EXPECT_FALSE(fs::exists(Folder(name) / (std::string(name) + "English")));
    }
}
