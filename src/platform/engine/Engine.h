#pragma once

#include "platform/scene/GameObject.h"
#include "platform/tasks/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The frame loop, in the order the game relies on: input, fixed ticks with physics, frame
// ticks, scheduled tasks, late ticks, render, end-of-frame tasks.
class AudioDevice;

class Engine {
public:
    // A part of the loop that the platform's systems plug in.
    struct Hooks {
        std::function<void()> beginFrame; // read events, update input
        std::function<void()> physicsStep; // one fixed step of physics plus its contact callbacks
        std::function<void()> afterFrameTicks; // e.g. network polling, before scheduled tasks
        std::function<void()> render;
        // The screen as drawn this frame, RGBA rows top to bottom; false when it cannot be read.
        std::function<bool(int& width, int& height, std::vector<std::uint8_t>& rgba)> captureScreen;
    };

    // The game's time scale until it sets one.
    explicit Engine(float timeScale);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();

    GameObject& SceneRoot() { return *_root; }
    Scheduler& scheduler() { return _scheduler; }
    Hooks& hooks() { return _hooks; }
    // The run's audio output; owned by whoever set up the platform, outlives the scene.
    AudioDevice* audio() const { return _audio; }
    void audio(AudioDevice* device) { _audio = device; }

    // Ticks run in registration order; registration order is the scene's creation order.
    void AddFrameTick(Component& component) { _frameTicks.push_back(&component); }
    void AddFixedTick(Component& component) { _fixedTicks.push_back(&component); }
    void AddLateTick(Component& component) { _lateTicks.push_back(&component); }

    // One frame of `realDelta` seconds of real time.
    void RunFrame(float realDelta);
    int FixedTicksLastFrame() const { return _fixedTicksLastFrame; }

    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Destroys the scene before the systems it points into.
    void DestroyScene();

private:
    static void TickAll(const std::vector<Component*>& list, void (Component::*tick)());

    std::unique_ptr<GameObject> _root;
    Scheduler _scheduler;
    Hooks _hooks;
    AudioDevice* _audio = nullptr;
    std::vector<Component*> _frameTicks;
    std::vector<Component*> _fixedTicks;
    std::vector<Component*> _lateTicks;
    double _accumulator = 0;
    int _fixedTicksLastFrame = 0;
    bool _quitRequested = false;
    static Engine* _instance;
};
