#pragma once

#include "platform/audio/AudioDevice.h"

#include <string>
#include <vector>

class RecordingOutput;

// One sound that started, as a listener would have heard it.
struct AudioPlayRecord {
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float masterVolume = 1.0f;
    // Seconds of `AudioDevice::Update` time before the sound started.
    double time = 0.0;
};

// Silent like the null device, and keeps a record of every sound that starts (after its delay),
// so that tests can check what the player would hear.
class RecordingAudioDevice : public AudioDevice {
public:
    RecordingAudioDevice();

    const std::vector<AudioPlayRecord>& Plays() const;
    void ClearPlays();
    // Seconds given to `Update` so far.
    double Now() const;

private:
    explicit RecordingAudioDevice(std::shared_ptr<RecordingOutput> recorder);

    std::shared_ptr<RecordingOutput> _recorder;
};
