/*
 * Checks which sounds SoundController starts, by reading the plays noted by a RecordingAudioDevice
 * instead of listening. The fixture sets up folders and user data, then attaches the device to the
 * engine before the controller is initialized. Frame advances the engine and the device's clock
 * together, while some tests call FixedTick directly to count ticks exactly.
 */
#include "ui/SoundController.h"
#include "online/FN.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/AppFolders.h"
#include "store/UserData.h"

#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The sound controller on its own scene object, heard through a recording output.
struct SoundFixture : ::testing::Test {
    SoundFixture()
    {
        Log::SetEcho(false);
        AppFolders::Initialize(folder.Path());
        FN::Initialize();
        UserData::Initialize();
        engine.audio(&audio);
        auto& sound = engine.SceneRoot().CreateChild("SoundController").AddComponent<SoundController>();
        engine.AddFixedTick(sound);
        SoundController::Initialize();
    }
    ~SoundFixture() override { Log::SetEcho(true); }

    // One frame of 1/60 s at the running time scale, with the output's clock.
    void Frame()
    {
        engine.RunFrame(1.0f / 60);
        audio.Update(1.0f / 60);
    }
    int PlaysOf(std::string_view clip) const
    {
        int n = 0;
        // The comparison is made first and adds 1 or 0.
        for (const auto& p : audio.Plays())
            n += p.clip == clip;
        return n;
    }

    // Members are destroyed in reverse order, so the engine, which was given the address of audio,
    // goes before it.
    TempFolder folder;
    RecordingAudioDevice audio;
    Engine engine { 1.25f };
};

} // namespace

TEST_F(SoundFixture, BrickHitsInOneFixedTickGiveOneKnockAndTwoTicksLaterASecond)
{
    SoundController::Play_Impact_Brick();
    SoundController::Play_Impact_Brick();
    audio.Update(0);
    EXPECT_EQ(PlaysOf("sfx_Impact_02"), 1);
    // The limit counts fixed ticks: one later is still quiet, two later sounds again.
    SoundController::_instance->FixedTick();
    SoundController::Play_Impact_Brick();
    audio.Update(0);
    EXPECT_EQ(PlaysOf("sfx_Impact_02"), 1);
    SoundController::_instance->FixedTick();
    SoundController::Play_Impact_Brick();
    audio.Update(0);
    EXPECT_EQ(PlaysOf("sfx_Impact_02"), 2);
    // The pitch may vary by 5 percent either way, so only its range is checked.
    for (const auto& p : audio.Plays()) {
        EXPECT_FLOAT_EQ(p.volume, 0.6f);
        EXPECT_GE(p.pitch, 0.95f);
        EXPECT_LE(p.pitch, 1.05f);
    }
}

TEST_F(SoundFixture, APickUpGivesTwoTonesATenthOfASecondApartTheSecondHigher)
{
    SoundController::Play_Impact_PickUp();
    // 12 frames are 0.2 s of real time, or 0.25 s of game time at 1.25, enough for the second
    // tone.
    for (int i = 0; i < 12; ++i)
        Frame();
    ASSERT_EQ(PlaysOf("sfx_Impact_03"), 2);
    const auto& first = audio.Plays()[0];
    const auto& second = audio.Plays()[1];
    EXPECT_FLOAT_EQ(first.pitch, 1.25f);
    EXPECT_FLOAT_EQ(second.pitch, 1.75f);
    // 0.1 s of game time at 1.25 is 0.08 s of real time, counted in whole frames.
    EXPECT_NEAR(second.time - first.time, 0.1 / 1.25, 1.0 / 60 + 1e-6);
}

TEST_F(SoundFixture, ElevenSoundsAtOnceGrowThePoolToEleven)
{
    ASSERT_EQ(SoundController::_audioSource_List.size(), 10u);
    // No frame runs between the plays, so none of the ten players has time to finish and the
    // eleventh sound needs a new one.
    for (int i = 0; i < 11; ++i)
        SoundController::Play_Success(1);
    EXPECT_EQ(SoundController::_audioSource_List.size(), 11u);
}

TEST_F(SoundFixture, SoundOffPlaysNothingAtAll)
{
    UserData::_OnSound(false);
    SoundController::SetSoundOn(false);
    SoundController::Play_Success(1);
    SoundController::Play_GameOver();
    SoundController::Play_Impact_Brick();
    SoundController::Play_Impact_PickUp();
    // Runs long enough for the delayed second tone of the pick-up to show up if it had been
    // queued.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_TRUE(audio.Plays().empty());
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0);
    for (const auto& player : SoundController::_audioSource_List)
        EXPECT_FALSE(player->IsPlaying());
}
