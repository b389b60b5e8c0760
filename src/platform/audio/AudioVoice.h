#pragma once

#include <memory>

class AudioClip;

// One backend sound source behind an `AudioPlayer`. Backends live in openal/ and null/; nothing
// outside this folder sees a voice.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    // Starts `clip` from its beginning; a voice that was playing is stopped first.
    virtual void Start(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // True while started and not yet at its end, paused included.
    virtual bool IsPlaying() const = 0;
    virtual void Volume(float volume) = 0;
    virtual void Pitch(float pitch) = 0;
    // Backends without their own clock count the sound down here (seconds).
    virtual void Advance(float) { }
};
