#pragma once

#include <memory>

class AudioClip;
class AudioOutput;
class AudioVoice;

// One sound source: plays one clip at a time with its own volume and pitch. Made by
// `AudioDevice::CreatePlayer`; it may outlive the device.
class AudioPlayer {
public:
    explicit AudioPlayer(std::shared_ptr<AudioOutput> output);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts `clip` from its beginning, cutting off what this player was playing.
    void Play(std::shared_ptr<const AudioClip> clip);
    // Starts `clip` once `Update` has been given `seconds` in total; 0 or less starts at once.
    void PlayDelayed(std::shared_ptr<const AudioClip> clip, float seconds);
    // Counts a pending delay down and advances clock-less backends. Called once per frame, either
    // by `AudioDevice::Update` for every player or by the owner for this one (not both); whether
    // `dt` is real or game time is the caller's choice.
    void Update(float dt);
    void Stop();
    // A paused player keeps its place and its pending delay.
    void Pause();
    void Resume();
    bool IsPaused() const { return _paused; }
    // True from a play call until the sound ends or is stopped: a pending delay and a pause count.
    bool IsPlaying() const;

    float Volume() const { return _volume; }
    // Clamped to [0, 1].
    void Volume(float volume);
    float Pitch() const { return _pitch; }
    // Playback speed factor (2 = an octave up and half as long), clamped to [1/16, 16].
    void Pitch(float pitch);
    // The last clip given to a play call; empty before the first.
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }

    // Device side: the whole output is suspended or resumed (window focus).
    void Suspend(bool suspended);

private:
    bool Halted() const { return _paused || _suspended; }
    void StartPending();

    std::shared_ptr<AudioOutput> _output;
    std::unique_ptr<AudioVoice> _voice;
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _pending = false;
    float _delay = 0.0f;
    bool _paused = false;
    bool _suspended = false;
};
