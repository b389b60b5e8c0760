/*
 * Checks the rules a saved game must meet before it can be resumed, and how such a record survives
 * writing and reading. The tests start from one valid status and change a single thing in it, so
 * that a refusal has one cause. ValidationError returns an empty text for a good status, while
 * FromNrbf returns null and fills in an error for a record it refuses. Further tests cover copying
 * a status into the live one, resetting it, and lists in unusual shapes.
 */
#include "store/GameStatus.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Builds a new status on each call, with one brick and one pickup, so the cases can change item 0
// of either list. The pickup sits in the last cell, column 5 and row 8.
GameStatus ValidStatus()
{
    GameStatus status;
    status._ballCount = 12;
    status._ballPositionX = 2.5f;
    status._ballPositionY = 0.36f;
    status._currentTurn = 30;
    status._currentScore = 29;
    status._brickData_List->push_back(std::make_shared<BrickData>(BrickData { 0, 1, 30 }));
    status._pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { 5, 8 }));
    return status;
}

} // namespace

// These cases sit on the allowed limits: angle 0 to 180, launcher x from -9 to 9 and y up to 18,
// columns 0 to 5 and rows 0 to 8. Tightening a check by one step would make saved games at these
// limits unreadable.
TEST(GameStatus, ValidationAcceptsEveryResumablePosition)
{
    const std::pair<const char*, std::function<void(GameStatus&)>> cases[] = {
        { "as built", [](GameStatus&) {} },
        { "after reset", [](GameStatus& s) { s.Reset(); } },
        { "angle 0", [](GameStatus& s) { s._shootAngle = 0; } },
        { "angle 180", [](GameStatus& s) { s._shootAngle = 180; } },
        { "left edge", [](GameStatus& s) { s._ballPositionX = -9; } },
        { "right edge, top", [](GameStatus& s) { s._ballPositionX = 9, s._ballPositionY = 18; } },
        { "most balls", [](GameStatus& s) { s._ballCount = GameStatus::kMaxBallCount; } },
        { "brick in the bottom row (game over)", [](GameStatus& s) { (*s._brickData_List)[0]->_locationY = 0; } },
        { "brick in the corner cell",
            [](GameStatus& s) {
                *(*s._brickData_List)[0] = { 5, 8, 1 };
            } },
        { "a full field",
            [](GameStatus& s) {
                // Fills the 6 x 9 cells once: i = 0 gives column 0, row 0, and i = 53 gives 53 % 6
                // = 5 and 53 / 6 = 8. So 54 bricks are the most a list may hold.
                s._brickData_List->clear();
                for (int i = 0; i < 54; ++i)
                    s._brickData_List->push_back(std::make_shared<BrickData>(BrickData { i % 6, i / 6, 1000 }));
            } },
    };
    for (const auto& [name, change] : cases) {
        // Adds the case's name to a failure message, since all cases fail on the same line.
        SCOPED_TRACE(name);
        GameStatus status = ValidStatus();
        change(status);
        EXPECT_EQ(status.ValidationError(), "");
    }
}

// The counterpart of the accepted limits: mostly values one step or a little past them, such as x
// = 9.01, column 6, row 9 or durability 0. A refused status must also be refused when it comes
// from a file, not just when it is checked directly.
TEST(GameStatus, ValidationRejectsWhatNoGameProduces)
{
    // NaN needs cases of its own because its comparisons with < and > are false. A check written
    // as "below the minimum or above the maximum" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::pair<const char*, std::function<void(GameStatus&)>> cases[] = {
        { "no balls", [](GameStatus& s) { s._ballCount = 0; } },
        { "negative balls", [](GameStatus& s) { s._ballCount = -5; } },
        { "too many balls", [](GameStatus& s) { s._ballCount = GameStatus::kMaxBallCount + 1; } },
        { "launcher x NaN", [&](GameStatus& s) { s._ballPositionX = nan; } },
        { "launcher x outside", [](GameStatus& s) { s._ballPositionX = 9.01f; } },
        { "launcher y infinite", [&](GameStatus& s) { s._ballPositionY = infinity; } },
        { "launcher y below", [](GameStatus& s) { s._ballPositionY = -0.5f; } },
        { "launcher y above", [](GameStatus& s) { s._ballPositionY = 18.5f; } },
        { "angle NaN", [&](GameStatus& s) { s._shootAngle = nan; } },
        { "angle negative", [](GameStatus& s) { s._shootAngle = -1; } },
        { "angle past 180", [](GameStatus& s) { s._shootAngle = 180.5f; } },
        { "turn negative", [](GameStatus& s) { s._currentTurn = -1; } },
        { "turn huge", [](GameStatus& s) { s._currentTurn = 2147483647; } },
        { "score negative", [](GameStatus& s) { s._currentScore = -1; } },
        { "score huge", [](GameStatus& s) { s._currentScore = GameStatus::kMaxTurn + 1; } },
        { "brick column -1", [](GameStatus& s) { (*s._brickData_List)[0]->_locationX = -1; } },
        { "brick column 6", [](GameStatus& s) { (*s._brickData_List)[0]->_locationX = 6; } },
        { "brick row 9", [](GameStatus& s) { (*s._brickData_List)[0]->_locationY = 9; } },
        { "brick row -1", [](GameStatus& s) { (*s._brickData_List)[0]->_locationY = -1; } },
        { "brick durability 0", [](GameStatus& s) { (*s._brickData_List)[0]->_hp = 0; } },
        { "brick durability past int range", [](GameStatus& s) { (*s._brickData_List)[0]->_hp = 2147483647; } },
        { "pickup column 6", [](GameStatus& s) { (*s._pickUpData_List)[0]->_locationX = 6; } },
        { "pickup row 9", [](GameStatus& s) { (*s._pickUpData_List)[0]->_locationY = 9; } },
        { "55 bricks",
            [](GameStatus& s) {
                // Together with the brick from ValidStatus this makes 55, one more than the field
                // has cells. The single bricks are within their limits, so the count has to be
                // checked separately.
                for (int i = 0; i < 54; ++i)
                    s._brickData_List->push_back(std::make_shared<BrickData>(BrickData { 0, 1, 1 }));
            } },
        { "55 pickups",
            [](GameStatus& s) {
                // The same limit holds for pickups: 1 + 54 = 55.
                for (int i = 0; i < 54; ++i)
                    s._pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { 0, 1 }));
            } },
        { "a null brick", [](GameStatus& s) { s._brickData_List->push_back(nullptr); } },
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        GameStatus status = ValidStatus();
        change(status);
        EXPECT_NE(status.ValidationError(), "");
        // Read from a file, such a status is refused as a whole.
        const auto bytes = NrbfWriter::Write(status.ToNrbf("L"))._bytes;
        // Where the writer gives no bytes for a status, there is no file to read back, and the
        // check above is all that can be tested.
        if (bytes.empty())
            continue;
        // Declared inside the loop, so that a text left by an earlier case cannot satisfy the last
        // check.
        std::string error;
        EXPECT_EQ(GameStatus::FromNrbf(NrbfReader::Read(bytes)._root, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// Follows a status through being copied into the live one and then being reset. After a reset the
// ball count and the score are 1 while the turn is 0, so a fresh status is not all zeros.
TEST(GameStatus, ResetAndUpdateStatus)
{
    GameStatus saved = ValidStatus();
    saved._shootStarted = true;
    saved._shootAngle = 90;
    saved._isGameOver = true;
    GameStatus live;
    // Takes over the values but not _isGameOver, which is true in the source and stays false here.
    // The lists are shared, not copied: both records hold the same pointers afterwards, so a
    // change to a list through one shows in the other.
    live.UpdateStatus(saved);
    EXPECT_EQ(live._ballCount, 12);
    EXPECT_EQ(live._shootAngle, 90);
    EXPECT_TRUE(live._shootStarted);
    EXPECT_EQ(live._currentTurn, 30);
    EXPECT_EQ(live._currentScore, 29);
    EXPECT_FALSE(live._isGameOver);
    EXPECT_EQ(live._brickData_List, saved._brickData_List);
    EXPECT_EQ(live._pickUpData_List, saved._pickUpData_List);

    live.Reset();
    EXPECT_EQ(live._ballCount, 1);
    EXPECT_EQ(live._ballPositionX, 0);
    EXPECT_EQ(live._ballPositionY, 0);
    EXPECT_FALSE(live._shootStarted);
    EXPECT_EQ(live._shootAngle, 0);
    EXPECT_EQ(live._currentTurn, 0);
    EXPECT_EQ(live._currentScore, 1);
    // The shared lists are emptied in place, as a list cleared through either record.
    EXPECT_TRUE(saved._brickData_List->empty());
    EXPECT_TRUE(saved._pickUpData_List->empty());
}

// A .NET list stores an array that may be longer than the number of items in use, plus that
// number. Reading must go by the stored size and must refuse lists whose parts don't fit together.
TEST(GameStatus, ListsWithSpareCapacityAndForeignShapes)
{
    const std::string library = "L";
    const GameStatus status = ValidStatus();
    auto object = status.ToNrbf(library);
    // Goes by position: member 8 of the status is the brick list, and in the list member 0 is the
    // item array and member 1 the size. Reordering the members in ToNrbf breaks these indices. The
    // pointers are shared, so the changes below go straight into the record being written.
    auto list = std::get<std::shared_ptr<NrbfObject>>(object->_members[8]._value);
    auto items = std::get<std::shared_ptr<NrbfArray>>(list->_members[0]._value);
    // Capacity 16 with one item in use.
    items->_items.resize(16, NrbfNull {});
    std::string error;
    auto read = GameStatus::FromNrbf(NrbfReader::Read(NrbfWriter::Write(object)._bytes)._root, error);
    ASSERT_NE(read, nullptr) << error;
    // The 15 null entries after the first lie beyond the stored size of 1. They must be neither
    // read as bricks nor refused as null bricks.
    EXPECT_EQ(read->_brickData_List->size(), 1u);

    // A size beyond the items, a list of another item class and a brick of another class fail.
    list->_members[1]._value = std::int32_t { 17 };
    EXPECT_EQ(GameStatus::FromNrbf(NrbfReader::Read(NrbfWriter::Write(object)._bytes)._root, error), nullptr);
    // Each change is undone before the next one, so that the following refusal has a single cause.
    // Here the size goes back from 17, which was beyond the 16 items, to 1.
    list->_members[1]._value = std::int32_t { 1 };
    list->_className = "System.Collections.Generic.List`1[[PickUpData, L]]";
    EXPECT_EQ(GameStatus::FromNrbf(NrbfReader::Read(NrbfWriter::Write(object)._bytes)._root, error), nullptr);
    list->_className = "System.Collections.Generic.List`1[[BrickData, L]]";
    std::get<std::shared_ptr<NrbfObject>>(items->_items[0])->_className = "Brick";
    EXPECT_EQ(GameStatus::FromNrbf(NrbfReader::Read(NrbfWriter::Write(object)._bytes)._root, error), nullptr);
    std::get<std::shared_ptr<NrbfObject>>(items->_items[0])->_className = "BrickData";
    // Value and declared type change together, so the record agrees with itself and is wrong just
    // for a brick, whose durability must be an integer.
    std::get<std::shared_ptr<NrbfObject>>(items->_items[0])->_members[2]._value = 3.0f;
    std::get<std::shared_ptr<NrbfObject>>(items->_items[0])->_members[2]._type
        = NrbfType::Primitive(NrbfPrimitive::Single);
    EXPECT_EQ(GameStatus::FromNrbf(NrbfReader::Read(NrbfWriter::Write(object)._bytes)._root, error), nullptr);
    // The message has to name the field, so that a log line tells which part of the file was
    // wrong.
    EXPECT_NE(error.find("_hp"), std::string::npos) << error;
}
