#include "platform/audio/ClipSynth.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::vector<float> Silence(int sampleRate, float seconds)
{
    return std::vector<float>(static_cast<std::size_t>(std::max(sampleRate, 1) * seconds));
}

// Raised-cosine edges, so the first and last samples are exactly 0 and nothing clicks.
void FadeEdges(std::vector<float>& samples, int sampleRate, float fadeIn, float fadeOut)
{
    const auto ramp
        = [&](float seconds) { return std::min(samples.size() / 2, static_cast<std::size_t>(sampleRate * seconds)); };
    const std::size_t in = ramp(fadeIn);
    const std::size_t out = ramp(fadeOut);
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * i / in);
    for (std::size_t i = 0; i < out; ++i)
        samples[samples.size() - 1 - i] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * i / out);
}

void Normalize(std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (const float s : samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f)
        return;
    for (float& s : samples)
        s *= peak / loudest;
}

std::shared_ptr<AudioClip> Finish(
    std::string_view name, int sampleRate, std::vector<float> samples, float fadeIn, float fadeOut, float peak)
{
    FadeEdges(samples, sampleRate, fadeIn, fadeOut);
    Normalize(samples, peak);
    return AudioClip::FromFloat(std::string(name), sampleRate, samples);
}

// Kept in [0, 2 pi) so that long tones lose no precision.
void Advance(float& phase, float frequency, int sampleRate)
{
    phase = std::fmod(phase + kTwoPi * frequency / sampleRate, kTwoPi);
}

// A partial that swells in over `attack` seconds and then dies away with time constant `decay`.
float Struck(float t, float attack, float decay) { return (1.0f - std::exp(-t / attack)) * std::exp(-t / decay); }

} // namespace

std::shared_ptr<AudioClip> ClipSynth::Success(int sampleRate)
{
    struct Partial {
        float frequency, onset, gain;
    };
    // C6, E6, G6 one after another: a major arpeggio reads as a reward.
    constexpr Partial kPartials[] = { { 1046.50f, 0.00f, 1.0f }, { 1318.51f, 0.07f, 0.8f }, { 1567.98f, 0.14f, 0.7f } };
    std::vector<float> samples = Silence(sampleRate, 0.6f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float time = static_cast<float>(i) / sampleRate;
        for (const Partial& p : kPartials) {
            const float t = time - p.onset;
            if (t < 0.0f)
                continue;
            const float angle = kTwoPi * p.frequency * t;
            const float body = std::sin(angle) * Struck(t, 0.006f, 0.16f);
            const float shimmer = 0.15f * std::sin(2.0f * angle) * Struck(t, 0.004f, 0.06f);
            samples[i] += p.gain * (body + shimmer);
        }
    }
    return Finish(kSuccessName, sampleRate, std::move(samples), 0.002f, 0.03f, 0.5f);
}

std::shared_ptr<AudioClip> ClipSynth::BrickKnock(int sampleRate)
{
    std::vector<float> samples = Silence(sampleRate, 0.06f);
    // A fixed seed: the click is the same noise on every run.
    Random noise(0x6b6e6f636bull);
    float phase = 0.0f;
    float overtonePhase = 0.0f;
    float lowPassed = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        // The pitch drops a little as the knock dies, like a struck block of wood.
        const float frequency = 300.0f + 80.0f * std::exp(-t / 0.01f);
        Advance(phase, frequency, sampleRate);
        Advance(overtonePhase, 2.7f * frequency, sampleRate);
        const float tone = std::sin(phase) * Struck(t, 0.0008f, 0.014f);
        const float overtone = 0.35f * std::sin(overtonePhase) * Struck(t, 0.0005f, 0.006f);
        lowPassed += 0.35f * (noise.Range(-1.0f, 1.0f) - lowPassed);
        const float click = 0.6f * lowPassed * std::exp(-t / 0.0025f);
        samples[i] = tone + overtone + click;
    }
    return Finish(kBrickKnockName, sampleRate, std::move(samples), 0.001f, 0.01f, 0.8f);
}

std::shared_ptr<AudioClip> ClipSynth::PickupPop(int sampleRate)
{
    constexpr float kLength = 0.09f;
    std::vector<float> samples = Silence(sampleRate, kLength);
    float phase = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float frequency = 420.0f * std::pow(2.3f, t / kLength);
        Advance(phase, frequency, sampleRate);
        samples[i] = std::sin(phase) * Struck(t, 0.003f, 0.03f);
    }
    return Finish(kPickupPopName, sampleRate, std::move(samples), 0.003f, 0.015f, 0.6f);
}

std::shared_ptr<AudioClip> ClipSynth::GameOver(int sampleRate)
{
    std::vector<float> samples = Silence(sampleRate, 1.2f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        // An octave down each second, with a slow vibrato so the long tone stays alive.
        const float frequency = 440.0f * std::pow(0.5f, t) * (1.0f + 0.004f * std::sin(kTwoPi * 5.0f * t));
        Advance(phase, frequency, sampleRate);
        const float tone = std::sin(phase) + 0.3f * std::sin(2.0f * phase) + 0.12f * std::sin(3.0f * phase);
        samples[i] = tone * Struck(t, 0.015f, 0.9f);
    }
    return Finish(kGameOverName, sampleRate, std::move(samples), 0.01f, 0.3f, 0.5f);
}
