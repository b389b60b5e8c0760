#pragma once

#include "platform/scene/Component.h"

#include <array>
#include <future>
#include <memory>
#include <vector>

class AudioClip;
class AudioPlayer;

// The game's four sound effects through a growing pool of players. Brick and pickup hits can
// come many per physics step, so they are rate-limited in fixed ticks.
class SoundController : public Component {
public:
    explicit SoundController(GameObject& owner);
    ~SoundController() override;

    static void Initialize();
    static void SetSoundOn(bool b);
    static void PlaySound(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, float playDelay);
    static AudioPlayer* GetAudioSourceOnStandBy();

    static void Play_Success(float volume);
    static void Play_GameOver();
    static void Play_Impact_Brick();
    static void Play_Impact_PickUp();

    void FixedTick() override;

    static SoundController* _instance;
    static std::vector<std::unique_ptr<AudioPlayer>> _audioSource_List;
    static int _ignoreFrame_BrickImpact;
    static int _ignoreFrame_PickUpImpact;

    std::shared_ptr<const AudioClip> _sfx_Success;
    std::shared_ptr<const AudioClip> _sfx_Impact_02;
    std::shared_ptr<const AudioClip> _sfx_Impact_03;
    std::shared_ptr<const AudioClip> _sfx_GameOver;

private:
    static constexpr int kStartPlayers = 10;
    using Clips = std::array<std::shared_ptr<const AudioClip>, 4>;
    static Clips MakeClips();
    void TakeClips();

    // The clips are synthesised beside the rest of the scene's building and picked up by
    // Initialize().
    std::future<Clips> _clipsInMaking;
    void QueueSecondTone();
    // Game seconds each pending second pickup tone has waited; below 0 the slot is free.
    std::array<float, 8> _secondToneWaits { -1, -1, -1, -1, -1, -1, -1, -1 };
};
