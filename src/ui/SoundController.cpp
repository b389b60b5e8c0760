/*
 * Plays the game's sound effects through static state: one current controller, a list of players
 * and two tick countdowns. A worker started in the constructor makes the clips; Initialize() then
 * picks the controller, collects the clips and fills the player list, and until it has run the
 * Play_ calls return silently. Those calls go through PlaySound, which takes an idle player or
 * adds one. FixedTick runs the countdowns and starts the delayed second pickup tone.
 */
#include "ui/SoundController.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "store/UserData.h"

#include <string>
#include <system_error>

SoundController* SoundController::_instance = nullptr;
std::vector<std::unique_ptr<AudioPlayer>> SoundController::_audioSource_List;
int SoundController::_ignoreFrame_BrickImpact = 0;
int SoundController::_ignoreFrame_PickUpImpact = 0;

SoundController::SoundController(GameObject& owner)
    : Component(owner)
{
    // std::async with launch::async throws when no thread can be started. The future then stays
    // invalid, which TakeClips reads as the sign to make the clips itself.
    try {
        _clipsInMaking = std::async(std::launch::async, MakeClips);
    } catch (const std::system_error& e) {
        Log::Warning(std::string("SoundController / no thread for the sound effects, made in place: ") + e.what());
    }
}

SoundController::Clips SoundController::MakeClips()
{
    // TakeClips reads these by index, so the order here and there must stay the same.
    return { ClipSynth::Success(), ClipSynth::BrickKnock(), ClipSynth::PickupPop(), ClipSynth::GameOver() };
}

void SoundController::TakeClips()
{
    // A second Initialize() on the same controller stops here, because a future hands out its
    // result only once.
    if (_sfx_Success)
        return;
    // get() waits for the worker if it is still busy, so the clips are complete from here on.
    const Clips clips = _clipsInMaking.valid() ? _clipsInMaking.get() : MakeClips();
    _sfx_Success = clips[0];
    _sfx_Impact_02 = clips[1];
    _sfx_Impact_03 = clips[2];
    _sfx_GameOver = clips[3];
}

SoundController::~SoundController()
{
    // A controller that is no longer the current one leaves the shared players to its successor.
    if (_instance == this) {
        _instance = nullptr;
        _audioSource_List.clear();
    }
}

void SoundController::Initialize()
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<SoundController>();
    _ignoreFrame_BrickImpact = 0;
    _ignoreFrame_PickUpImpact = 0;
    // Players from an earlier call go first, so a repeated call starts again from kStartPlayers
    // instead of adding to the old list.
    _audioSource_List.clear();
    if (_instance)
        _instance->TakeClips();
    AudioDevice* device = Engine::Instance().audio();
    if (!_instance || !device) {
        Log::Warning("SoundController.Initialize() / no sound controller or audio output; the game is silent");
        return;
    }
    for (const auto* clip :
        { &_instance->_sfx_Success, &_instance->_sfx_Impact_02, &_instance->_sfx_Impact_03, &_instance->_sfx_GameOver })
        device->Preload(*clip);
    for (int i = 0; i < kStartPlayers; ++i)
        _audioSource_List.push_back(device->CreatePlayer());
    SetSoundOn(UserData::_OnSound());
}

void SoundController::SetSoundOn(bool b)
{
    // Only the device volume changes here. PlaySound decides by UserData::_OnSound(), so code that
    // switches the sound has to keep both in step.
    if (AudioDevice* device = Engine::Instance().audio())
        device->MasterVolume(b ? 1.0f : 0.0f);
}

AudioPlayer* SoundController::GetAudioSourceOnStandBy()
{
    for (const auto& player : _audioSource_List)
        if (!player->IsPlaying())
            return player.get();
    AudioDevice* device = Engine::Instance().audio();
    if (!device)
        return nullptr;
    // Reached when every player is busy: with ten playing, an eleventh is made and stays in the
    // list for reuse. The list may move its elements as it grows, but the players themselves stay
    // where they are.
    _audioSource_List.push_back(device->CreatePlayer());
    return _audioSource_List.back().get();
}

void SoundController::PlaySound(
    const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, float playDelay)
{
    if (!UserData::_OnSound() || !clip)
        return;
    AudioPlayer* player = GetAudioSourceOnStandBy();
    if (!player)
        return;
    // A reused player may still carry the last sound's settings, so both are set before each
    // start.
    player->Volume(volume);
    player->Pitch(pitch);
    if (playDelay != 0)
        player->PlayDelayed(clip, playDelay);
    else
        player->Play(clip);
}

void SoundController::Play_Success(float volume)
{
    if (_instance)
        PlaySound(_instance->_sfx_Success, volume, 1, 0);
}

void SoundController::Play_GameOver()
{
    if (_instance)
        PlaySound(_instance->_sfx_GameOver, 1, 1, 0);
}

void SoundController::Play_Impact_Brick()
{
    if (!_instance || _ignoreFrame_BrickImpact > 0)
        return;
    // Varies the pitch a little from hit to hit; a random value of 0.5 gives 0.95 + 0.05 = 1.
    PlaySound(_instance->_sfx_Impact_02, 0.6f, 0.95f + 0.1f * Random::Shared().Value(), 0);
    // Two FixedTick calls bring this back to 0; brick hits before that are dropped, not queued.
    _ignoreFrame_BrickImpact = 2;
}

void SoundController::Play_Impact_PickUp()
{
    if (!_instance || _ignoreFrame_PickUpImpact > 0)
        return;
    PlaySound(_instance->_sfx_Impact_03, 1, 1.25f, 0);
    _instance->QueueSecondTone();
    _ignoreFrame_PickUpImpact = 1;
}

void SoundController::QueueSecondTone()
{
    // At most one pickup sound starts per fixed tick, so a handful of slots always suffice.
    for (float& wait : _secondToneWaits)
        if (wait < 0) {
            // Zero or more marks the slot as taken, and FixedTick adds to it from here.
            wait = 0;
            return;
        }
    Log::Warning("SoundController.Play_Impact_PickUp() / no free slot for the second tone");
}

void SoundController::FixedTick()
{
    // The second pickup tone follows 0.1 s of game time later; counted here rather than in a task
    // per pickup, so that a pickup inside the physics step allocates nothing.
    for (float& wait : _secondToneWaits) {
        if (wait < 0)
            continue;
        wait += Time::deltaTime();
        // The small margin absorbs float rounding: five ticks of 0.02 s can add up to just under
        // 0.1, and the tone would then come a tick late.
        if (wait + 1e-4f >= 0.1f) {
            wait = -1;
            PlaySound(_sfx_Impact_03, 1, 1.75f, 0);
        }
    }
    if (_ignoreFrame_BrickImpact > 0)
        --_ignoreFrame_BrickImpact;
    if (_ignoreFrame_PickUpImpact > 0)
        --_ignoreFrame_PickUpImpact;
}
