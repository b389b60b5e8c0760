/*
 * Forwards each static call to the current PhysicsWorld and falls back to a neutral result when
 * there is none. Only a cast made without a world logs a warning; the other calls stay silent.
 */
#include "platform/physics/Physics2D.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

RaycastHit2D Physics2D::CircleCast(
    Vector2 origin, float radius, Vector2 direction, float distance, std::uint32_t layerMask)
{
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Warning("Physics2D.CircleCast() / no physics world exists");
        return {};
    }
    return world->CircleCast(origin, radius, direction, distance, layerMask);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB)
{
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world no pair counts as ignored.
    return world && world->GetIgnoreLayerCollision(layerA, layerB);
}

Vector2 Physics2D::gravity()
{
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->gravity() : Vector2 {};
}

void Physics2D::gravity(Vector2 value)
{
    // A value set without a world is dropped, not kept for a later one.
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->gravity(value);
}
