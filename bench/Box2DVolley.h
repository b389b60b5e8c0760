#pragma once

#include "platform/core/Vector.h"
#include "store/GameStatus.h"

#include <box2d/box2d.h>

#include <memory>
#include <vector>

// The reference for the game's fixed tick: a bare Box2D world with the game's walls and bricks,
// the volley's ball bodies launched on the game's schedule, the game's speed and angle re-imposed
// in a plain loop before each step, and a ball taken out when it would cross the bottom line.
class Box2DVolley {
public:
    Box2DVolley(const GameStatus& field, int bodies, Vector2 launch, float angleDegrees, int launchGap);

    // One fixed step: launches, re-imposed speed, landings, the world's step.
    void Step();
    int flying() const { return _flying; }
    int landed() const { return _landed; }
    bool done() const { return _landed == static_cast<int>(_balls.size()); }

private:
    b2World _world;
    std::vector<b2Body*> _balls;
    std::vector<unsigned char> _state; // 0 waiting, 1 flying, 2 landed
    Vector2 _direction;
    int _gap;
    int _tick = 0;
    int _flying = 0;
    int _landed = 0;
};
