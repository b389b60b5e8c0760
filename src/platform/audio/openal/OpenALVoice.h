#pragma once

#include "platform/audio/AudioVoice.h"

#include <AL/al.h>

class OpenALOutput;

// One OpenAL source.
class OpenALVoice : public AudioVoice {
public:
    // `output` outlives the voice (the owning player holds it).
    explicit OpenALVoice(OpenALOutput& output);
    ~OpenALVoice() override;
    OpenALVoice(const OpenALVoice&) = delete;
    OpenALVoice& operator=(const OpenALVoice&) = delete;

    void Start(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    bool IsPlaying() const override;
    void Volume(float volume) override;
    void Pitch(float pitch) override;

private:
    ALint State() const;

    OpenALOutput& _output;
    // 0 when the context had no source left to give; the voice is then silent.
    ALuint _source = 0;
};
