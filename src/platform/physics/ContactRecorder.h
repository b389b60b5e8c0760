#pragma once

#include <box2d/box2d.h>

class PhysicsWorld;

// Box2D's listener: only records, so that nothing changes the world while Box2D walks it.
class ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(PhysicsWorld& world)
        : _world(world)
    {
    }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    PhysicsWorld& _world;
};
