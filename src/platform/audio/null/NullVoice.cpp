/*
 * Times a clip without sound by counting `_remaining` down in `Advance`.
 */
#include "platform/audio/null/NullVoice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/null/NullOutput.h"

void NullVoice::Start(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch)
{
    _pitch = pitch;
    _paused = false;
    _remaining = clip->Length() / pitch;
    _output.OnStart(*clip, volume, pitch);
}

void NullVoice::Pitch(float pitch)
{
    // Time left scales inversely with pitch: 2 s left at pitch 1 become 2 * 1 / 2 = 1 s at pitch
    // 2.
    _remaining *= _pitch / pitch;
    _pitch = pitch;
}

void NullVoice::Advance(float dt)
{
    if (!_paused && _remaining > 0.0f)
        _remaining -= dt;
}
