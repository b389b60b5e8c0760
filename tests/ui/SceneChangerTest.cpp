/*
 * Checks the black screen fade of SceneChanger frame by frame. FadeRig builds a scene with the
 * changer and its sprite, and Driver passes the engine's frame tick on to FrameStep, so a fade
 * advances only while RunFrame is called. The tests then look at the sprite's alpha, its active
 * state and the end actions.
 */
#include "ui/SceneChanger.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UISprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps the fade from a frame tick, as the main component does.
struct Driver : Component {
    Driver(GameObject& owner, SceneChanger& changer)
        : Component(owner)
        , _changer(changer)
    {
    }
    void FrameTick() override { _changer.FrameStep(); }
    SceneChanger& _changer;
};

struct FadeRig {
    FadeRig()
    {
        GameObject& object = engine.SceneRoot().CreateChild("SceneChanger");
        changer = &object.AddComponent<SceneChanger>();
        sprite = &object.CreateChild("_blackScreen").AddComponent<UISprite>();
        changer->_blackScreen = sprite;
        engine.AddFrameTick(object.AddComponent<Driver>(*changer));
        changer->Initialize();
    }

    // Counts frames until no fade is running; the cap ends the loop if a fade never finishes.
    int FramesUntilDone(int max = 100)
    {
        int frames = 0;
        while (changer->_OnChanging() && frames < max) {
            engine.RunFrame(1.0f / 60);
            ++frames;
        }
        return frames;
    }

    Engine engine { 1.25f };
    SceneChanger* changer = nullptr;
    UISprite* sprite = nullptr;
};

} // namespace

TEST(SceneChanger, StartsOpaqueAndFadesInOverAThirdOfASecondOfRealTimeEvenWhilePaused)
{
    FadeRig rig;
    EXPECT_FLOAT_EQ(rig.sprite->alpha(), 1);
    EXPECT_TRUE(rig.sprite->gameObject().activeSelf());
    // Stops game time, so a fade that used scaled time would never advance and would run into the
    // frame cap.
    Time::timeScale(0);
    int ended = 0;
    rig.changer->FadeIn([&] { ++ended; });
    EXPECT_TRUE(rig.changer->_OnChanging());
    const int frames = rig.FramesUntilDone();
    Time::timeScale(1.25f);
    // A third of a second is 20 frames of 1/60 s; the range of 18 to 20 leaves room for how the
    // first step is counted.
    EXPECT_NEAR(frames, 19, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(rig.sprite->alpha(), 0);
    EXPECT_FALSE(rig.sprite->gameObject().activeSelf());
}

TEST(SceneChanger, FadeOutAndInCallsTheFirstActionAtBlackAndTheSecondAtTheEnd)
{
    FadeRig rig;
    rig.changer->FadeIn(nullptr);
    rig.FramesUntilDone();
    std::vector<std::string> calls;
    // Starts at a value no fade gives, so an action that never ran cannot pass as black.
    float alphaAtBlack = -1;
    rig.changer->FadeOutAndIn(
        [&] {
            calls.push_back("out");
            alphaAtBlack = rig.sprite->alpha();
        },
        [&] { calls.push_back("in"); });
    rig.FramesUntilDone();
    EXPECT_EQ(calls, (std::vector<std::string> { "out", "in" }));
    EXPECT_FLOAT_EQ(alphaAtBlack, 1);
    EXPECT_FALSE(rig.sprite->gameObject().activeSelf());
}

TEST(SceneChanger, AFadeStartedFromAnEndActionRunsAndANewFadeReplacesARunningOne)
{
    FadeRig rig;
    int replacedEnded = 0;
    int chained = 0;
    rig.changer->FadeIn([&] { ++replacedEnded; });
    rig.engine.RunFrame(1.0f / 60);
    // Replaced: its action never runs. The new one's action starts the next fade at once.
    rig.changer->FadeOut([&] { rig.changer->FadeIn([&] { ++chained; }); });
    rig.FramesUntilDone();
    // Picks up the chained fade if the first call stopped between the two; with nothing running it
    // adds no frames.
    rig.FramesUntilDone();
    EXPECT_EQ(replacedEnded, 0);
    EXPECT_EQ(chained, 1);
    EXPECT_FLOAT_EQ(rig.sprite->alpha(), 0);
}
