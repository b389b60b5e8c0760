#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/openal/OpenALLibrary.h"

#include <AL/alext.h>

#include <span>
#include <string>

// An OpenAL device with its one context: the system's sound device, or a loopback device that
// mixes only when asked to. Every AL call of this folder goes through the output it belongs to.
class OpenALOutput : public AudioOutput {
public:
    // Empty, with the reason in `failure`, when the device or its context cannot be made.
    static std::shared_ptr<OpenALOutput> OpenDevice(std::string& failure);
    static std::shared_ptr<OpenALOutput> OpenLoopback(int sampleRate, std::string& failure);

    // Takes ownership of both; `render` is set for a loopback device only.
    OpenALOutput(const OpenALLibrary& al, ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render);
    ~OpenALOutput() override;
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void ApplyMasterVolume(float volume) override;
    void Preload(const std::shared_ptr<const AudioClip>& clip) override;

    // Loopback only: mixes the next frames, mono float.
    void Render(std::span<float> out);

    const OpenALLibrary& al() const { return _al; }
    // Several outputs may exist at once (tests); AL calls act on the current context.
    void MakeCurrent();
    // The clip's buffer, uploaded on first use; 0 when it holds nothing playable.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);

private:
    struct Upload {
        // Held so that the clip's address cannot be reused by another clip while cached.
        std::shared_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    const OpenALLibrary& _al;
    ALCdevice* _device;
    ALCcontext* _context;
    LPALCRENDERSAMPLESSOFT _render;
    std::vector<Upload> _uploads;
};
