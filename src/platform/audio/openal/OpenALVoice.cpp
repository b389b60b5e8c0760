#include "platform/audio/openal/OpenALVoice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/openal/OpenALOutput.h"
#include "platform/core/Log.h"

OpenALVoice::OpenALVoice(OpenALOutput& output)
    : _output(output)
{
    _output.MakeCurrent();
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("AudioDevice.CreatePlayer() / no sound source left, this player is silent");
        _source = 0;
        return;
    }
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(_source, AL_LOOPING, AL_FALSE);
}

OpenALVoice::~OpenALVoice()
{
    if (!_source)
        return;
    _output.MakeCurrent();
    alSourceStop(_source);
    alDeleteSources(1, &_source);
}

void OpenALVoice::Start(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch)
{
    if (!_source)
        return;
    _output.MakeCurrent();
    alSourceStop(_source);
    const ALuint buffer = _output.BufferFor(clip);
    if (!buffer)
        return;
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(_source, AL_GAIN, volume);
    alSourcef(_source, AL_PITCH, pitch);
    alSourcePlay(_source);
}

void OpenALVoice::Stop()
{
    if (!_source)
        return;
    _output.MakeCurrent();
    alSourceStop(_source);
}

void OpenALVoice::Pause()
{
    if (State() == AL_PLAYING)
        alSourcePause(_source);
}

void OpenALVoice::Resume()
{
    if (State() == AL_PAUSED)
        alSourcePlay(_source);
}

bool OpenALVoice::IsPlaying() const
{
    const ALint state = State();
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALVoice::Volume(float volume)
{
    if (!_source)
        return;
    _output.MakeCurrent();
    alSourcef(_source, AL_GAIN, volume);
}

void OpenALVoice::Pitch(float pitch)
{
    if (!_source)
        return;
    _output.MakeCurrent();
    alSourcef(_source, AL_PITCH, pitch);
}

ALint OpenALVoice::State() const
{
    if (!_source)
        return AL_STOPPED;
    _output.MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state;
}
