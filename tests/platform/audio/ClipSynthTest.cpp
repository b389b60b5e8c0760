/*
 * Checks the synthesized clips by measuring their samples, and the way AudioClip turns raw input
 * into a usable clip. Peak gives loudness as a share of full scale and CrossingRate a rough pitch,
 * so the tests can state audible properties without stored reference sounds. The kClips table runs
 * the shared checks over the four synthesized sounds; the pitch tests then compare early and late
 * windows within a single clip.
 */
#include "platform/audio/ClipSynth.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Looks at [from, to) and cuts `to` off at the end of the samples, so the default means the whole
// rest. Samples are widened to int because -32768 has no positive 16-bit counterpart. An empty
// range gives 0.
float Peak(std::span<const std::int16_t> samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    int loudest = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    return loudest / 32767.0f;
}

// Upward zero crossings per second over [from, to): a rough pitch.
float CrossingRate(const AudioClip& clip, float from, float to)
{
    const auto samples = clip.Samples();
    const auto first = static_cast<std::size_t>(from * clip.SampleRate());
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * clip.SampleRate()));
    int crossings = 0;
    // Starts one past the first sample because each step looks back at the one before it. A run of
    // zeros after a negative sample counts once.
    for (std::size_t i = first + 1; i < last; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    return crossings / (to - from);
}

struct SynthCase {
    const char* label;
    // Default arguments do not carry over to a function pointer, so callers through this table
    // must pass the sample rate themselves.
    std::shared_ptr<AudioClip> (*make)(int);
    std::string_view name;
    float length;
};

const SynthCase kClips[] = {
    { "success", ClipSynth::Success, ClipSynth::kSuccessName, 0.6f },
    { "knock", ClipSynth::BrickKnock, ClipSynth::kBrickKnockName, 0.06f },
    { "pop", ClipSynth::PickupPop, ClipSynth::kPickupPopName, 0.09f },
    { "game over", ClipSynth::GameOver, ClipSynth::kGameOverName, 1.2f },
};

} // namespace

TEST(ClipSynth, ClipsAreAudibleUnclippedAndFadeAtBothEnds)
{
    for (const SynthCase& c : kClips) {
        SCOPED_TRACE(c.label);
        const auto clip = c.make(ClipSynth::kSampleRate);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->SampleRate(), ClipSynth::kSampleRate);
        EXPECT_NEAR(clip->Length(), c.length, 0.001f);

        const auto samples = clip->Samples();
        const float peak = Peak(samples);
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.9f);
        // Nothing clicks: the sound swells in from 0, dies out to 0, and never jumps in between.
        const std::size_t quarterMillisecond = ClipSynth::kSampleRate / 4000;
        EXPECT_EQ(samples.front(), 0);
        EXPECT_LT(Peak(samples, 0, quarterMillisecond), 0.1f * peak);
        // The last four quarter milliseconds, so the final 1 ms, must lie under 2 % of the clip's
        // own peak.
        EXPECT_LT(Peak(samples, samples.size() - 4 * quarterMillisecond), 0.02f * peak);
        // Neighbouring samples may differ by up to 0.3 of full scale; a larger step would be heard
        // as a click.
        int largestStep = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LT(largestStep / 32767.0f, 0.3f);
    }
}

TEST(ClipSynth, SameRateGivesSameSamples)
{
    for (const SynthCase& c : kClips) {
        SCOPED_TRACE(c.label);
        const auto a = c.make(ClipSynth::kSampleRate);
        const auto b = c.make(ClipSynth::kSampleRate);
        // Any noise in a clip has to be repeatable, since two builds at one rate are compared
        // sample by sample. Another rate changes the sample count but not the length in seconds.
        EXPECT_TRUE(std::ranges::equal(a->Samples(), b->Samples()));
        EXPECT_NEAR(c.make(22050)->Length(), c.length, 0.001f);
    }
}

TEST(ClipSynth, PopRisesAndGameOverFalls)
{
    const auto pop = ClipSynth::PickupPop();
    // Both windows span 30 ms, where one crossing more or less shifts the rate by about 33 per
    // second; the factor 1.3 asks for a clear rise.
    EXPECT_GT(CrossingRate(*pop, 0.05f, 0.08f), 1.3f * CrossingRate(*pop, 0.005f, 0.035f));
    const auto gameOver = ClipSynth::GameOver();
    EXPECT_LT(CrossingRate(*gameOver, 0.8f, 1.0f), 0.7f * CrossingRate(*gameOver, 0.05f, 0.25f));
    // A chime is bright: its fundamental sits above 1 kHz.
    EXPECT_GT(CrossingRate(*ClipSynth::Success(), 0.01f, 0.06f), 1000.0f);
}

TEST(AudioClip, FloatSamplesAreClampedAndNanIsSilence)
{
    const float in[] = { 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() };
    const auto clip = AudioClip::FromFloat("clamp", 8000, in);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5 and becomes 16384. Input beyond 1
    // stops at 32767 and below -1 at -32767, so the range stays symmetric. NaN becomes 0.
    const std::vector<std::int16_t> expected = { 0, 16384, -16384, 32767, -32767, 32767, -32767, 0 };
    EXPECT_TRUE(std::ranges::equal(clip->Samples(), expected));
    EXPECT_FLOAT_EQ(clip->Length(), 8.0f / 8000.0f);
}

TEST(AudioClip, BadSampleRateGivesAnEmptyClipAndOneWarning)
{
    std::vector<std::string> lines;
    Log::SetEcho(false);
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning)
            lines.emplace_back(line);
    });
    // The three samples are dropped along with the bad rate. The rate still reads back above 0, so
    // dividing by it stays defined, and the warning names the clip.
    const AudioClip clip("broken", 0, { 1, 2, 3 });
    Log::SetSink({});
    EXPECT_EQ(clip.SampleCount(), 0);
    EXPECT_GT(clip.SampleRate(), 0);
    EXPECT_EQ(clip.Length(), 0.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken"), std::string::npos);
}
