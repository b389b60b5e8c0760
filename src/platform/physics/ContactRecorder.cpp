/*
 * Turns Box2D's contact callbacks into events queued on the PhysicsWorld: solid pairs become
 * collisions with normal, points and approach velocity, pairs with a sensor become trigger enters
 * and exits.
 */
#include "platform/physics/ContactRecorder.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }
} // namespace

void ContactRecorder::BeginContact(b2Contact* contact)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    // Fixtures without a Collider2D in their user data raise no event.
    if (!a || !b)
        return;
    if (fa->IsSensor() || fb->IsSensor()) {
        _world.AddTrigger(PhysicsWorld::ContactEvent::Kind::TriggerEnter, *a, *b);
        return;
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const int count = contact->GetManifold()->pointCount;
    Vector2 points[2];
    for (int i = 0; i < count && i < 2; ++i)
        points[i] = { manifold.points[i].x, manifold.points[i].y };
    // BeginContact runs before Box2D resolves the contact, so these are still the velocities from
    // before the bounce.
    const b2Vec2 va = fa->GetBody()->GetLinearVelocity();
    const b2Vec2 vb = fb->GetBody()->GetLinearVelocity();
    // Box2D's normal points from A to B.
    _world.AddCollision(
        *a, *b, { -manifold.normal.x, -manifold.normal.y }, { va.x - vb.x, va.y - vb.y }, count, points);
}

void ContactRecorder::EndContact(b2Contact* contact)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Solid pairs have no exit event, so only pairs with a sensor go on.
    if (!fa->IsSensor() && !fb->IsSensor())
        return;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (a && b)
        _world.AddTrigger(PhysicsWorld::ContactEvent::Kind::TriggerExit, *a, *b);
}
