/*
 * Checks player timing, settings and pausing against RecordingAudioDevice, which notes each start
 * of a sound in Plays(). Time moves only through the seconds handed to Update, so the tests choose
 * exact moments instead of waiting. A player is created by the device, given its settings and
 * started; the tests then read either the records or the player's own state. The log sink is
 * shared by the whole process, so the test that replaces it puts it back.
 */
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A silent clip of a given length: the recorder only cares about names and lengths.
std::shared_ptr<AudioClip> Clip(std::string name, float seconds)
{
    // The rate of 1000 makes one sample a millisecond: 0.2 s gives 200 zero samples, and the
    // clip's length follows from that count.
    return std::make_shared<AudioClip>(
        std::move(name), 1000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)));
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }

    RecordingAudioDevice _device;
};

} // namespace

TEST_F(Recorder, RecordsEveryStartWithItsSettingsAndTime)
{
    const auto knock = ClipSynth::BrickKnock();
    const auto pop = ClipSynth::PickupPop();
    const auto first = _device.CreatePlayer();
    const auto second = _device.CreatePlayer();
    first->Volume(0.6f);
    first->Pitch(1.02f);
    first->Play(knock);
    _device.Update(0.1f);
    second->Pitch(1.75f);
    second->Play(pop);
    // Muting the device must not hide a start: the third play is still recorded, with master
    // volume 0, while the second keeps the 1 that held when it began.
    _device.MasterVolume(0.0f);
    first->Play(knock);

    const std::vector<AudioPlayRecord>& plays = _device.Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, ClipSynth::kBrickKnockName);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.02f);
    EXPECT_DOUBLE_EQ(plays[0].time, 0.0);
    EXPECT_EQ(plays[1].clip, ClipSynth::kPickupPopName);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.75f);
    // The clock sums float steps, and 0.1f is not exactly 0.1, hence the tolerance.
    EXPECT_NEAR(plays[1].time, 0.1, 1e-6);
    EXPECT_FLOAT_EQ(plays[1].masterVolume, 1.0f);
    EXPECT_FLOAT_EQ(plays[2].masterVolume, 0.0f);

    _device.ClearPlays();
    EXPECT_TRUE(_device.Plays().empty());
}

TEST_F(Recorder, DelayedPlayIsRecordedWhenItStartsAndNotIfStoppedBefore)
{
    const auto clip = Clip("late", 0.2f);
    const auto player = _device.CreatePlayer();
    player->PlayDelayed(clip, 0.25f);
    // Two frames reach 0.2 s, short of the 0.25 s delay. The third reaches 0.3 s, and the record
    // carries that frame's time rather than the 0.25 s asked for.
    for (int frame = 0; frame < 2; ++frame)
        _device.Update(0.1f);
    EXPECT_TRUE(_device.Plays().empty());
    EXPECT_TRUE(player->IsPlaying());
    _device.Update(0.1f);
    ASSERT_EQ(_device.Plays().size(), 1u);
    EXPECT_NEAR(_device.Plays()[0].time, 0.3, 1e-6);

    player->PlayDelayed(clip, 0.5f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    // One second is well past the 0.5 s delay, so a start that survived Stop would show up as a
    // second record.
    _device.Update(1.0f);
    EXPECT_EQ(_device.Plays().size(), 1u);
}

TEST_F(Recorder, SilentPlayersStillLastAsLongAsTheirSound)
{
    struct LengthCase {
        float length;
        float pitch;
        float stillPlayingAt;
        float doneAt;
    };
    // A sound lasts its length divided by its pitch, and the two times bracket that end: 0.5 / 2 =
    // 0.25 s lies between 0.2 and 0.3, and 0.1 / 0.5 = 0.2 s between 0.15 and 0.25.
    const LengthCase kLengths[]
        = { { 0.5f, 1.0f, 0.45f, 0.55f }, { 0.5f, 2.0f, 0.2f, 0.3f }, { 0.1f, 0.5f, 0.15f, 0.25f } };
    const auto player = _device.CreatePlayer();
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(c.pitch);
        player->Pitch(c.pitch);
        player->Play(Clip("timed", c.length));
        _device.Update(c.stillPlayingAt);
        EXPECT_TRUE(player->IsPlaying());
        _device.Update(c.doneAt - c.stillPlayingAt);
        EXPECT_FALSE(player->IsPlaying());
    }
}

TEST_F(Recorder, PausedTimeDoesNotCount)
{
    const auto player = _device.CreatePlayer();
    player->Play(Clip("held", 0.2f));
    _device.Update(0.1f);
    player->Pause();
    _device.Update(1.0f);
    // Paused still counts as playing; only the end of the sound or Stop clears it.
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->IsPaused());
    player->Resume();
    // Counted time is now 0.1 + 0.05 = 0.15 s of 0.2 s. The next step makes it 0.25 s and ends the
    // sound. Had the paused second counted, it would have ended long before.
    _device.Update(0.05f);
    EXPECT_TRUE(player->IsPlaying());
    _device.Update(0.1f);
    EXPECT_FALSE(player->IsPlaying());

    player->PlayDelayed(Clip("held later", 0.2f), 0.1f);
    // Pausing the device also freezes the countdown of a delayed play, so the only record is still
    // the first sound's. After Resume the full 0.1 s delay remains to be served.
    _device.Pause();
    _device.Update(1.0f);
    EXPECT_EQ(_device.Plays().size(), 1u);
    _device.Resume();
    _device.Update(0.1f);
    EXPECT_EQ(_device.Plays().size(), 2u);
}

TEST_F(Recorder, PlayerSettingsAreClampedAndRemembered)
{
    struct SettingCase {
        float volume;
        float pitch;
        float keptVolume;
        float keptPitch;
    };
    // Volume is kept in 0 to 1 and pitch in 1/16 to 16, so a pitch of 0 cannot make a sound
    // endless. NaN falls back to volume 0 but to pitch 1, the neutral speed.
    const SettingCase kSettings[] = { { 0.6f, 1.25f, 0.6f, 1.25f }, { 2.0f, 100.0f, 1.0f, 16.0f },
        { -1.0f, 0.0f, 0.0f, 1.0f / 16.0f }, { NAN, NAN, 0.0f, 1.0f } };
    const auto player = _device.CreatePlayer();
    const auto clip = Clip("set", 0.1f);
    EXPECT_FALSE(player->Clip());
    for (const SettingCase& c : kSettings) {
        SCOPED_TRACE(c.volume);
        player->Volume(c.volume);
        player->Pitch(c.pitch);
        EXPECT_FLOAT_EQ(player->Volume(), c.keptVolume);
        EXPECT_FLOAT_EQ(player->Pitch(), c.keptPitch);
    }
    player->Play(clip);
    EXPECT_EQ(player->Clip(), clip);
}

TEST_F(Recorder, PlayWithoutAClipWarnsAndPlaysNothing)
{
    std::vector<std::string> warnings;
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning)
            warnings.emplace_back(line);
    });
    const auto player = _device.CreatePlayer();
    player->Play(nullptr);
    // The sink refers to the local vector, so it is removed before that vector goes out of scope.
    Log::SetSink({});
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(_device.Plays().empty());
    EXPECT_EQ(warnings.size(), 1u);
}
