#pragma once

#include "platform/core/Vector.h"
#include "store/GameStatus.h"

#include <box2d/box2d.h>

#include <vector>

// The reference for the game's fixed tick: a bare Box2D world with the game's walls and bricks
// and the volley's ball bodies, the game's speed and angle re-imposed in a plain loop before each
// step, and a ball taken out when it would cross the bottom line.
class Box2DVolley {
public:
    struct Launch {
        Vector2 position;
        Vector2 velocity;
    };

    Box2DVolley(const GameStatus& field, const std::vector<Launch>& balls);

    // One fixed step: re-imposed speed, landings, the world's step.
    void Step();
    int flying() const { return _flying; }

private:
    b2World _world;
    std::vector<b2Body*> _balls;
    std::vector<unsigned char> _flyingFlags;
    int _flying = 0;
};
