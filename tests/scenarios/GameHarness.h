#pragma once

#include "platform/core/Vector.h"
#include "platform/engine/Runtime.h"
#include "store/GameStatus.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Ball;
class Shooter;

// The whole game in this process, as the headless runner runs it: the platform's runtime and the
// game scene, frames of 1/60 s real time, touches through the platform's input queue.
class GameHarness {
public:
    struct Options {
        std::uint64_t seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        // Written to the preference store and the save files before the game starts.
        bool speedMode = false;
        bool powerMode = false;
        int bestScore = 0;
        bool tutorialCleared = true;
        // Off, the start-up raises the no-network alert (and pauses) as on a phone offline.
        bool network = true;
        // The profile the game imitates ("android", "iphone", "linux") and its language ("ko", "en").
        std::string platform = "linux";
        std::string language; // empty: from the environment
        // Revives left in a resumed game (a new game always gets one).
        int reviveCount = 0;
        // A saved game to resume at start-up; none lands on the title page.
        std::shared_ptr<GameStatus> savedGame;
        // Keeps the files of an earlier harness (the application started again); see
        // HandOverDataDir. This harness then removes them at its end.
        std::filesystem::path dataDir;
        // A real window (under a test's X server) instead of no picture at all.
        Runtime::Display display = Runtime::Display::None;
    };

    struct BrickState {
        int column, row, hp;
        bool operator==(const BrickState&) const = default;
    };
    struct PickUpState {
        int column, row;
        bool operator==(const PickUpState&) const = default;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    void RunFrames(int count);
    // Real seconds of each frame from now on (1/60 s without it).
    void FrameTimes(std::function<float()> next) { _frameTime = std::move(next); }
    // From now on every frame also waits up to 2 ms for replies, so that a loopback service
    // answers within the frames a test runs.
    void WaitForRepliesEachFrame();
    // Frames until `done` holds (checked after every frame); false after `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Until the turn is ready for aiming.
    bool RunUntilAiming(int maxFrames = 600);

    // Touches in screen pixels, applied at the next frame (one phase change per frame).
    void TouchDown(Vector2 screen, int finger = 0);
    void TouchMove(Vector2 screen, int finger = 0);
    void TouchUp(Vector2 screen, int finger = 0);
    Vector2 WorldToScreen(Vector3 world) const;
    // Drags from the launcher `distance` world units along `angle` degrees and lifts, over 3 frames.
    void Shoot(float angle, float distance = 3);
    // A drag between two world points over 3 frames.
    void Drag(Vector3 fromWorld, Vector3 toWorld);
    // A finger down and up on the visible, pressable UI button of that scene object name, over
    // 2 frames; false (and nothing touched) when there is none.
    bool Click(const std::string& buttonName);

    // What the player sees.
    std::string State() const;
    bool Aiming() const;
    int Turn() const;
    int Score() const;
    int BestScore() const;
    int BallCount() const;
    Vector3 Launch() const;
    int BallsFlying() const;
    std::vector<BrickState> Bricks() const;
    std::vector<PickUpState> PickUps() const;
    bool Saved() const;
    // Balls back on the bottom line in the running volley, and where the first of them landed
    // (the next launch point).
    int BallsBack() const;
    Vector3 NextLaunch() const;
    // Balls still waiting at the launcher to be fired.
    int BallsWaiting() const;
    // The fade that ends a volley early once nothing more can be hit is under way.
    bool VolleyFading() const;
    // The field lines have shattered (the game is lost), and the turn generator calls it over.
    bool LinesBroken() const;
    bool GameOver() const;
    // How grey the field is drawn: 0 in colour, 1 fully grey.
    float Greyness() const;
    // Every ball object the player owns and the fired ones of the running volley.
    const std::vector<Ball*>& Balls() const;
    Shooter& shooter() const;

    // A hash of everything that moves or counts: the game as the player sees it this frame.
    std::uint64_t StateHash() const;

    const std::filesystem::path& dataDir() const { return _dataDir; }
    // The files outlive this harness, for the next one (one engine exists at a time).
    std::filesystem::path HandOverDataDir()
    {
        _ownsDataDir = false;
        return _dataDir;
    }

    // Frames run so far.
    long frames() const { return _frames; }

private:
    std::filesystem::path _dataDir;
    bool _ownsDataDir = false;
    std::unique_ptr<Runtime> _runtime;
    long _frames = 0;
    std::function<float()> _frameTime;
};
