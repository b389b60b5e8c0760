#pragma once

#include "platform/audio/AudioDevice.h"

#include <span>
#include <vector>

class OpenALOutput;

// Mixes through OpenAL into memory instead of a sound card: time moves only when `Render` is
// called, so the output is the same on every run and machine.
class LoopbackAudioDevice : public AudioDevice {
public:
    static constexpr int kDefaultSampleRate = 44100;

    // Without the loopback extension the device stays silent (one log line).
    explicit LoopbackAudioDevice(int sampleRate = kDefaultSampleRate);

    int SampleRate() const { return _sampleRate; }
    // Mixes the next `out.size()` mono frames (full scale is 1; loud mixes may go past it).
    void Render(std::span<float> out);
    std::vector<float> Render(int frames);

private:
    LoopbackAudioDevice(std::shared_ptr<OpenALOutput> mixer, int sampleRate);

    std::shared_ptr<OpenALOutput> _mixer;
    int _sampleRate;
};
