#include "platform/audio/null/RecordingOutput.h"

#include "platform/audio/AudioClip.h"

namespace {

// Enough for a long scripted run before the list has to grow.
constexpr std::size_t kReservedPlays = 1024;

} // namespace

RecordingOutput::RecordingOutput() { _plays.reserve(kReservedPlays); }

void RecordingOutput::OnStart(const AudioClip& clip, float volume, float pitch)
{
    _plays.push_back({ clip.Name(), volume, pitch, MasterVolume(), _now });
}
