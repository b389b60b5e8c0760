/*
 * Checks how named text values are applied to an optional config record that Apply may create or
 * change in place. A table runs Apply with and without an existing record and compares the
 * switches and the number of games afterwards; a second test reads one game entry field by field.
 * The central rule is that a bad value ends the run but keeps what was applied before it.
 */
#include "online/RemoteConfigData.h"

#include <gtest/gtest.h>

namespace {

// Each text field holds a different letter, so a mix-up between two fields is visible.
constexpr const char* kOneGame
    = R"([{"IsActive":true,"Ko_ImageUrl":"k","En_ImageUrl":"e","TextureName":"t","AosClickUrl":"a","IosClickUrl":"i"}])";

} // namespace

TEST(RemoteConfigData, ValuesApplyInOrderAndAFaultStopsTheRest)
{
    struct Case {
        const char* name;
        RemoteConfigData::Values values;
        bool before; // a record with both switches on and one game exists already
        bool present;
        bool revive;
        bool backUp;
        size_t games;
    };
    // In "second switch bad", false is applied to the first switch, "1" is no boolean and stops
    // the run, and the empty list after it is never reached, so one game remains. An empty value
    // is no fault and changes nothing. A faulty games value keeps the old list, and creates no
    // record where there was none.
    const Case cases[] = {
        { "nothing keeps no record", {}, false, false, false, false, 0 },
        { "switches any case", { { "IsReviveFeature", "TRUE" }, { "IsBackUpFeature", "tRuE" } }, false, true, true,
            true, 0 },
        { "False hides backup", { { "IsBackUpFeature", "False" } }, true, true, true, false, 1 },
        { "empty keeps the state", { { "IsBackUpFeature", "" }, { "IsReviveFeature", "" } }, true, true, true, true,
            1 },
        { "games read", { { "MoreGames", kOneGame } }, false, true, false, false, 1 },
        { "not a boolean stops", { { "IsReviveFeature", "yes" }, { "IsBackUpFeature", "false" } }, true, true, true,
            true, 1 },
        { "second switch bad, first stays",
            { { "IsReviveFeature", "false" }, { "IsBackUpFeature", "1" }, { "MoreGames", "[]" } }, true, true, false,
            true, 1 },
        { "games not an array", { { "IsBackUpFeature", "false" }, { "MoreGames", R"({"IsActive":true})" } }, true, true,
            true, false, 1 },
        { "games of the wrong shape", { { "MoreGames", R"([{"IsActive":"yes"}])" } }, true, true, true, true, 1 },
        { "games not JSON", { { "MoreGames", "[" } }, false, false, false, false, 0 },
        { "empty games list", { { "MoreGames", "[]" } }, true, true, true, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RemoteConfigData> data;
        if (c.before) {
            data.emplace();
            data->IsReviveFeature = true;
            data->IsBackUpFeature = true;
            // One default entry is enough to tell a kept list (1) from one replaced by an empty
            // list (0).
            data->MoreGames.resize(1);
        }
        RemoteConfigData::Apply(c.values, data);
        ASSERT_EQ(data.has_value(), c.present);
        if (!data)
            continue;
        EXPECT_EQ(data->IsReviveFeature, c.revive);
        EXPECT_EQ(data->IsBackUpFeature, c.backUp);
        EXPECT_EQ(data->MoreGames.size(), c.games);
    }
}

TEST(RemoteConfigData, AGameEntryKeepsItsFields)
{
    std::optional<RemoteConfigData> data;
    RemoteConfigData::Apply({ { "MoreGames", kOneGame } }, data);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->MoreGames.size(), 1u);
    const RemoteConfigData_MoreGames& game = data->MoreGames[0];
    EXPECT_TRUE(game.IsActive);
    // Joined in this order the letters spell "ketai" only if each value landed in its own field.
    EXPECT_EQ(game.Ko_ImageUrl + game.En_ImageUrl + game.TextureName + game.AosClickUrl + game.IosClickUrl, "ketai");
}
