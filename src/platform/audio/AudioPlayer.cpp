/*
 * Drives one voice: a play call leaves a clip pending, and StartPending hands it to the voice once
 * the delay is used up and neither a pause nor a suspension holds it. Play calls, Update, Resume
 * and Suspend start sounds only through that gate. Pause and suspension are separate flags, so the
 * voice resumes only when both are clear.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinimumPitch = 1.0f / 16.0f;
constexpr float kMaximumPitch = 16.0f;
// Frame times summed in float miss a round delay by a rounding error; without this margin a delay
// of 0.5 s counted in 0.1 s frames would start one frame late.
constexpr float kDelayTolerance = 1e-5f;

float Clamped(float value, float low, float high, float fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

} // namespace

AudioPlayer::AudioPlayer(std::shared_ptr<AudioOutput> output)
    : _output(std::move(output))
    , _voice(_output->CreateVoice())
    , _suspended(_output->Suspended())
{
    _output->Register(this);
}

AudioPlayer::~AudioPlayer() { _output->Unregister(this); }

void AudioPlayer::Play(std::shared_ptr<const AudioClip> clip) { PlayDelayed(std::move(clip), 0.0f); }

void AudioPlayer::PlayDelayed(std::shared_ptr<const AudioClip> clip, float seconds)
{
    // Runs before the null check, so a missing clip still silences the player, while Clip() keeps
    // the earlier one.
    Stop();
    if (!clip) {
        Log::Warning("AudioPlayer.Play() / no clip given, nothing played");
        return;
    }
    _clip = std::move(clip);
    _paused = false;
    _pending = true;
    _delay = std::isnan(seconds) ? 0.0f : seconds;
    StartPending();
}

void AudioPlayer::Update(float dt)
{
    if (Halted())
        return;
    if (_pending) {
        // Time past the delay is not carried into the sound: 0.25 s in 0.1 s frames starts on the
        // third update, from the clip's beginning.
        _delay -= dt;
        StartPending();
        return;
    }
    _voice->Advance(dt);
}

void AudioPlayer::StartPending()
{
    if (!_pending || _delay > kDelayTolerance || Halted())
        return;
    _pending = false;
    _voice->Start(_clip, _volume, _pitch);
}

void AudioPlayer::Stop()
{
    _pending = false;
    _voice->Stop();
}

void AudioPlayer::Pause()
{
    if (!Halted())
        _voice->Pause();
    // Set after the test; set earlier, it would make Halted() true and the voice would not be
    // paused.
    _paused = true;
}

void AudioPlayer::Resume()
{
    _paused = false;
    if (Halted())
        return;
    _voice->Resume();
    StartPending();
}

void AudioPlayer::Suspend(bool suspended)
{
    const bool wasHalted = Halted();
    _suspended = suspended;
    // Acts only when the combined state changes, so the voice of a paused player is left alone.
    if (!wasHalted && Halted())
        _voice->Pause();
    else if (wasHalted && !Halted()) {
        _voice->Resume();
        StartPending();
    }
}

bool AudioPlayer::IsPlaying() const { return _pending || _voice->IsPlaying(); }

void AudioPlayer::Volume(float volume)
{
    _volume = Clamped(volume, 0.0f, 1.0f, 0.0f);
    _voice->Volume(_volume);
}

void AudioPlayer::Pitch(float pitch)
{
    _pitch = Clamped(pitch, kMinimumPitch, kMaximumPitch, 1.0f);
    _voice->Pitch(_pitch);
}
