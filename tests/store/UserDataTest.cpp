/*
 * Checks how the player's records are loaded, changed and saved as four files: d1, d2,
 * PromoCondition and g. Setters change the record in memory and save its file; calling Initialize
 * again reads the files anew, which is how the tests play a restart of the game. Several tests
 * damage or block a file first and then check the values in memory, the bytes on disk and the
 * number of log lines. Saves run at once unless a test switches the writer to background mode.
 */
#include "StoreFixture.h"

#include "platform/nrbf/NrbfWriter.h"
#include "platform/storage/FileSizeLimit.h"

#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>

namespace {

// Turns two digits at a time into one byte. The condition i + 1 < size keeps substr on whole
// pairs, so a single digit left at the end is dropped; text that does not start with a hex digit
// makes stoi throw.
std::vector<std::byte> Hex(const std::string& hex)
{
    std::vector<std::byte> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::byte>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// This string and the header below go into the longer constants that follow. Objects in one source
// file are initialized from top to bottom, so these two must stay above their users.
const std::string kLibraryHex
    = "0c0200000046417373656d626c792d4353686172702c2056657273696f6e3d302e302e302e302c2043756c747572653d6e65"
      "757472616c2c205075626c69634b6579546f6b656e3d6e756c6c";
const std::string kHeaderHex = "0001000000ffffffff0100000000000000";

// Written by .NET's formatter (mono) for a best score of 2147483647.
const std::string kProgressHex = kHeaderHex + kLibraryHex
    + "0501000000115361766544617461"
      "5f50726f677265737301000000"
      "0b5f73636f72655f42657374000802000000ffffff7f0b";
// ... and for no saved game.
const std::string kNoGameHex = kHeaderHex + kLibraryHex
    + "050100000013536176654461"
      "74615f47616d6553746174757301000000075f737461747573040a47616d65537461747573020000"
      "00020000000a0b";

// Builds a new object with the same values on each call, so a test can save one and compare the
// loaded result with another. The fractions such as 0.35999998 show whether a float comes back
// exactly.
std::shared_ptr<GameStatus> MidVolleyStatus()
{
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = 37;
    status->_ballPositionX = -4.25f;
    status->_ballPositionY = 0.35999998f;
    status->_shootStarted = true;
    status->_shootAngle = 33.75f;
    status->_currentTurn = 41;
    status->_currentScore = 40;
    // Gives 12 bricks in rows 1 and 2 with differing durability. For example, i = 8 lands in
    // column 2, row 2 with 1 + 56 = 57, and i = 0 gets 1000.
    for (int i = 0; i < 12; ++i)
        status->_brickData_List->push_back(
            std::make_shared<BrickData>(BrickData { i % 6, 1 + i / 6, i == 0 ? 1000 : 1 + i * 7 }));
    status->_pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { 3, 7 }));
    return status;
}

// Compares by value, since a loaded status has list and brick objects of its own. Floats are
// compared exactly on purpose, because saving must not round them. _isGameOver is not compared.
void ExpectSameStatus(const GameStatus& a, const GameStatus& b)
{
    EXPECT_EQ(a._ballCount, b._ballCount);
    EXPECT_EQ(a._ballPositionX, b._ballPositionX);
    EXPECT_EQ(a._ballPositionY, b._ballPositionY);
    EXPECT_EQ(a._shootStarted, b._shootStarted);
    EXPECT_EQ(a._shootAngle, b._shootAngle);
    EXPECT_EQ(a._currentTurn, b._currentTurn);
    EXPECT_EQ(a._currentScore, b._currentScore);
    // A difference in size ends the function here, before the loop could index past the shorter
    // list.
    ASSERT_EQ(a._brickData_List->size(), b._brickData_List->size());
    for (std::size_t i = 0; i < a._brickData_List->size(); ++i) {
        const BrickData& x = *(*a._brickData_List)[i];
        const BrickData& y = *(*b._brickData_List)[i];
        EXPECT_EQ(std::tie(x._locationX, x._locationY, x._hp), std::tie(y._locationX, y._locationY, y._hp)) << i;
    }
    ASSERT_EQ(a._pickUpData_List->size(), b._pickUpData_List->size());
    for (std::size_t i = 0; i < a._pickUpData_List->size(); ++i) {
        const PickUpData& x = *(*a._pickUpData_List)[i];
        const PickUpData& y = *(*b._pickUpData_List)[i];
        EXPECT_EQ(std::tie(x._locationX, x._locationY), std::tie(y._locationX, y._locationY)) << i;
    }
}

class UserDataTest : public StoreFixture { };

} // namespace

// With an empty folder the records get their starting values. Missing files are a normal first
// start, so nothing is logged, and loading alone must not create a file.
TEST_F(UserDataTest, FirstStartGivesNewRecords)
{
    UserData::Initialize();
    EXPECT_EQ(UserData::_Score_Best(), 0);
    EXPECT_TRUE(UserData::_OnSound());
    EXPECT_FALSE(UserData::_OnDarkMode());
    EXPECT_TRUE(UserData::_ShowContactPoint());
    EXPECT_TRUE(UserData::_ShowContactPoint_Selected());
    EXPECT_TRUE(UserData::_ShowRequesetRating());
    EXPECT_FALSE(UserData::_IsTutorialCleared());
    EXPECT_EQ(UserData::_PlayCount(), 0);
    EXPECT_FALSE(UserData::_IsRated());
    EXPECT_FALSE(UserData::_IsFacebookVisited());
    EXPECT_EQ(UserData::_ExpiredTime_RequestRate().DateTimeKind(), NrbfDateTime::Kind::Local);
    EXPECT_EQ(UserData::_GameStatus(), nullptr);
    EXPECT_TRUE(_lines.empty());
    EXPECT_TRUE(std::filesystem::is_empty(_folder.Path()));
}

// Sets the fields of all four records and expects the files to exist right away, without a
// separate call to save.
TEST_F(UserDataTest, EverySetterWritesItsFileAtOnce)
{
    UserData::Initialize();
    const NrbfDateTime rate(638505628890000000, NrbfDateTime::Kind::Utc);
    const NrbfDateTime visit = NrbfDateTime::MinValue();
    UserData::_Score_Best(2147483647);
    EXPECT_TRUE(std::filesystem::exists(File("d1")));
    UserData::_IsTutorialCleared(true);
    UserData::_OnSound(false);
    UserData::_ShowRequesetRating(false);
    UserData::_ShowContactPoint(false);
    // Selected has to be true for the hidden contact point to survive the reload. With false,
    // loading would show the point again.
    UserData::_ShowContactPoint_Selected(true);
    UserData::_OnDarkMode(true);
    EXPECT_TRUE(std::filesystem::exists(File("d2")));
    UserData::_PlayCount(12);
    UserData::_IsRated(true);
    UserData::_IsFacebookVisited(true);
    UserData::_ExpiredTime_RequestRate(rate);
    UserData::_ExpiredTime_RequestFacebookVisit(visit);
    EXPECT_TRUE(std::filesystem::exists(File("PromoCondition")));
    UserData::_GameStatus(MidVolleyStatus());
    EXPECT_TRUE(std::filesystem::exists(File("g")));

    // Reading the records again makes the checks below speak about the files and not about values
    // still in memory.
    UserData::Initialize();
    EXPECT_EQ(UserData::_Score_Best(), 2147483647);
    EXPECT_TRUE(UserData::_IsTutorialCleared());
    EXPECT_FALSE(UserData::_OnSound());
    EXPECT_FALSE(UserData::_ShowRequesetRating());
    EXPECT_FALSE(UserData::_ShowContactPoint());
    EXPECT_TRUE(UserData::_ShowContactPoint_Selected());
    EXPECT_TRUE(UserData::_OnDarkMode());
    EXPECT_EQ(UserData::_PlayCount(), 12);
    EXPECT_TRUE(UserData::_IsRated());
    EXPECT_TRUE(UserData::_IsFacebookVisited());
    EXPECT_EQ(UserData::_ExpiredTime_RequestRate(), rate);
    EXPECT_EQ(UserData::_ExpiredTime_RequestFacebookVisit(), visit);
    ASSERT_NE(UserData::_GameStatus(), nullptr);
    ExpectSameStatus(*UserData::_GameStatus(), *MidVolleyStatus());
    EXPECT_TRUE(_lines.empty());
    for (const char* name : { "d1", "d2", "PromoCondition", "g" }) {
        struct stat info { };
        ASSERT_EQ(::stat(File(name).c_str(), &info), 0);
        // Only the owner may read and write a save file. The mask leaves the permission bits and
        // drops the file type.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

// Loading gives shown || !selected: as long as Selected is false, the contact point is shown
// whatever was stored. For example, selected = false with shown = false loads as shown, while
// selected = true with shown = false stays hidden. Selected itself is loaded unchanged.
TEST_F(UserDataTest, ContactPointIsShownUntilTheSettingsWereOnceClosed)
{
    struct Case {
        bool selected;
        bool shown;
        bool loadedShown;
    };
    const Case cases[]
        = { { false, false, true }, { false, true, true }, { true, false, false }, { true, true, true } };
    UserData::Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.shown));
        SaveData_Setting setting;
        setting._showContactPoint_Selected = c.selected;
        setting._showContactPoint = c.shown;
        // Saves a whole setting record directly, so both flags reach the file together and not
        // through two setters.
        UserData::Save(setting);
        UserData::Initialize();
        EXPECT_EQ(UserData::_ShowContactPoint(), c.loadedShown);
        EXPECT_EQ(UserData::_ShowContactPoint_Selected(), c.selected);
    }
}

// Puts the same kind of damage into all four files and expects new records with one log line for
// each file. One bad file must not stop the others from loading. A damaged file is no dead end
// either: the next save replaces it, and the load after that logs nothing.
TEST_F(UserDataTest, DamagedFilesGiveNewRecordsWithOneLogLineEach)
{
    UserData::Initialize();
    UserData::_Score_Best(77);
    // Taken from a real save, so that the cut record and the record in the wrong file are well
    // formed up to the one thing being tested.
    const std::vector<std::byte> validProgress = ReadFile("d1");
    const std::vector<std::byte> garbage = Hex("0123456789abcdef");
    const std::vector<std::byte> cut(validProgress.begin(), validProgress.begin() + 60);
    const std::vector<std::byte> hugeLength = Hex(kHeaderHex + "0c02000000ffffffff07");

    struct Case {
        const char* name;
        std::vector<std::byte> d1, d2, promo, g;
    };
    const Case cases[] = {
        { "garbage", garbage, garbage, garbage, garbage },
        { "cut short", cut, cut, cut, cut },
        { "empty", {}, {}, {}, {} },
        { "a declared length past the end", hugeLength, hugeLength, hugeLength, hugeLength },
        // A readable record of another class in each file.
        { "another record", Hex(kNoGameHex), validProgress, validProgress, validProgress },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("d1", c.d1);
        WriteFile("d2", c.d2);
        WriteFile("PromoCondition", c.promo);
        WriteFile("g", c.g);
        // Cleared right before loading, so the count of four covers this load alone. The files
        // were damaged after the previous case had left good ones.
        _lines.clear();
        UserData::Initialize();
        EXPECT_EQ(_lines.size(), 4u);
        EXPECT_EQ(UserData::_Score_Best(), 0);
        EXPECT_TRUE(UserData::_OnSound());
        EXPECT_TRUE(UserData::_ShowContactPoint());
        EXPECT_TRUE(UserData::_ShowContactPoint_Selected());
        EXPECT_EQ(UserData::_PlayCount(), 0);
        EXPECT_EQ(UserData::_GameStatus(), nullptr);

        // The next save of each record replaces its damaged file.
        UserData::_Score_Best(5);
        UserData::_OnDarkMode(true);
        UserData::_PlayCount(3);
        UserData::_GameStatus(MidVolleyStatus());
        _lines.clear();
        UserData::Initialize();
        EXPECT_TRUE(_lines.empty());
        EXPECT_EQ(UserData::_Score_Best(), 5);
        EXPECT_TRUE(UserData::_OnDarkMode());
        EXPECT_EQ(UserData::_PlayCount(), 3);
        // A good file in each place proves that the damaged content is gone, not just skipped.
        EXPECT_NE(UserData::_GameStatus(), nullptr);
    }
}

// The file itself is readable, but a brick in row 9 lies outside rows 0 to 8. The saved game is
// dropped as a whole instead of being resumed without that brick.
TEST_F(UserDataTest, ImplausibleSavedGameIsDroppedWithOneLogLine)
{
    UserData::Initialize();
    auto status = MidVolleyStatus();
    (*status->_brickData_List)[3]->_locationY = 9;
    // Written past the store's own checks, as a tampered file would be.
    SaveData_GameStatus record;
    record._status = status;
    WriteFile("g", NrbfWriter::Write(record.ToNrbf(NrbfWriter::RecordLibrary()))._bytes);
    UserData::_Score_Best(10);
    _lines.clear();
    UserData::Initialize();
    EXPECT_EQ(UserData::_GameStatus(), nullptr);
    ASSERT_EQ(_lines.size(), 1u);
    // The line has to contain the path of the file, which ends in /g, so that a log tells which
    // record was dropped.
    EXPECT_NE(_lines[0].find("/g: "), std::string::npos) << _lines[0];
    // The best score lives in another file and must not be lost with the saved game.
    EXPECT_EQ(UserData::_Score_Best(), 10);
}

// Setting null writes a record that says "no game" and does not delete the file. The bytes are the
// ones .NET writes for that, and loading them is not an error, so nothing is logged.
TEST_F(UserDataTest, ClearingTheSavedGameRewritesTheFile)
{
    UserData::Initialize();
    UserData::_GameStatus(MidVolleyStatus());
    UserData::_GameStatus(nullptr);
    EXPECT_EQ(ReadFile("g"), Hex(kNoGameHex));
    UserData::Initialize();
    EXPECT_EQ(UserData::_GameStatus(), nullptr);
    EXPECT_TRUE(_lines.empty());
}

// Tests both directions with the same bytes: a save must produce exactly what .NET writes, and a
// file holding those bytes must load. Existing saves depend on the second half.
TEST_F(UserDataTest, FilesMatchWhatDotNetWrites)
{
    UserData::Initialize();
    UserData::_Score_Best(2147483647);
    EXPECT_EQ(ReadFile("d1"), Hex(kProgressHex));
    WriteFile("d1", Hex(kProgressHex));
    UserData::Initialize();
    EXPECT_EQ(UserData::_Score_Best(), 2147483647);
}

// A save that fails must leave the old file whole and must not take the new value away from the
// running game. The price shows at the next start: 200 was in memory only, so loading returns to
// 100.
TEST_F(UserDataTest, FailedSaveKeepsTheOldFileAndTheNewValue)
{
    UserData::Initialize();
    UserData::_Score_Best(100);
    const std::vector<std::byte> before = ReadFile("d1");
    _lines.clear();
    {
        // The limit of 8 bytes is too small for the record, so the save fails while this object
        // lives. The inner block ends the limit before the later steps.
        FileSizeLimit full(8);
        UserData::_Score_Best(200);
    }
    EXPECT_EQ(_lines.size(), 1u);
    EXPECT_EQ(UserData::_Score_Best(), 200);
    EXPECT_EQ(ReadFile("d1"), before);
    UserData::Initialize();
    EXPECT_EQ(UserData::_Score_Best(), 100);
}

// The store keeps the caller's pointer and makes no copy for itself, so a later change by the
// caller is a change to the stored game.
TEST_F(UserDataTest, SavedGameKeepsTheCallersObject)
{
    UserData::Initialize();
    auto status = MidVolleyStatus();
    UserData::_GameStatus(status);
    EXPECT_EQ(UserData::_GameStatus(), status);
    // The same brick record twice in a list is read back as one record.
    status->_brickData_List->push_back((*status->_brickData_List)[0]);
    UserData::_GameStatus(status);
    UserData::Initialize();
    const auto& bricks = *UserData::_GameStatus()->_brickData_List;
    ASSERT_EQ(bricks.size(), 13u);
    // Entry 12 was added as the same object as entry 0, and reading must give one shared object
    // again. Otherwise a hit on one entry would no longer show in the other. Entry 1 checks that
    // separate bricks stay separate.
    EXPECT_EQ(bricks[12], bricks[0]);
    EXPECT_NE(bricks[1], bricks[0]);
}

// In background mode the bytes are made after the setter has returned, while the game already
// changes the same status. The setter must therefore hand over a copy that goes down to the lists
// and the single bricks. The cases change one depth after another, from plain values to the list
// pointers.
TEST_F(UserDataTest, ASaveWritesTheRecordAsItWasWhenSaved)
{
    UserData::Initialize();
    struct Case {
        const char* name;
        std::function<void(GameStatus&)> change;
    };
    const Case cases[] = {
        { "its values", [](GameStatus& s) { s._ballCount = 99, s._currentTurn = 42, s._shootStarted = false; } },
        { "a brick and a pickup in place",
            [](GameStatus& s) { (*s._brickData_List)[3]->_hp = 5, (*s._pickUpData_List)[0]->_locationX = 0; } },
        { "the lists' items", [](GameStatus& s) { s._brickData_List->pop_back(), s._pickUpData_List->clear(); } },
        { "the lists themselves",
            [](GameStatus& s) {
                // One list is replaced and the other set to null, so a copy that merely reached
                // through the live status for its lists would fail here.
                s._brickData_List = std::make_shared<BrickDataList>(), s._pickUpData_List = nullptr;
            } },
    };
    SaveWriter& writer = SaveWriter::Instance();
    writer.SetMode(SaveWriter::Mode::Background);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new status for each case, because the change alters it.
        auto status = MidVolleyStatus();
        // The same brick twice is one object in the file, in the copy too.
        status->_brickData_List->push_back((*status->_brickData_List)[3]);
        SaveData_GameStatus record;
        record._status = status;
        // Made before the save and before the change, from the same status, so it shows the record
        // as it was when saved.
        const std::vector<std::byte> expected = NrbfWriter::Write(record.ToNrbf(NrbfWriter::RecordLibrary()))._bytes;
        // The writer makes the bytes only once the game has changed the record.
        std::promise<void> changed;
        // The seam holds the writer back until the promise is set. The future is shared because a
        // plain one can only be moved, which would make the lambda impossible to copy. It must be
        // installed before the setter starts the save.
        writer.SetWriteSeam([gate = changed.get_future().share()](const std::filesystem::path&) { gate.wait(); });
        UserData::_GameStatus(status);
        c.change(*status);
        // Has to come before Drain: the writer waits for this promise and Drain waits for the
        // writer, so the other order would never end.
        changed.set_value();
        writer.Drain();
        EXPECT_EQ(ReadFile("g"), expected);
    }
    EXPECT_TRUE(_lines.empty());
}

// A time of -1 ticks can be held in memory but not written. Three setters in a row then fail to
// save the same record, and this gives one log line instead of three. The file keeps its last good
// content while the new values stay in memory.
TEST_F(UserDataTest, ARecordThatCannotBeMadeIntoBytesIsLoggedOnceWithItsTag)
{
    UserData::Initialize();
    UserData::_PlayCount(3);
    const std::vector<std::byte> saved = ReadFile("PromoCondition");
    const NrbfDateTime rate = UserData::_ExpiredTime_RequestRate();
    const NrbfDateTime outOfRange(-1, NrbfDateTime::Kind::Local);
    SaveWriter& writer = SaveWriter::Instance();
    // Both modes must log and recover alike, though in the background the failure happens after
    // the setter has returned.
    for (const SaveWriter::Mode mode : { SaveWriter::Mode::Immediate, SaveWriter::Mode::Background }) {
        SCOPED_TRACE(mode == SaveWriter::Mode::Immediate ? "immediate" : "background");
        writer.SetMode(mode);
        _lines.clear();
        UserData::_ExpiredTime_RequestRate(outOfRange);
        UserData::_PlayCount(4);
        UserData::_IsRated(true);
        // Waits for pending saves; until then the number of lines and the file content are not
        // settled.
        writer.Drain();
        ASSERT_EQ(_lines.size(), 1u);
        EXPECT_NE(_lines[0].find("SaveWriter.Save() / PromoCondition ("), std::string::npos) << _lines[0];
        EXPECT_NE(_lines[0].find("out of range"), std::string::npos) << _lines[0];
        EXPECT_EQ(ReadFile("PromoCondition"), saved);
        EXPECT_TRUE(UserData::_IsRated());
        // Restoring the time makes the record writable again, and the first save that works logs
        // the second line. The other two setters bring back the starting values, so the file must
        // match the saved bytes and the next mode starts from the same state.
        UserData::_ExpiredTime_RequestRate(rate);
        UserData::_IsRated(false);
        UserData::_PlayCount(3);
        writer.Drain();
        ASSERT_EQ(_lines.size(), 2u);
        EXPECT_NE(_lines[1].find("PromoCondition is saved again"), std::string::npos) << _lines[1];
        EXPECT_EQ(ReadFile("PromoCondition"), saved);
    }
}

// When d1 is something other than a regular file, the game starts with a new record and leaves the
// thing in place. Saving is off for that record, and just the load logs it; the later setter adds
// no line.
TEST_F(UserDataTest, ARecordThatCannotBeReadIsNeverOverwritten)
{
    UserData::Initialize();
    UserData::_Score_Best(50);
    const std::vector<std::byte> best50 = ReadFile("d1");
    const auto outside = _folder.Path() / "outside";
    std::filesystem::create_directory(outside);
    // Stands for a file beyond the save folder. The link points at a perfectly readable record, so
    // a score of 0 after loading shows that the link was not followed.
    ASSERT_TRUE(AtomicFile::Write(outside / "d1", best50));
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> plants[] = {
        { "a link to the record", [&](const auto& p) { std::filesystem::create_symlink(outside / "d1", p); } },
        { "a pipe", [](const auto& p) { ::mkfifo(p.c_str(), 0600); } },
        { "a folder", [](const auto& p) { std::filesystem::create_directory(p); } },
    };
    for (const auto& [name, plant] : plants) {
        SCOPED_TRACE(name);
        // Removes the link itself and not its target, so the outside record survives for the later
        // checks.
        std::filesystem::remove_all(File("d1"));
        plant(File("d1"));
        _lines.clear();
        UserData::Initialize();
        ASSERT_EQ(_lines.size(), 1u);
        EXPECT_NE(_lines[0].find("not saved"), std::string::npos) << _lines[0];
        EXPECT_EQ(UserData::_Score_Best(), 0);
        // The game plays on with the new record in memory; the file stays as it was.
        UserData::_Score_Best(6);
        EXPECT_EQ(UserData::_Score_Best(), 6);
        EXPECT_EQ(_lines.size(), 1u);
        // Uses symlink_status because status would follow the link and report the regular file
        // behind it.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File("d1"))));
        EXPECT_EQ(AtomicFile::Read(outside / "d1", 1 << 20), best50);
    }
}

// A damaged file is set aside as g.bad while loading, before a save can overwrite it. There is one
// such copy: the second round replaces the bytes of the first. Saving a new game afterwards leaves
// the copy alone.
TEST_F(UserDataTest, ADamagedRecordIsKeptAsBadBeforeItIsReplaced)
{
    UserData::Initialize();
    const std::vector<std::byte> first = Hex("0123456789abcdef");
    const std::vector<std::byte> second = Hex("fedcba9876543210");
    for (const auto& damaged : { first, second }) {
        WriteFile("g", damaged);
        _lines.clear();
        UserData::Initialize();
        ASSERT_EQ(_lines.size(), 1u);
        EXPECT_NE(_lines[0].find("g.bad"), std::string::npos) << _lines[0];
        EXPECT_EQ(ReadFile("g.bad"), damaged); // the last damaged one
        UserData::_GameStatus(MidVolleyStatus());
        EXPECT_EQ(ReadFile("g.bad"), damaged);
        UserData::Initialize();
        ASSERT_NE(UserData::_GameStatus(), nullptr);
    }
    // When it cannot be set aside, the damaged file is not replaced either.
    WriteFile("d1", first);
    std::filesystem::create_directory(File("d1.bad"));
    // With something inside, the folder cannot simply be removed or replaced, so setting d1 aside
    // must fail. The temporary stream closes at the end of the statement.
    std::ofstream(File("d1.bad") / "inside") << "x";
    _lines.clear();
    UserData::Initialize();
    UserData::_Score_Best(9);
    // The score of 9 does not reach the disk, because writing it would destroy the one copy of the
    // damaged data. The single log line covers both the load and the setter after it.
    EXPECT_EQ(ReadFile("d1"), first);
    EXPECT_EQ(_lines.size(), 1u);
}
