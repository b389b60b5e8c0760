#pragma once

#include "platform/audio/AudioOutput.h"

// No sound at all: voices only count their clip's length down, so players report playing for as
// long as the sound would last. Used headless and when no sound device exists.
class NullOutput : public AudioOutput {
public:
    std::unique_ptr<AudioVoice> CreateVoice() override;
    void ApplyMasterVolume(float volume) override { _masterVolume = volume; }
    float MasterVolume() const { return _masterVolume; }

    // A voice started a clip.
    virtual void OnStart(const AudioClip&, float, float) { }

private:
    float _masterVolume = 1.0f;
};
