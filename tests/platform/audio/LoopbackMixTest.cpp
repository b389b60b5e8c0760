/*
 * Checks the mixed sound itself by rendering it into a float buffer and measuring it. The usual
 * path is that Tone makes a clip of known length and level, a player starts it, Render moves
 * playback on and returns the frames, and Peak and AudibleLength judge them. Two clocks are in
 * play: Render advances sounds that are running, while Update counts down the delay of a
 * PlayDelayed. Lengths are compared with some frames of slack to leave room for edges and fades.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/LoopbackAudioDevice.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = LoopbackAudioDevice::kDefaultSampleRate;
// Anything at or below this level counts as silence when a sound's length is measured, so a faint
// tail does not lengthen it.
constexpr float kAudible = 1e-3f;

// The clip is made at the device's default rate, so at pitch 1 its sample count is also the number
// of mixed frames it should fill.
std::shared_ptr<AudioClip> Tone(float seconds, float frequency = 440.0f, float amplitude = 0.5f)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * i / kRate);
    return AudioClip::FromFloat("tone", kRate, samples);
}

float Peak(const std::vector<float>& mix)
{
    float peak = 0.0f;
    for (const float s : mix)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Frames from the start of `mix` to the last audible one.
std::size_t AudibleLength(const std::vector<float>& mix)
{
    // Searches from the back, so quiet zero crossings inside the tone do not matter. When nothing
    // is audible the search ends at rend() and the length is 0.
    const auto last = std::find_if(mix.rbegin(), mix.rend(), [](float s) { return std::abs(s) > kAudible; });
    return static_cast<std::size_t>(mix.rend() - last);
}

int Frames(float seconds) { return static_cast<int>(seconds * kRate); }

class LoopbackMix : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        // A fatal failure in SetUp keeps the test body from running, so no measurement is made on
        // some other backend.
        ASSERT_EQ(_device.ActiveBackend(), AudioDevice::Backend::Loopback);
    }

    LoopbackAudioDevice _device;
};

} // namespace

TEST_F(LoopbackMix, PlayedClipLastsItsLengthDividedByPitch)
{
    struct PitchCase {
        float pitch;
    };
    const PitchCase kPitches[] = { { 1.0f }, { 2.0f }, { 0.5f }, { 1.25f }, { 1.75f } };
    const auto clip = Tone(0.25f);
    const auto player = _device.CreatePlayer();
    for (const PitchCase& c : kPitches) {
        SCOPED_TRACE(c.pitch);
        player->Pitch(c.pitch);
        player->Play(clip);
        EXPECT_TRUE(player->IsPlaying());
        // The slowest case, pitch 0.5, stretches 0.25 s to 0.5 s. Rendering 0.6 s therefore covers
        // the end of every case, and the player has stopped before the next one begins.
        const auto mix = _device.Render(Frames(0.6f));
        EXPECT_GT(Peak(mix), 0.2f);
        const float expected = clip->SampleCount() / c.pitch;
        // The allowance is 1 % of the expected length plus 64 frames, because the end of a tone
        // passes near zero and resampling blurs it.
        EXPECT_NEAR(static_cast<float>(AudibleLength(mix)), expected, 0.01f * expected + 64.0f);
        EXPECT_FALSE(player->IsPlaying());
    }
}

TEST_F(LoopbackMix, MasterVolumeAndPlayerVolumeScaleTheMix)
{
    struct GainCase {
        float master;
        float volume;
        float ratio;
    };
    const GainCase kGains[]
        = { { 1.0f, 1.0f, 1.0f }, { 0.5f, 1.0f, 0.5f }, { 1.0f, 0.25f, 0.25f }, { 0.5f, 0.5f, 0.25f } };
    const auto clip = Tone(0.2f);
    const auto player = _device.CreatePlayer();
    player->Play(clip);
    // Gains are judged against this first render at full volume, so the test does not depend on
    // the absolute level at which the device mixes.
    const float reference = Peak(_device.Render(Frames(0.3f)));
    ASSERT_GT(reference, 0.2f);
    for (const GainCase& c : kGains) {
        SCOPED_TRACE(c.master);
        SCOPED_TRACE(c.volume);
        _device.MasterVolume(c.master);
        // The two volumes multiply: 0.5 on the device and 0.5 on the player leave 0.25 of the
        // reference peak.
        player->Volume(c.volume);
        player->Play(clip);
        EXPECT_NEAR(Peak(_device.Render(Frames(0.3f))), c.ratio * reference, 0.02f * reference);
    }
}

TEST_F(LoopbackMix, MasterVolumeZeroIsSilenceUntilRaised)
{
    const auto clip = ClipSynth::Success(kRate);
    const auto player = _device.CreatePlayer();
    _device.MasterVolume(0.0f);
    EXPECT_EQ(_device.MasterVolume(), 0.0f);
    player->Play(clip);
    // The 0.7 s render outlasts the clip, so it has played to its end unheard and must be started
    // again once the volume is up.
    EXPECT_EQ(Peak(_device.Render(Frames(0.7f))), 0.0f);

    _device.MasterVolume(1.0f);
    player->Play(clip);
    EXPECT_GT(Peak(_device.Render(Frames(0.7f))), 0.1f);
}

TEST_F(LoopbackMix, DelayedPlayStartsOnceItsDelayHasPassed)
{
    const auto clip = Tone(0.1f);
    const auto player = _device.CreatePlayer();
    player->PlayDelayed(clip, 0.5f);
    EXPECT_TRUE(player->IsPlaying());
    // Four rounds bring the delay to 0.4 s of 0.5 s, and every render so far must be exactly
    // silent. The fifth Update completes it, and the next render holds the tone from its
    // beginning.
    for (int frame = 0; frame < 4; ++frame) {
        _device.Update(0.1f);
        EXPECT_EQ(Peak(_device.Render(Frames(0.1f))), 0.0f) << "frame " << frame;
    }
    _device.Update(0.1f);
    const auto mix = _device.Render(Frames(0.2f));
    EXPECT_GT(Peak(mix), 0.2f);
    EXPECT_NEAR(static_cast<float>(AudibleLength(mix)), static_cast<float>(clip->SampleCount()), 128.0f);
}

TEST_F(LoopbackMix, PauseKeepsThePlaceAndStopEndsTheSound)
{
    const auto clip = Tone(0.2f);
    const auto player = _device.CreatePlayer();
    player->Play(clip);
    // The frames are thrown away; the call is needed because rendering is what moves the tone to
    // its middle.
    _device.Render(Frames(0.1f));
    player->Pause();
    EXPECT_TRUE(player->IsPlaying());
    // A short tail is allowed while the source fades out instead of clicking.
    const auto paused = _device.Render(Frames(0.3f));
    // The first 512 frames are left out for the fade, and everything after them must be exactly 0.
    EXPECT_EQ(Peak(std::vector<float>(paused.begin() + 512, paused.end())), 0.0f);
    player->Resume();
    const auto after = _device.Render(Frames(0.3f));
    EXPECT_GT(Peak(after), 0.2f);
    // Half of the 0.2 s tone was used before the pause, so about 0.1 s must remain. A restart from
    // the beginning would measure 0.2 s.
    EXPECT_NEAR(static_cast<float>(AudibleLength(after)), static_cast<float>(Frames(0.1f)), 128.0f);

    player->Play(clip);
    _device.Render(Frames(0.05f));
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    const auto stopped = _device.Render(Frames(0.2f));
    EXPECT_EQ(Peak(std::vector<float>(stopped.begin() + 512, stopped.end())), 0.0f);
}

TEST_F(LoopbackMix, DevicePauseHoldsEveryPlayerAndNewPlaysWaitForResume)
{
    const auto clip = Tone(0.1f);
    const auto playing = _device.CreatePlayer();
    playing->Play(clip);
    // Nothing has been rendered yet, so the first tone is held at its very start. That lets it
    // line up with the second one later.
    _device.Pause();
    EXPECT_TRUE(_device.IsPaused());
    const auto late = _device.CreatePlayer();
    late->Play(clip);
    // Half a second is longer than the clip, yet neither player may use up any of it while the
    // device is paused.
    _device.Update(0.5f);
    const auto held = _device.Render(Frames(0.3f));
    EXPECT_EQ(Peak(std::vector<float>(held.begin() + 512, held.end())), 0.0f);

    _device.Resume();
    const auto mix = _device.Render(Frames(0.2f));
    // Both start together now: the sum of two equal tones.
    EXPECT_GT(Peak(mix), 0.8f);
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_FALSE(late->IsPlaying());
}

TEST_F(LoopbackMix, ManyPlayersShareOneUploadedClip)
{
    const auto clip = ClipSynth::BrickKnock(kRate);
    _device.Preload(clip);
    std::vector<std::unique_ptr<AudioPlayer>> players;
    // One player at volume 0.05 cannot mix above 0.05, so a peak over 0.1 shows that several of
    // the eleven are heard at once.
    for (int i = 0; i < 11; ++i) {
        players.push_back(_device.CreatePlayer());
        players.back()->Volume(0.05f);
        players.back()->Play(clip);
    }
    EXPECT_TRUE(std::ranges::all_of(players, [](const auto& p) { return p->IsPlaying(); }));
    EXPECT_GT(Peak(_device.Render(Frames(0.1f))), 0.1f);
    EXPECT_TRUE(std::ranges::none_of(players, [](const auto& p) { return p->IsPlaying(); }));
}

TEST(LoopbackDevice, PlayerMayOutliveItsDevice)
{
    Log::SetEcho(false);
    std::unique_ptr<AudioPlayer> player;
    {
        // The inner scope destroys the device while the player lives on.
        LoopbackAudioDevice device;
        player = device.CreatePlayer();
        player->Play(Tone(0.1f));
    }
    // With the device gone no clock moves the sound on, so the player keeps its last state until
    // told otherwise. Stop, Play and destruction must all still work without the device.
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    player->Play(Tone(0.1f));
    player.reset();
}

TEST(LoopbackDevice, TwoDevicesMixIndependently)
{
    Log::SetEcho(false);
    LoopbackAudioDevice loud;
    LoopbackAudioDevice quiet;
    const auto clip = Tone(0.1f);
    const auto a = loud.CreatePlayer();
    const auto b = quiet.CreatePlayer();
    a->Play(clip);
    EXPECT_GT(Peak(loud.Render(Frames(0.2f))), 0.2f);
    // Only the first device was given a sound, so the second must render exact silence even though
    // both exist in one process.
    EXPECT_EQ(Peak(quiet.Render(Frames(0.2f))), 0.0f);
}
