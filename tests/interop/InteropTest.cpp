/*
 * Both directions run from one fixed table. A case becomes a line of text for the peer, a set of
 * expectations after a load, and a series of setter calls that write a second folder. The data
 * path in FN, the values in UserData and the log sink are process-wide, so the path is pointed at
 * a case's folder before UserData::Initialize, and one case is finished before the next begins.
 * The captured log must stay empty throughout, and the peer judges our folders only after the loop
 * has written all of them.
 */
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/TempFolder.h"
#include "store/UserData.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

// Our files against .NET's own formatter (mono): the C# peer writes every case, we read them;
// we write every case, the peer reads them and checks every value.
namespace {

// Serves for bricks and pick-ups alike; hp is left out for pick-ups. With sameAs at 0 or above the
// other numbers are ignored, and the index must name an earlier item, because MakeStatus reads it
// from the list it is still filling.
struct Item {
    int x = 0, y = 0, hp = 0;
    int sameAs = -1; // the same record as item `sameAs` of the list
};

// The two capacities describe the C# lists only. They go to the peer through CaseLine and decide
// whether `g` can be compared byte for byte; MakeStatus does not use them.
struct StatusCase {
    int ballCount;
    float x, y;
    bool shoot;
    float angle;
    int turn, score;
    int brickCapacity;
    std::vector<Item> bricks;
    int pickUpCapacity;
    std::vector<Item> pickUps;
};

struct Case {
    std::string name;
    int best;
    // tutorial, sound, rating, contact point, contact point selected, dark mode
    std::array<bool, 6> setting;
    int playCount;
    bool rated, visited;
    NrbfDateTime rate, visit;
    std::optional<StatusCase> status;
};

// The `maximum` case also uses this value plus one tick, so a reader or writer that rounds to a
// coarser unit fails there.
constexpr std::int64_t kMay2024 = 638505628890000000;

// Fills two rows of six. Integer division gives i / 6 * 3 the value 0 for the first six and 3 for
// the rest, so y is 7 and then 4. Brick 7, for example, is x 1, y 4, hp 40 + 91 = 131, while brick
// 5 gets 1000 in place of 105.
std::vector<Item> TwelveBricks()
{
    std::vector<Item> bricks;
    for (int i = 0; i < 12; ++i)
        bricks.push_back({ i % 6, 7 - i / 6 * 3, i == 5 ? 1000 : 40 + i * 13 });
    return bricks;
}

// A name is also the case's folder under both roots and the first word of its line, so it has to
// be unique and usable as a path. The list cases differ on purpose: `spareCapacity` has 3 bricks
// in room for 16 and no pick-ups in room for 4, `sharedRecord` repeats item 0 at the end of both
// lists, and `emptyLists` has a status whose lists hold nothing, which is not the same as having
// no status.
const Case kCases[] = {
    { "first", 0, { false, true, true, true, false, false }, 0, false, false, NrbfDateTime::MinValue(),
        NrbfDateTime::MinValue(), std::nullopt },
    { "maximum", 2147483647, { true, false, false, false, true, true }, 2147483647, true, true,
        NrbfDateTime(kMay2024, NrbfDateTime::Kind::Local), NrbfDateTime(kMay2024 + 1, NrbfDateTime::Kind::Utc),
        std::nullopt },
    { "midVolley", 1234, { true, true, false, false, false, true }, 5, false, true,
        NrbfDateTime(kMay2024, NrbfDateTime::Kind::Unspecified),
        NrbfDateTime(NrbfDateTime::kMaxTicks, NrbfDateTime::Kind::Local),
        StatusCase { 37, -4.25f, 0.35999998f, true, 33.75f, 41, 40, 12, TwelveBricks(), 1, { { 3, 7 } } } },
    { "spareCapacity", 300, { false, false, true, true, true, false }, 1, true, false,
        NrbfDateTime(kMay2024, NrbfDateTime::Kind::Utc), NrbfDateTime::MinValue(),
        StatusCase {
            300, 9.0f, 0.0f, false, 0.0f, 301, 300, 16, { { 0, 1, 300 }, { 2, 2, 299 }, { 5, 8, 301 } }, 4, {} } },
    { "sharedRecord", 7, { false, true, true, false, true, false }, 2, false, false,
        NrbfDateTime(kMay2024, NrbfDateTime::Kind::Local), NrbfDateTime(kMay2024, NrbfDateTime::Kind::Local),
        StatusCase { 3, -9.0f, 18.0f, true, 180.0f, 8, 7, 3, { { 1, 2, 8 }, { 4, 3, 2 }, { 0, 0, 0, 0 } }, 2,
            { { 2, 8 }, { 0, 0, 0, 0 } } } },
    { "emptyLists", 1, { true, true, true, true, true, true }, 0, false, false, NrbfDateTime::MinValue(),
        NrbfDateTime::MinValue(), StatusCase { 1, 0.0f, 0.0f, false, 0.0f, 0, 1, 0, {}, 0, {} } },
};

// Sends a float as the decimal form of its bit pattern, so no rounding or locale can change it on
// the way: 9.0f is 0x41100000 and goes out as 1091567616.
std::string Bits(float value) { return std::to_string(std::bit_cast<std::uint32_t>(value)); }

// Writes capacity, count and then the items, with a repeated record as "=" and its index. The
// bricks of `sharedRecord` give "3 3 1,2,8 4,3,2 =0" and its pick-ups give "2 2 2,8 =0". An empty
// list is still two numbers, "0 0".
std::string Items(int capacity, const std::vector<Item>& items, bool withHp)
{
    std::string text = std::to_string(capacity) + " " + std::to_string(items.size());
    for (const Item& item : items) {
        text += " ";
        if (item.sameAs >= 0)
            text += "=" + std::to_string(item.sameAs);
        else
            text += std::to_string(item.x) + "," + std::to_string(item.y)
                + (withHp ? "," + std::to_string(item.hp) : "");
    }
    return text;
}

// The field order is a contract with the peer, which gets the same line for writing and for
// checking, so a change here needs the same change there. Flags print as 0 or 1, the stream's
// default. The line of `emptyLists` ends in "g 1 0 0 0 0 0 1 bricks 0 0 pickups 0 0".
std::string CaseLine(const Case& c)
{
    std::ostringstream line;
    line << c.name << " d1 " << c.best << " d2";
    for (const bool flag : c.setting)
        line << " " << flag;
    line << " promo " << c.playCount << " " << c.rated << " " << c.visited << " " << c.rate.Ticks() << " "
         << static_cast<int>(c.rate.DateTimeKind()) << " " << c.visit.Ticks() << " "
         << static_cast<int>(c.visit.DateTimeKind()) << " g";
    if (!c.status)
        return line.str() + " none";
    const StatusCase& s = *c.status;
    line << " " << s.ballCount << " " << Bits(s.x) << " " << Bits(s.y) << " " << s.shoot << " " << Bits(s.angle) << " "
         << s.turn << " " << s.score << " bricks " << Items(s.brickCapacity, s.bricks, true) << " pickups "
         << Items(s.pickUpCapacity, s.pickUps, false);
    return line.str();
}

// Builds the object graph that is to be saved. _isGameOver is left at its default, which
// ExpectLoaded expects to be false.
std::shared_ptr<GameStatus> MakeStatus(const StatusCase& s)
{
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = s.ballCount;
    status->_ballPositionX = s.x;
    status->_ballPositionY = s.y;
    status->_shootStarted = s.shoot;
    status->_shootAngle = s.angle;
    status->_currentTurn = s.turn;
    status->_currentScore = s.score;
    // A repeated item pushes the same shared pointer again instead of an equal copy. That identity
    // is what the saved file has to keep, as one record with two references to it.
    for (const Item& item : s.bricks)
        status->_brickData_List->push_back(item.sameAs >= 0
                ? (*status->_brickData_List)[static_cast<std::size_t>(item.sameAs)]
                : std::make_shared<BrickData>(BrickData { item.x, item.y, item.hp }));
    for (const Item& item : s.pickUps)
        status->_pickUpData_List->push_back(item.sameAs >= 0
                ? (*status->_pickUpData_List)[static_cast<std::size_t>(item.sameAs)]
                : std::make_shared<PickUpData>(PickUpData { item.x, item.y }));
    return status;
}

// Compares the loaded UserData with the case. In `midVolley` the contact point is stored as false
// but its selected flag is false too, so the getter must still answer true. A failed ASSERT leaves
// only this function, and the test goes on with the writing half of the case.
void ExpectLoaded(const Case& c)
{
    EXPECT_EQ(UserData::_Score_Best(), c.best);
    EXPECT_EQ(UserData::_IsTutorialCleared(), c.setting[0]);
    EXPECT_EQ(UserData::_OnSound(), c.setting[1]);
    EXPECT_EQ(UserData::_ShowRequesetRating(), c.setting[2]);
    // Shown until the settings were once closed.
    EXPECT_EQ(UserData::_ShowContactPoint(), c.setting[4] ? c.setting[3] : true);
    EXPECT_EQ(UserData::_ShowContactPoint_Selected(), c.setting[4]);
    EXPECT_EQ(UserData::_OnDarkMode(), c.setting[5]);
    EXPECT_EQ(UserData::_PlayCount(), c.playCount);
    EXPECT_EQ(UserData::_IsRated(), c.rated);
    EXPECT_EQ(UserData::_IsFacebookVisited(), c.visited);
    EXPECT_EQ(UserData::_ExpiredTime_RequestRate(), c.rate);
    EXPECT_EQ(UserData::_ExpiredTime_RequestFacebookVisit(), c.visit);
    const auto status = UserData::_GameStatus();
    // Presence has to agree before anything is dereferenced; when both sides have no status there
    // is nothing more to compare.
    ASSERT_EQ(status != nullptr, c.status.has_value());
    if (!status)
        return;
    const StatusCase& s = *c.status;
    EXPECT_EQ(status->_ballCount, s.ballCount);
    // Comparing bits is stricter than comparing floats, which would take 0.0 and -0.0 as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(status->_ballPositionX), std::bit_cast<std::uint32_t>(s.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(status->_ballPositionY), std::bit_cast<std::uint32_t>(s.y));
    EXPECT_EQ(status->_shootStarted, s.shoot);
    EXPECT_EQ(status->_shootAngle, s.angle);
    EXPECT_EQ(status->_currentTurn, s.turn);
    EXPECT_EQ(status->_currentScore, s.score);
    EXPECT_FALSE(status->_isGameOver);
    const auto& bricks = *status->_brickData_List;
    // The loop indexes the expected list with the loaded list's positions, so the sizes must match
    // first.
    ASSERT_EQ(bricks.size(), s.bricks.size());
    for (std::size_t i = 0; i < bricks.size(); ++i) {
        SCOPED_TRACE(i);
        const Item& item = s.bricks[i];
        if (item.sameAs >= 0) {
            // This compares pointers. A loader that made two records with equal values would fail
            // here.
            EXPECT_EQ(bricks[i], bricks[static_cast<std::size_t>(item.sameAs)]);
            continue;
        }
        EXPECT_EQ(
            std::tie(bricks[i]->_locationX, bricks[i]->_locationY, bricks[i]->_hp), std::tie(item.x, item.y, item.hp));
    }
    const auto& pickUps = *status->_pickUpData_List;
    ASSERT_EQ(pickUps.size(), s.pickUps.size());
    for (std::size_t i = 0; i < pickUps.size(); ++i) {
        const Item& item = s.pickUps[i];
        if (item.sameAs >= 0)
            EXPECT_EQ(pickUps[i], pickUps[static_cast<std::size_t>(item.sameAs)]);
        else
            EXPECT_EQ(std::tie(pickUps[i]->_locationX, pickUps[i]->_locationY), std::tie(item.x, item.y));
    }
}

// Nothing is flushed afterwards: the test reads the files at once, so the setters must have stored
// their values by the time they return.
void WriteThroughUserData(const Case& c)
{
    // Loads from the case's still empty folder first, so that the setters start from there and not
    // from the peer's values just loaded.
    UserData::Initialize();
    UserData::_Score_Best(c.best);
    UserData::_IsTutorialCleared(c.setting[0]);
    UserData::_OnSound(c.setting[1]);
    UserData::_ShowRequesetRating(c.setting[2]);
    UserData::_ShowContactPoint(c.setting[3]);
    UserData::_ShowContactPoint_Selected(c.setting[4]);
    UserData::_OnDarkMode(c.setting[5]);
    UserData::_PlayCount(c.playCount);
    UserData::_IsRated(c.rated);
    UserData::_IsFacebookVisited(c.visited);
    UserData::_ExpiredTime_RequestRate(c.rate);
    UserData::_ExpiredTime_RequestFacebookVisit(c.visit);
    // A null status must leave a `g` file as well, since the caller compares `g` for cases without
    // a status too.
    UserData::_GameStatus(c.status ? MakeStatus(*c.status) : nullptr);
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Captures log lines for as long as a test lives. The sink holds `this`, so the destructor has to
// remove it before _lines is destroyed.
class InteropTest : public ::testing::Test {
protected:
    InteropTest()
    {
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level, std::string_view line) { _lines.emplace_back(line); });
    }
    ~InteropTest() override
    {
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    // Runs a command with its output in a log file; the output when it fails.
    std::optional<std::string> Run(const std::string& command)
    {
        // The log is overwritten by the next command, so its text is read at once on failure.
        // Paths are joined into the shell command without quotes and must therefore hold no
        // spaces.
        const auto log = _folder.Path() / "command.log";
        const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
        if (status == 0)
            return std::nullopt;
        return command + "\n" + ReadText(log);
    }

    TempFolder _folder;
    std::vector<std::string> _lines;
};

} // namespace

// The library is compiled before the peer that references it, and the peer writes its files before
// any of them is read.
TEST_F(InteropTest, RecordFilesMatchDotNetBinaryFormatter)
{
    if (std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") != 0)
        FAIL() << "mono and mcs are not installed: run scripts/install-deps (Debian's mono-devel)";

    const std::filesystem::path source = TUMBLESHOT_INTEROP_DIR;
    const std::filesystem::path tmp = _folder.Path();
    // The file name gives the assembly its name, and BinaryFormatter stores that name with the
    // types it writes, so renaming the library would change the bytes compared below.
    const std::string library = (tmp / "Assembly-CSharp.dll").string();
    const std::string peer = (tmp / "Peer.exe").string();
    if (auto failed = Run("mcs -nologo -target:library -out:" + library + " " + (source / "Records.cs").string()))
        FAIL() << *failed;
    if (auto failed = Run("mcs -nologo -r:" + library + " -out:" + peer + " " + (source / "Peer.cs").string()))
        FAIL() << *failed;

    const auto cases = tmp / "cases.txt";
    {
        // The inner scope closes the stream, so the whole list is on disk before mono opens it.
        std::ofstream out(cases);
        for (const Case& c : kCases)
            out << CaseLine(c) << "\n";
    }
    if (auto failed = Run("mono " + peer + " write " + (tmp / "mono").string() + " " + cases.string()))
        FAIL() << *failed;

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        _lines.clear();
        FN::_SaveDataPath_Internal((tmp / "mono" / c.name).string() + "/");
        UserData::Initialize();
        ExpectLoaded(c);
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty vector.
        EXPECT_TRUE(_lines.empty()) << _lines.front();

        const auto ours = tmp / "ours" / c.name;
        std::filesystem::create_directories(ours);
        FN::_SaveDataPath_Internal(ours.string() + "/");
        WriteThroughUserData(c);
        EXPECT_TRUE(_lines.empty()) << _lines.front();
        // Where the C# lists hold no spare capacity, our files are the formatter's, byte for byte.
        const bool exactCapacity = !c.status
            || (static_cast<std::size_t>(c.status->brickCapacity) == c.status->bricks.size()
                && static_cast<std::size_t>(c.status->pickUpCapacity) == c.status->pickUps.size());
        // Only `spareCapacity` skips `g`: a .NET list saves its whole backing array, 16 slots for
        // 3 bricks. Its other three files are still compared, and the peer still checks the values
        // in our `g`.
        for (const char* name : { "d1", "d2", "PromoCondition", "g" }) {
            if (std::string(name) == "g" && !exactCapacity)
                continue;
            SCOPED_TRACE(name);
            const auto theirs = AtomicFile::Read(tmp / "mono" / c.name / name, 1 << 20);
            // Without this, two files that both failed to read would compare as equal.
            ASSERT_TRUE(theirs && !theirs->empty());
            EXPECT_EQ(AtomicFile::Read(ours / name, 1 << 20), theirs);
        }
    }

    if (auto failed = Run("mono " + peer + " check " + (tmp / "ours").string() + " " + cases.string()))
        FAIL() << *failed;
}
