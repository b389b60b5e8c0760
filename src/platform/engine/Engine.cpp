/*
 * Runs each frame as a fixed sequence over the scene it owns. RunFrame turns real time into game
 * time, spends it in whole fixed ticks, then goes through frame ticks, scheduled tasks, late ticks
 * and rendering, calling whichever hooks are set. Teardown drops the tick lists and tasks before
 * the objects they may point to.
 */
#include "platform/engine/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <cassert>

Engine* Engine::_instance = nullptr;

Engine::Engine(float timeScale)
    : _root(std::make_unique<GameObject>("Scene"))
{
    assert(!_instance);
    _instance = this;
    Time::Reset();
    Time::timeScale(timeScale);
}

Engine::~Engine()
{
    // _instance is still set here, so destructors in the scene can reach Instance().
    DestroyScene();
    if (_instance == this)
        _instance = nullptr;
}

Engine& Engine::Instance()
{
    assert(_instance);
    return *_instance;
}

void Engine::DestroyScene()
{
    _frameTicks.clear();
    _fixedTicks.clear();
    _lateTicks.clear();
    _scheduler.Clear();
    _root.reset();
}

void Engine::TickAll(const std::vector<Component*>& list, void (Component::*tick)())
{
    for (Component* component : list) {
        // Tested just before each tick, so a component disabled earlier in the same pass is
        // skipped.
        if (!component->isActiveAndEnabled())
            continue;
        try {
            (component->*tick)();
        } catch (const std::exception& e) {
            Log::Error(std::string("Engine / a tick of ") + component->gameObject().name() + " threw: " + e.what());
        }
    }
}

void Engine::RunFrame(float realDelta)
{
    if (_hooks.beginFrame)
        _hooks.beginFrame();
    Time::BeginFrame(realDelta);

    // Fixed steps of game time; the small tolerance keeps 1.25 x 1/60 from losing a tick to rounding.
    _accumulator += Time::deltaTime();
    _fixedTicksLastFrame = 0;
    constexpr double kTolerance = 1e-7;
    // A frame worth 2.5 steps runs two ticks and carries half a step over.
    while (_accumulator + kTolerance >= Time::kFixedDeltaTime) {
        _accumulator -= Time::kFixedDeltaTime;
        Time::BeginFixedTick();
        TickAll(_fixedTicks, &Component::FixedTick);
        if (_hooks.physicsStep)
            _hooks.physicsStep();
        _fixedTicksLastFrame++;
    }
    // The tolerance lets the last step overdraw by up to 1e-7.
    if (_accumulator < 0)
        _accumulator = 0;
    Time::EndFixedTicks();

    TickAll(_frameTicks, &Component::FrameTick);
    if (_hooks.afterFrameTicks)
        _hooks.afterFrameTicks();
    _scheduler.ResumeFrame();
    TickAll(_lateTicks, &Component::LateTick);
    if (_hooks.render)
        _hooks.render();
    _scheduler.ResumeEndOfFrame();
}
