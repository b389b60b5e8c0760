/*
 * Owns one OpenAL device and context and mixes the voices' sounds through them. The two factories
 * differ in the device they open and in the `render` function, which only the loopback one passes
 * on; both undo what they opened when a later step fails. Voices get their sources from this
 * context and their samples from `BufferFor`, which uploads a clip once and keeps it until the
 * output is destroyed. AL works on whichever context is current, so methods that make AL calls use
 * `MakeCurrent` first.
 */
#include "platform/audio/openal/OpenALOutput.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/openal/OpenALVoice.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {

// Extension functions are not in the library's table; they are looked up by name and come back
// untyped, hence the cast.
template <typename Function> Function Extension(const OpenALLibrary& al, ALCdevice* device, const char* name)
{
    return reinterpret_cast<Function>(al.GetProcAddress(device, name));
}

} // namespace

std::shared_ptr<OpenALOutput> OpenALOutput::OpenDevice(std::string& failure)
{
    const OpenALLibrary* al = OpenALLibrary::Get();
    if (!al) {
        failure = "OpenAL is not installed";
        return nullptr;
    }
    ALCdevice* device = al->OpenDevice(nullptr);
    if (!device) {
        failure = "no sound device";
        return nullptr;
    }
    ALCcontext* context = al->CreateContext(device, nullptr);
    if (!context) {
        // The name is read before the device is closed, as the handle is invalid afterwards.
        failure = "cannot create a context on \"" + std::string(al->GetString(device, ALC_DEVICE_SPECIFIER)) + "\"";
        al->CloseDevice(device);
        return nullptr;
    }
    return std::make_shared<OpenALOutput>(*al, device, context, nullptr);
}

std::shared_ptr<OpenALOutput> OpenALOutput::OpenLoopback(int sampleRate, std::string& failure)
{
    const OpenALLibrary* al = OpenALLibrary::Get();
    if (!al) {
        failure = "OpenAL is not installed";
        return nullptr;
    }
    if (!al->IsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        failure = "no loopback extension";
        return nullptr;
    }
    const auto open = Extension<LPALCLOOPBACKOPENDEVICESOFT>(*al, nullptr, "alcLoopbackOpenDeviceSOFT");
    const auto supported = Extension<LPALCISRENDERFORMATSUPPORTEDSOFT>(*al, nullptr, "alcIsRenderFormatSupportedSOFT");
    const auto render = Extension<LPALCRENDERSAMPLESSOFT>(*al, nullptr, "alcRenderSamplesSOFT");
    // Calls `open` only if all three functions were found, so one null check below covers both
    // failures.
    ALCdevice* device = open && supported && render ? open(nullptr) : nullptr;
    if (!device) {
        failure = "cannot open a loopback device";
        return nullptr;
    }
    if (!supported(device, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        failure = "mono float at " + std::to_string(sampleRate) + " Hz is not supported";
        al->CloseDevice(device);
        return nullptr;
    }
    // No HRTF and no limiter: the mix is the plain sum of the sources, as tests expect.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT,
        ALC_MONO_SOFT,
        ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT,
        ALC_FREQUENCY,
        sampleRate,
        ALC_HRTF_SOFT,
        ALC_FALSE,
        ALC_OUTPUT_LIMITER_SOFT,
        ALC_FALSE,
        0,
    };
    ALCcontext* context = al->CreateContext(device, attributes);
    if (!context) {
        failure = "cannot create a loopback context";
        al->CloseDevice(device);
        return nullptr;
    }
    return std::make_shared<OpenALOutput>(*al, device, context, render);
}

OpenALOutput::OpenALOutput(
    const OpenALLibrary& al, ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
    : _al(al)
    , _device(device)
    , _context(context)
    , _render(render)
{
    MakeCurrent();
    // Every sound sits on the listener: no distance attenuation, no panning.
    _al.DistanceModel(AL_NONE);
}

// Voices must be gone by now: AL refuses to delete a buffer that a source still uses. Buffers go
// first, while their context is current, then the context, then the device, which cannot be closed
// while it still has contexts or buffers.
OpenALOutput::~OpenALOutput()
{
    MakeCurrent();
    for (const Upload& upload : _uploads)
        if (upload.buffer)
            _al.DeleteBuffers(1, &upload.buffer);
    _al.MakeContextCurrent(nullptr);
    _al.DestroyContext(_context);
    _al.CloseDevice(_device);
}

std::unique_ptr<AudioVoice> OpenALOutput::CreateVoice() { return std::make_unique<OpenALVoice>(*this); }

void OpenALOutput::ApplyMasterVolume(float volume)
{
    MakeCurrent();
    _al.Listenerf(AL_GAIN, volume);
}

void OpenALOutput::Preload(const std::shared_ptr<const AudioClip>& clip) { BufferFor(clip); }

void OpenALOutput::Render(std::span<float> out)
{
    if (!_render) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    // Mono, so one float is one frame. The call names the device and does not need the current
    // context.
    _render(_device, out.data(), static_cast<ALCsizei>(out.size()));
}

void OpenALOutput::MakeCurrent()
{
    if (_al.GetCurrentContext() != _context)
        _al.MakeContextCurrent(_context);
}

ALuint OpenALOutput::BufferFor(const std::shared_ptr<const AudioClip>& clip)
{
    // Matched by object, not by content: two equal clips get two buffers.
    const auto cached = std::find_if(_uploads.begin(), _uploads.end(), [&](const Upload& u) { return u.clip == clip; });
    if (cached != _uploads.end())
        return cached->buffer;

    Upload upload { clip, 0 };
    if (clip->SampleCount() > 0) {
        MakeCurrent();
        // Drops any older error, which would otherwise be blamed on this upload.
        _al.GetError();
        _al.GenBuffers(1, &upload.buffer);
        const auto samples = clip->Samples();
        _al.BufferData(upload.buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
            clip->SampleRate());
        // One check covers both calls above, as AL keeps the first error until it is read.
        if (const ALenum error = _al.GetError(); error != AL_NO_ERROR) {
            Log::Warning("AudioDevice.Preload() / clip \"" + clip->Name() + "\" cannot be uploaded (AL error "
                + std::to_string(error) + "), kept silent");
            if (_al.IsBuffer(upload.buffer))
                _al.DeleteBuffers(1, &upload.buffer);
            upload.buffer = 0;
        }
    }
    // Empty and failed clips are cached too, with buffer 0, so the warning comes once per clip and
    // no upload is retried.
    _uploads.push_back(std::move(upload));
    return _uploads.back().buffer;
}
