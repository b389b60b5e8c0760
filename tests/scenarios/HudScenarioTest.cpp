#include "scenarios/GameHarness.h"

#include "flow/InGameController.h"
#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "popups/TextConfigs.h"
#include "ui/GUIController_Imp.h"
#include "ui/MenuButton_Multiple.h"
#include "ui/MenuButton_PowerMode.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

namespace {

const UILabel& Label(const std::string& name)
{
    const GameObject* found = UIRoot::Instance()->gameObject().Find(name);
    if (!found || !found->GetComponent<UILabel>())
        throw std::runtime_error("no UI label " + name);
    return *found->GetComponent<UILabel>();
}

GameHarness::Options WithBest(int best)
{
    GameHarness::Options options;
    options.bestScore = best;
    return options;
}

} // namespace

// The score caption stays where the scene puts it, whatever the numbers; only the score value
// moves, to end where the record value ends.
TEST(Hud, OnlyTheScoreValueFollowsTheRecord)
{
    float captionX = 0;
    for (const int best : { 0, 57, 123456 }) {
        SCOPED_TRACE(best);
        GameHarness game(WithBest(best));
        ASSERT_TRUE(game.Click("_button_Play"));
        ASSERT_TRUE(game.RunUntilAiming());
        const UILabel& record = Label("_label_Record_Value");
        const UILabel& caption = Label("_label_Score_Title");
        const UILabel& value = Label("_label_Score_Value");
        ASSERT_EQ(value.text(), std::to_string(game.Score()));
        if (best == 0)
            captionX = caption.transform().localPosition().x;
        EXPECT_FLOAT_EQ(caption.transform().localPosition().x, captionX);
        EXPECT_FLOAT_EQ(
            value.transform().localPosition().x, record.transform().localPosition().x + record.printedSize().x);
        EXPECT_FLOAT_EQ(value.transform().localPosition().y, caption.transform().localPosition().y);
    }
}

// A best score beyond the turns a game can reach offers the skip start at the last of them, as the
// game would start it, on the title and on the game-over screen.
TEST(Hud, TheSkipCaptionStaysWithinTheGamesTurns)
{
    struct Case {
        int best;
        const char* turn;
    };
    for (const Case c : { Case { 250, "200" }, Case { 2147483600, "100000" }, Case { INT_MAX, "100000" } }) {
        SCOPED_TRACE(c.best);
        GameHarness game(WithBest(c.best));
        const std::string wanted = TextConfigs::Format(TextConfigs::_PlaySkip(), c.turn);
        EXPECT_EQ(Label("_label_PlaySkip").text(), wanted);
        ASSERT_TRUE(game.Click("_button_Play"));
        ASSERT_TRUE(game.RunUntilAiming());
        InGameController::_instance->Callback_BrickDownToLimit();
        ASSERT_TRUE(game.RunUntil(
            [] { return GUIController_Imp::_instance->_currentState == GUIController::State::GAMEOVER; }, 600));
        EXPECT_EQ(Label("_label_RestartSkip").text(), wanted);
    }
}

// A window resized into the 3:4 band stacks the mode buttons as a 3:4 screen started so does, and
// resized out of it puts them back; on the game-over screen the how-to-play button keeps to the
// speed button's spot whatever the shape.
TEST(Hud, AResizedWindowTakesAndLeavesTheThreeByFourLayout)
{
    GameHarness game;
    ASSERT_TRUE(game.Click("_button_Play"));
    ASSERT_TRUE(game.RunUntilAiming());
    GUIController_Imp& gui = *GUIController_Imp::_instance;
    const Vector3 speed = gui._multiple->transform().localPosition();
    const Vector3 power = gui.PowerMode->transform().localPosition();

    Screen::Set(1536, 2048);
    game.RunFrames(2);
    EXPECT_EQ(gui._multiple->transform().localPosition().xy(), (Vector2 { -50, 80 }));
    EXPECT_EQ(gui.PowerMode->transform().localPosition().xy(), (Vector2 { -50, -45 }));

    Screen::Set(1080, 1920);
    game.RunFrames(2);
    EXPECT_EQ(gui._multiple->transform().localPosition(), speed);
    EXPECT_EQ(gui.PowerMode->transform().localPosition(), power);

    InGameController::_instance->Callback_BrickDownToLimit();
    ASSERT_TRUE(game.RunUntil([&] { return gui._currentState == GUIController::State::GAMEOVER; }, 600));
    for (const auto& [w, h] : { std::pair { 1920, 1080 }, std::pair { 1536, 2048 }, std::pair { 1080, 1920 } }) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::Set(w, h);
        game.RunFrames(3);
        const Vector3 help = gui._howToPlay->transform().position();
        const Vector3 spot = gui._multiple->transform().position();
        EXPECT_NEAR(help.x, spot.x, 0.01f);
        EXPECT_NEAR(help.y, spot.y, 0.01f);
    }
}
