#include "scenarios/GameHarness.h"
#include "scenarios/ScenarioSaves.h"

#include "flow/Main.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollider.h"
#include "popups/AlertPopUp.h"
#include "popups/PopUpController_Imp.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using BrickState = GameHarness::BrickState;
using namespace ScenarioSaves;

int ReviveCount() { return PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ReviveCount, 0); }
void SetReviveCount(int count) { PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ReviveCount, count); }
PopUp* Current() { return PopUpController::GetCurrentPopup(); }
PopUp* RevivePopUp() { return PopUpController_Imp::_instance->_revive; }
bool SettledOn(PopUp* popUp) { return Current() == popUp && PopUpController::_thread_Director.Done(); }

// Tough bricks in rows 1 to 6, none in the two middle columns, so that a straight shot up from
// the middle comes back without breaking anything; the next move down puts row 1 on the bottom
// line. After the move, rows 0 to 4 hold kLowBricks; the two bricks of row 5 survive a revive.
constexpr int kLowBricks = 20;

std::shared_ptr<GameStatus> OneTurnFromTheEnd()
{
    std::vector<BrickState> bricks;
    for (int row = 1; row <= 5; ++row)
        for (int column : { 0, 1, 4, 5 })
            bricks.push_back({ column, row, 5000 });
    bricks.push_back({ 0, 6, 5000 });
    bricks.push_back({ 5, 6, 5000 });
    return SavedGame(40, 1, 0, bricks, {});
}

int CountLow(const std::vector<BrickState>& bricks)
{
    return static_cast<int>(
        std::count_if(bricks.begin(), bricks.end(), [](const BrickState& b) { return b.row <= 4; }));
}

// Presses a button as the player can: only while it is shown and takes touches.
void Press(const std::string& name)
{
    GameObject* object = Engine::Instance().SceneRoot().Find(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(object->activeInHierarchy()) << name;
    ASSERT_TRUE(object->GetComponent<UICollider>()->enabled()) << name << " is still animating";
    object->GetComponent<UIButton>()->Click();
}

// One straight volley up, played until the balls are back.
void Volley(GameHarness& game)
{
    ASSERT_TRUE(game.RunUntilAiming());
    game.Shoot(90);
    ASSERT_TRUE(game.RunUntil([&] { return game.State() != "GameState_Moving"; }, 6000));
}

bool UntilReviveIsOffered(GameHarness& game)
{
    return game.RunUntil([] { return SettledOn(RevivePopUp()); }, 600);
}

// With one revive left, the last volley of the position ends the game and the offer opens.
void PlayToTheOffer(GameHarness& game)
{
    SetReviveCount(1);
    Volley(game);
    ASSERT_TRUE(UntilReviveIsOffered(game));
}

} // namespace

TEST(ReviveScenario, AcceptingClearsRowsZeroToFourOneBrickPerFrameAndTheTurnGoesOn)
{
    GameHarness game(Resuming(OneTurnFromTheEnd()));
    ASSERT_NO_FATAL_FAILURE(PlayToTheOffer(game));
    EXPECT_EQ(game.State(), "GameState_Wait");
    EXPECT_FALSE(game.Aiming());
    const int turn = game.Turn();
    const auto before = game.Bricks();
    ASSERT_EQ(CountLow(before), kLowBricks);

    Press("_reviveBtn");
    ASSERT_TRUE(game.RunUntil([&] { return game.Bricks().size() < before.size(); }, 120));
    // Taken only once the revived position is saved: a kill during the clearing keeps the revive.
    EXPECT_EQ(ReviveCount(), 1);
    // From the first break on, exactly one brick per frame, bottom row first.
    std::vector<int> removedRows;
    auto previous = before;
    for (int frame = 0; frame < 2 * kLowBricks; ++frame) {
        const auto now = game.Bricks();
        ASSERT_EQ(previous.size() - now.size(), 1u) << "frame " << frame;
        for (const BrickState& b : previous)
            if (std::find(now.begin(), now.end(), b) == now.end())
                removedRows.push_back(b.row);
        previous = now;
        if (static_cast<int>(removedRows.size()) == kLowBricks)
            break;
        game.RunFrames(1);
    }
    EXPECT_EQ(static_cast<int>(removedRows.size()), kLowBricks);
    EXPECT_TRUE(std::is_sorted(removedRows.begin(), removedRows.end()));

    ASSERT_TRUE(game.RunUntilAiming(60));
    EXPECT_EQ(ReviveCount(), 0);
    EXPECT_EQ(game.Turn(), turn);
    EXPECT_EQ(CountLow(game.Bricks()), 0);
    EXPECT_EQ(game.Bricks().size(), before.size() - kLowBricks);
    EXPECT_TRUE(game.Saved());

    // The next game over of the same game goes straight to the end.
    for (int volley = 0; volley < 10 && game.State() != "GameState_GameOver"; ++volley) {
        Volley(game);
        game.RunUntil([&] { return game.Aiming() || game.State() == "GameState_GameOver"; }, 600);
        ASSERT_NE(Current(), RevivePopUp());
    }
    EXPECT_EQ(game.State(), "GameState_GameOver");
}

TEST(ReviveScenario, DecliningOrLettingTheCountdownRunOutEndsTheGameAndKeepsTheRevive)
{
    for (bool timeOut : { false, true }) {
        SCOPED_TRACE(timeOut ? "countdown" : "close button");
        GameHarness game(Resuming(OneTurnFromTheEnd()));
        ASSERT_NO_FATAL_FAILURE(PlayToTheOffer(game));
        if (!timeOut)
            Press("_closeBtn");
        // 13.75 s of game time at 1.25 is 660 frames.
        ASSERT_TRUE(game.RunUntil([&] { return game.State() == "GameState_GameOver"; }, 800));
        EXPECT_EQ(ReviveCount(), 1);
        EXPECT_EQ(CountLow(game.Bricks()), kLowBricks);
    }
}

TEST(ReviveScenario, AGameContinuedAfterARestartKeepsItsUsedRevive)
{
    // The second run finds the first run's files.
    TempFolder kept;
    {
        GameHarness first(Resuming(OneTurnFromTheEnd()));
        ASSERT_NO_FATAL_FAILURE(PlayToTheOffer(first));
        Press("_reviveBtn");
        ASSERT_TRUE(first.RunUntilAiming(120));
        EXPECT_EQ(ReviveCount(), 0);
        std::filesystem::copy(first.dataDir(), kept.Path(), std::filesystem::copy_options::recursive);
    }
    GameHarness::Options options = Resuming(OneTurnFromTheEnd());
    options.dataDir = kept.Path();
    GameHarness second(options);
    EXPECT_EQ(ReviveCount(), 0);
    Volley(second);
    ASSERT_TRUE(second.RunUntil([&] { return second.State() == "GameState_GameOver"; }, 120));
    EXPECT_EQ(Current(), nullptr);
}

TEST(ReviveScenario, TheOfferWaitsForAPopupThatIsOpenAsTheGameEnds)
{
    GameHarness game(Resuming(OneTurnFromTheEnd()));
    SetReviveCount(1);
    Volley(game);
    // An alert without pause comes up while the field moves down to its end.
    PopUpController::AddAlert(AlertPopUpType::Expired_Ranking, false);
    ASSERT_TRUE(game.RunUntil([] { return SettledOn(PopUpController_Imp::_instance->_alert); }, 60));
    game.RunFrames(120);
    EXPECT_EQ(Current(), static_cast<PopUp*>(PopUpController_Imp::_instance->_alert));
    EXPECT_EQ(game.State(), "GameState_Wait");

    Press("btn_Retry");
    ASSERT_TRUE(UntilReviveIsOffered(game));
    Press("_reviveBtn");
    ASSERT_TRUE(game.RunUntilAiming(120));
    EXPECT_EQ(CountLow(game.Bricks()), 0);
}

TEST(ReviveScenario, AResetWhileTheReviveClearsStopsItWithoutAnAnswer)
{
    GameHarness game(Resuming(OneTurnFromTheEnd()));
    ASSERT_NO_FATAL_FAILURE(PlayToTheOffer(game));
    const std::size_t bricks = game.Bricks().size();
    Press("_reviveBtn");
    ASSERT_TRUE(game.RunUntil([&] { return game.Bricks().size() < bricks; }, 120));

    // Back to the title, as the pause popup's button does at the black point of its fade.
    Main::Set_BackToTitle();
    ASSERT_FALSE(game.Saved());
    game.RunFrames(2 * kLowBricks);
    EXPECT_EQ(game.State(), "GameState_Ready");
    EXPECT_FALSE(game.Aiming());
    EXPECT_FALSE(game.Saved());
    EXPECT_TRUE(game.Bricks().empty());

    // The next game gets its own offer.
    EXPECT_EQ(Current(), nullptr);
}
