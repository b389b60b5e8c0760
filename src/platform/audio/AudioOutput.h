#pragma once

#include <memory>
#include <vector>

class AudioClip;
class AudioPlayer;
class AudioVoice;

// The backend behind an `AudioDevice`. Shared by the device and its players, so either may be
// destroyed first.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    virtual void ApplyMasterVolume(float volume) = 0;
    // Uploads the clip's samples ahead of its first play.
    virtual void Preload(const std::shared_ptr<const AudioClip>&) { }
    // The device's clock moves on (seconds, as given to `AudioDevice::Update`).
    virtual void Advance(float) { }

    // Players register themselves for the lifetime of the player; not owned.
    void Register(AudioPlayer* player);
    void Unregister(AudioPlayer* player);
    const std::vector<AudioPlayer*>& Players() const { return _players; }

    bool Suspended() const { return _suspended; }
    void Suspended(bool suspended) { _suspended = suspended; }

private:
    std::vector<AudioPlayer*> _players;
    bool _suspended = false;
};
