#pragma once

#include "platform/core/Vector.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit2D.h"

#include <cstdint>
#include <limits>

// The game's view of the physics world: casts and the layer collision matrix.
class Physics2D {
public:
    // See PhysicsWorld::CircleCast. Nothing is hit while no world exists.
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction,
        float distance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = LayerMask::kEverything);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static Vector2 gravity();
    static void gravity(Vector2 value);
};
