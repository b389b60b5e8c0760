#pragma once

#include <memory>
#include <string_view>

class AudioClip;

// Makes the game's four sound effects at start-up. Pure functions of the sample rate: the same
// rate always gives the same samples. Every clip starts and ends at silence and peaks well below
// full scale, so playing several at once does not clip.
class ClipSynth {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr std::string_view kSuccessName = "sfx_Success";
    static constexpr std::string_view kBrickKnockName = "sfx_Impact_02";
    static constexpr std::string_view kPickupPopName = "sfx_Impact_03";
    static constexpr std::string_view kGameOverName = "sfx_GameOver";

    // New balls arrive: three rising bell partials, 0.6 s.
    static std::shared_ptr<AudioClip> Success(int sampleRate = kSampleRate);
    // A ball hits a brick: a damped wooden tone with a click, 60 ms.
    static std::shared_ptr<AudioClip> BrickKnock(int sampleRate = kSampleRate);
    // A pickup is collected: a quick upward sweep, 90 ms.
    static std::shared_ptr<AudioClip> PickupPop(int sampleRate = kSampleRate);
    // The game is lost: a slow falling tone, 1.2 s.
    static std::shared_ptr<AudioClip> GameOver(int sampleRate = kSampleRate);
};
