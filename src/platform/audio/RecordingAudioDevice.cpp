/*
 * Shares one recorder between the base class, which plays through it, and `_recorder`, through
 * which the plays and the clock are read back.
 */
#include "platform/audio/RecordingAudioDevice.h"

#include "platform/audio/null/RecordingOutput.h"

// The base takes its copy before the member moves `recorder` away.
RecordingAudioDevice::RecordingAudioDevice(std::shared_ptr<RecordingOutput> recorder)
    : AudioDevice(Backend::Recording, recorder)
    , _recorder(std::move(recorder))
{
}

RecordingAudioDevice::RecordingAudioDevice()
    : RecordingAudioDevice(std::make_shared<RecordingOutput>())
{
}

const std::vector<AudioPlayRecord>& RecordingAudioDevice::Plays() const { return _recorder->Plays(); }
void RecordingAudioDevice::ClearPlays() { _recorder->ClearPlays(); }
double RecordingAudioDevice::Now() const { return _recorder->Now(); }
