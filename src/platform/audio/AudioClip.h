#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A mono sound held as 16-bit PCM. Immutable once made, so devices can upload it once and share
// it between players.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples);
    // Samples in [-1, 1]; anything outside is clamped rather than wrapped.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, std::span<const float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    std::span<const std::int16_t> Samples() const { return _samples; }
    int SampleCount() const { return static_cast<int>(_samples.size()); }
    // Seconds at pitch 1.
    float Length() const;

private:
    std::string _name;
    int _sampleRate;
    std::vector<std::int16_t> _samples;
};
