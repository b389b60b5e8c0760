/*
 * Picks its output once, at construction: an OpenAL loopback mixer shared with the base class, or
 * a silent null output that leaves `_mixer` empty, in which case `Render` fills with zeros.
 */
#include "platform/audio/LoopbackAudioDevice.h"

#include "platform/audio/null/NullOutput.h"
#include "platform/audio/openal/OpenALOutput.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {

std::shared_ptr<OpenALOutput> OpenMixer(int sampleRate)
{
    std::string failure;
    auto mixer = OpenALOutput::OpenLoopback(sampleRate, failure);
    if (!mixer)
        Log::Warning("LoopbackAudioDevice() / " + failure + ", output is silent");
    return mixer;
}

std::shared_ptr<AudioOutput> OutputOf(const std::shared_ptr<OpenALOutput>& mixer)
{
    if (mixer)
        return mixer;
    return std::make_shared<NullOutput>();
}

} // namespace

LoopbackAudioDevice::LoopbackAudioDevice(int sampleRate)
    : LoopbackAudioDevice(OpenMixer(sampleRate), sampleRate)
{
}

// The base is built before the members, so `mixer` is still set when its backend and output are
// chosen, and only then moved from.
LoopbackAudioDevice::LoopbackAudioDevice(std::shared_ptr<OpenALOutput> mixer, int sampleRate)
    : AudioDevice(mixer ? Backend::Loopback : Backend::Null, OutputOf(mixer))
    , _mixer(std::move(mixer))
    , _sampleRate(sampleRate)
{
}

void LoopbackAudioDevice::Render(std::span<float> out)
{
    if (_mixer)
        _mixer->Render(out);
    else
        std::fill(out.begin(), out.end(), 0.0f);
}

std::vector<float> LoopbackAudioDevice::Render(int frames)
{
    // A negative count gives an empty vector instead of a huge size.
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)));
    Render(out);
    return out;
}
