#pragma once

#include <memory>

class AudioClip;
class AudioOutput;
class AudioPlayer;

// The audio output of the run: makes players, holds the master volume, and is stepped once per
// frame. `Open` never fails: without a sound device the output is silent.
class AudioDevice {
public:
    enum class Backend {
        OpenAL, // the system's default sound device
        Loopback, // mixed into memory on demand (`LoopbackAudioDevice::Render`), no device
        Recording, // silent; keeps a list of every sound started (`RecordingAudioDevice`)
        Null, // silent
    };

    // Falls back to `Null` with one log line when the OpenAL device cannot be opened.
    static std::unique_ptr<AudioDevice> Open(Backend backend);
    // Made by `Open` and the derived devices; `output` is this folder's backend.
    AudioDevice(Backend backend, std::shared_ptr<AudioOutput> output);
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // What is really behind the device after any fallback.
    Backend ActiveBackend() const { return _backend; }

    std::unique_ptr<AudioPlayer> CreatePlayer();
    // Uploads a clip now so that its first play does no work beyond starting the source.
    void Preload(const std::shared_ptr<const AudioClip>& clip);

    float MasterVolume() const { return _masterVolume; }
    // Scales everything the device plays; clamped to [0, 1].
    void MasterVolume(float volume);

    // Once per frame: every player of this device gets `Update(dt)`. Silent backends count sounds
    // down only here, so without it their players never stop playing.
    void Update(float dt);
    // Holds every player where it is (the window lost focus); new plays wait for `Resume`.
    void Pause();
    void Resume();
    bool IsPaused() const;

private:
    Backend _backend;
    std::shared_ptr<AudioOutput> _output;
    float _masterVolume = 1.0f;
};
