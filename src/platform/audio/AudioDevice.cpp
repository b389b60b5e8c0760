/*
 * Picks a backend output and passes device-wide calls on to it and to the players registered with
 * it. The output is shared with each player made here, and its player list is what Update, Pause
 * and Resume walk. The suspended flag lives in the output too, so a player created during a pause
 * starts out suspended.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/LoopbackAudioDevice.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/audio/null/NullOutput.h"
#include "platform/audio/openal/OpenALOutput.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<AudioDevice> AudioDevice::Open(Backend backend)
{
    switch (backend) {
    case Backend::OpenAL: {
        std::string failure;
        if (auto output = OpenALOutput::OpenDevice(failure))
            return std::make_unique<AudioDevice>(Backend::OpenAL, std::move(output));
        Log::Warning("AudioDevice.Open() / " + failure + ", sound is off");
        // Built as Null, so ActiveBackend() shows that the request for OpenAL was not met.
        return std::make_unique<AudioDevice>(Backend::Null, std::make_shared<NullOutput>());
    }
    case Backend::Loopback:
        return std::make_unique<LoopbackAudioDevice>();
    case Backend::Recording:
        return std::make_unique<RecordingAudioDevice>();
    case Backend::Null:
        break;
    }
    return std::make_unique<AudioDevice>(Backend::Null, std::make_shared<NullOutput>());
}

AudioDevice::AudioDevice(Backend backend, std::shared_ptr<AudioOutput> output)
    : _backend(backend)
    , _output(std::move(output))
{
}

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioPlayer> AudioDevice::CreatePlayer() { return std::make_unique<AudioPlayer>(_output); }

void AudioDevice::Preload(const std::shared_ptr<const AudioClip>& clip)
{
    if (clip)
        _output->Preload(clip);
}

void AudioDevice::MasterVolume(float volume)
{
    // NaN is turned into silence because std::clamp would pass it on.
    _masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    _output->ApplyMasterVolume(_masterVolume);
}

void AudioDevice::Update(float dt)
{
    // The output's clock moves on before a player can start a delayed sound in this step.
    _output->Advance(dt);
    for (AudioPlayer* player : _output->Players())
        player->Update(dt);
}

void AudioDevice::Pause()
{
    _output->Suspended(true);
    for (AudioPlayer* player : _output->Players())
        player->Suspend(true);
}

void AudioDevice::Resume()
{
    // Lifts only the suspension; players paused on their own stay paused.
    _output->Suspended(false);
    for (AudioPlayer* player : _output->Players())
        player->Suspend(false);
}

bool AudioDevice::IsPaused() const { return _output->Suspended(); }
