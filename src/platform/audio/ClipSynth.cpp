#include "platform/audio/ClipSynth.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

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

// exp(-t / seconds), one sample after another: a multiply in place of an exp (in double, so a
// second of samples drifts by far less than a 16-bit step).
class Decay {
public:
    Decay(float seconds, int sampleRate, float start = 0.0f)
        : _value(std::exp(-start / seconds))
        , _factor(std::exp(-1.0 / (static_cast<double>(seconds) * sampleRate)))
    {
    }
    float Next()
    {
        const double value = _value;
        _value *= _factor;
        return static_cast<float>(value);
    }

private:
    double _value;
    double _factor;
};

// A partial that swells in over `attack` seconds and then dies away with time constant `decay`.
class Struck {
public:
    Struck(float attack, float decay, int sampleRate, float start = 0.0f)
        : _attack(attack, sampleRate, start)
        , _decay(decay, sampleRate, start)
    {
    }
    float Next() { return (1.0f - _attack.Next()) * _decay.Next(); }

private:
    Decay _attack;
    Decay _decay;
};

// A sine whose pitch may change every sample: turned by the step angle's Taylor series (the
// steps are a small fraction of a turn) and kept on the unit circle, so no sin call is made.
class Sweep {
public:
    // `startAngle` in radians: where the sine stands at the first sample.
    explicit Sweep(int sampleRate, double startAngle = 0.0)
        : _radiansPerHertz(2.0 * std::numbers::pi / sampleRate)
        , _cos(std::cos(startAngle))
        , _sin(std::sin(startAngle))
    {
    }
    float sin() const { return static_cast<float>(_sin); }
    float cos() const { return static_cast<float>(_cos); }
    void Turn(float frequency)
    {
        const double a = _radiansPerHertz * frequency;
        const double a2 = a * a;
        const double stepCos = 1.0 - a2 / 2 * (1.0 - a2 / 12 * (1.0 - a2 / 30 * (1.0 - a2 / 56)));
        const double stepSin = a * (1.0 - a2 / 6 * (1.0 - a2 / 20 * (1.0 - a2 / 42)));
        const double c = _cos * stepCos - _sin * stepSin;
        const double s = _sin * stepCos + _cos * stepSin;
        const double length = 1.5 - 0.5 * (c * c + s * s);
        _cos = c * length;
        _sin = s * length;
    }

private:
    double _radiansPerHertz;
    double _cos;
    double _sin;
};

} // namespace

std::shared_ptr<AudioClip> ClipSynth::Success(int sampleRate)
{
    struct Partial {
        float frequency, onset, gain;
    };
    // C6, E6, G6 one after another: a major arpeggio reads as a reward.
    constexpr Partial kPartials[] = { { 1046.50f, 0.00f, 1.0f }, { 1318.51f, 0.07f, 0.8f }, { 1567.98f, 0.14f, 0.7f } };
    std::vector<float> samples = Silence(sampleRate, 0.6f);
    for (const Partial& p : kPartials) {
        const auto first = static_cast<std::size_t>(std::ceil(p.onset * sampleRate));
        const float start = static_cast<float>(first) / sampleRate - p.onset;
        Sweep tone(sampleRate, 2.0 * std::numbers::pi * p.frequency * start);
        Struck body(0.006f, 0.16f, sampleRate, start);
        Struck shimmer(0.004f, 0.06f, sampleRate, start);
        for (std::size_t i = first; i < samples.size(); ++i) {
            // sin(2a) = 2 sin(a) cos(a): the octave shimmer rides on the same rotation.
            const float octave = 2.0f * tone.sin() * tone.cos();
            samples[i] += p.gain * (tone.sin() * body.Next() + 0.15f * octave * shimmer.Next());
            tone.Turn(p.frequency);
        }
    }
    return Finish(kSuccessName, sampleRate, std::move(samples), 0.002f, 0.03f, 0.5f);
}

std::shared_ptr<AudioClip> ClipSynth::BrickKnock(int sampleRate)
{
    std::vector<float> samples = Silence(sampleRate, 0.06f);
    // A fixed seed: the click is the same noise on every run.
    Random noise(0x6b6e6f636bull);
    Sweep tone(sampleRate);
    Sweep overtone(sampleRate);
    float lowPassed = 0.0f;
    Decay drop(0.01f, sampleRate);
    Struck toneLevel(0.0008f, 0.014f, sampleRate);
    Struck overtoneLevel(0.0005f, 0.006f, sampleRate);
    Decay clickLevel(0.0025f, sampleRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The pitch drops a little as the knock dies, like a struck block of wood.
        const float frequency = 300.0f + 80.0f * drop.Next();
        tone.Turn(frequency);
        overtone.Turn(2.7f * frequency);
        lowPassed += 0.35f * (noise.Range(-1.0f, 1.0f) - lowPassed);
        const float click = 0.6f * lowPassed * clickLevel.Next();
        samples[i] = tone.sin() * toneLevel.Next() + 0.35f * overtone.sin() * overtoneLevel.Next() + click;
    }
    return Finish(kBrickKnockName, sampleRate, std::move(samples), 0.001f, 0.01f, 0.8f);
}

std::shared_ptr<AudioClip> ClipSynth::PickupPop(int sampleRate)
{
    constexpr float kLength = 0.09f;
    std::vector<float> samples = Silence(sampleRate, kLength);
    Sweep tone(sampleRate);
    // 2.3^(t / length) is a growth with time constant length / ln 2.3.
    Decay rise(-kLength / std::log(2.3f), sampleRate);
    Struck level(0.003f, 0.03f, sampleRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float frequency = 420.0f * rise.Next();
        tone.Turn(frequency);
        samples[i] = tone.sin() * level.Next();
    }
    return Finish(kPickupPopName, sampleRate, std::move(samples), 0.003f, 0.015f, 0.6f);
}

std::shared_ptr<AudioClip> ClipSynth::GameOver(int sampleRate)
{
    std::vector<float> samples = Silence(sampleRate, 1.2f);
    Sweep tone(sampleRate);
    // An octave down each second, with a slow vibrato so the long tone stays alive.
    Decay fall(1.0f / std::numbers::ln2_v<float>, sampleRate);
    Sweep vibrato(sampleRate);
    Struck level(0.015f, 0.9f, sampleRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float frequency = 440.0f * fall.Next() * (1.0f + 0.004f * vibrato.sin());
        vibrato.Turn(5.0f);
        tone.Turn(frequency);
        // The second and third harmonics from the same turn.
        const float s1 = tone.sin();
        const float c1 = tone.cos();
        const float s2 = 2.0f * s1 * c1;
        const float s3 = s1 * (3.0f - 4.0f * s1 * s1);
        samples[i] = (s1 + 0.3f * s2 + 0.12f * s3) * level.Next();
    }
    return Finish(kGameOverName, sampleRate, std::move(samples), 0.01f, 0.3f, 0.5f);
}
