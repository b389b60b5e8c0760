#pragma once

#include "platform/audio/AudioVoice.h"

class NullOutput;

class NullVoice : public AudioVoice {
public:
    // `output` outlives the voice (the owning player holds it).
    explicit NullVoice(NullOutput& output)
        : _output(output)
    {
    }

    void Start(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch) override;
    void Stop() override { _remaining = 0.0f; }
    void Pause() override { _paused = true; }
    void Resume() override { _paused = false; }
    bool IsPlaying() const override { return _remaining > 0.0f; }
    void Volume(float) override { }
    void Pitch(float pitch) override;
    void Advance(float dt) override;

private:
    NullOutput& _output;
    // Seconds of sound left at the current pitch.
    float _remaining = 0.0f;
    float _pitch = 1.0f;
    bool _paused = false;
};
