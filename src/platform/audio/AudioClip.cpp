/*
 * Turns float samples into 16-bit PCM and holds them as a clip whose sample rate is above zero,
 * which Length() relies on as its divisor.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFallbackSampleRate = 44100;

std::int16_t ToPcm16(float sample)
{
    // NaN would pass through std::clamp.
    if (std::isnan(sample))
        return 0;
    // Scaling by 32767 keeps both ends within 16 bits: 1.5 clamps to 32767 and -1 gives -32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
    : _name(std::move(name))
    , _sampleRate(sampleRate)
    , _samples(std::move(samples))
{
    // Dropping the samples makes Length() 0 / 44100 = 0.
    if (_sampleRate <= 0) {
        Log::Warning(
            "AudioClip() / clip \"" + _name + "\" has sample rate " + std::to_string(sampleRate) + ", kept silent");
        _sampleRate = kFallbackSampleRate;
        _samples.clear();
    }
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, std::span<const float> samples)
{
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
    return std::make_shared<AudioClip>(std::move(name), sampleRate, std::move(pcm));
}

float AudioClip::Length() const { return static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate); }
