/*
 * Plays clips on one OpenAL source, created in the constructor and reused by each `Start`. The
 * play state is not stored here: `State` asks AL for it, and `Pause`, `Resume` and `IsPlaying`
 * decide by the answer. A voice without a source reports itself stopped and makes no further AL
 * calls.
 */
#include "platform/audio/openal/OpenALVoice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/openal/OpenALOutput.h"
#include "platform/core/Log.h"

OpenALVoice::OpenALVoice(OpenALOutput& output)
    : _output(output)
{
    _output.MakeCurrent();
    // An error left from earlier would look like a failed source.
    _output.al().GetError();
    _output.al().GenSources(1, &_source);
    if (_output.al().GetError() != AL_NO_ERROR) {
        Log::Warning("AudioDevice.CreatePlayer() / no sound source left, this player is silent");
        _source = 0;
        return;
    }
    _output.al().Sourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    _output.al().Source3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    _output.al().Sourcei(_source, AL_LOOPING, AL_FALSE);
}

OpenALVoice::~OpenALVoice()
{
    if (!_source)
        return;
    _output.MakeCurrent();
    _output.al().SourceStop(_source);
    _output.al().DeleteSources(1, &_source);
}

void OpenALVoice::Start(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch)
{
    if (!_source)
        return;
    _output.MakeCurrent();
    // A source's buffer can be changed only while it is neither playing nor paused. Stopping first
    // also means that a clip without a buffer silences the previous sound.
    _output.al().SourceStop(_source);
    const ALuint buffer = _output.BufferFor(clip);
    if (!buffer)
        return;
    _output.al().Sourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
    _output.al().Sourcef(_source, AL_GAIN, volume);
    _output.al().Sourcef(_source, AL_PITCH, pitch);
    _output.al().SourcePlay(_source);
}

void OpenALVoice::Stop()
{
    if (!_source)
        return;
    _output.MakeCurrent();
    _output.al().SourceStop(_source);
}

void OpenALVoice::Pause()
{
    // `State` has already made the context current and answers `AL_STOPPED` without a source, so
    // no other check is needed.
    if (State() == AL_PLAYING)
        _output.al().SourcePause(_source);
}

void OpenALVoice::Resume()
{
    // Only from pause: playing a source that already plays would restart it from the beginning,
    // and a stopped one would sound again.
    if (State() == AL_PAUSED)
        _output.al().SourcePlay(_source);
}

bool OpenALVoice::IsPlaying() const
{
    const ALint state = State();
    // A paused sound has not finished, so it still counts as playing.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALVoice::Volume(float volume)
{
    if (!_source)
        return;
    _output.MakeCurrent();
    _output.al().Sourcef(_source, AL_GAIN, volume);
}

void OpenALVoice::Pitch(float pitch)
{
    if (!_source)
        return;
    _output.MakeCurrent();
    _output.al().Sourcef(_source, AL_PITCH, pitch);
}

ALint OpenALVoice::State() const
{
    if (!_source)
        return AL_STOPPED;
    _output.MakeCurrent();
    ALint state = AL_STOPPED;
    _output.al().GetSourcei(_source, AL_SOURCE_STATE, &state);
    return state;
}
