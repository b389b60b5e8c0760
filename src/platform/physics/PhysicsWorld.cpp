/*
 * Runs one fixed tick of 2D physics and hands its contacts to game components. Step pulls moved
 * transforms and queued forces into the bodies, lets Box2D and then the ball solver advance them,
 * and copies the poses back to the transforms. Contacts collect in _pending; DispatchContacts,
 * called after Step, swaps them into _dispatching and delivers them to both sides. The active
 * lists hold the bodies and colliders that take part, and each item stores its own slot in its
 * list. Casts walk the same collider list with exact shapes instead of asking Box2D.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BallSolver.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/ContactReceiver.h"
#include "platform/physics/ContactRecorder.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

#include <box2d/box2d.h>

#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {
// Contacts of one step rarely exceed this; the queues grow beyond it if they must.
constexpr std::size_t kReservedEvents = 1024;

// Appends an item and stores its index in the item's own slot. A slot of 0 or more means it is
// listed already, so adding twice does nothing.
template <class T> void InsertSlot(std::vector<T*>& list, T& item, int& slot)
{
    if (slot >= 0)
        return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// Removes in constant time by moving the last item into the gap: erasing slot 1 of five moves item
// 4 to slot 1 and rewrites its stored index. List order is therefore not stable.
template <class T, class SlotOf> void EraseSlot(std::vector<T*>& list, int& slot, SlotOf slotOf)
{
    if (slot < 0)
        return;
    T* last = list.back();
    list[slot] = last;
    slotOf(*last) = slot;
    list.pop_back();
    // Set last, because when the item is itself the last one, slotOf has just written the old
    // index back into this same field.
    slot = -1;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }
} // namespace

PhysicsWorld* PhysicsWorld::_instance = nullptr;

PhysicsWorld::PhysicsWorld()
    : _world(std::make_unique<b2World>(b2Vec2 { 0, -9.81f }))
    , _recorder(std::make_unique<ContactRecorder>(*this))
    , _solver(std::make_unique<BallSolver>())
{
    if (_instance)
        Log::Warning("PhysicsWorld / a second world replaces the first as the instance");
    _instance = this;
    _world->SetContactListener(_recorder.get());
    // Room for a late game's balls, bricks and pieces, so that a big volley does not allocate
    // inside the fixed tick.
    _activeBodies.reserve(kReservedBodies);
    _activeColliders.reserve(kReservedBodies);
    _pending.reserve(kReservedBodies);
    _dispatching.reserve(kReservedBodies);
    _scratchColliders.reserve(kReservedBodies);
    _collisionMasks.fill(static_cast<std::uint16_t>(LayerMask::kEverything));
    // Balls pass through each other; pieces touch nothing. Both are filtered before Box2D
    // creates a contact, which is what keeps hundreds of balls cheap.
    const int ball = LayerMask::NameToLayer("Ball");
    _collisionMasks[ball] &= static_cast<std::uint16_t>(~(1u << ball));
    const int piece = LayerMask::NameToLayer("Piece");
    // Both directions are cleared to keep the masks symmetric: Piece ends at 0, and Ball, which
    // already lacks its own bit 0x400, at 0xEBFF.
    for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
        _collisionMasks[piece] &= static_cast<std::uint16_t>(~(1u << layer));
        _collisionMasks[layer] &= static_cast<std::uint16_t>(~(1u << piece));
    }
    _pending.reserve(kReservedEvents);
    _dispatching.reserve(kReservedEvents);
}

PhysicsWorld::~PhysicsWorld()
{
    *_alive = false;
    // A later world may have taken over as the instance; it must stay registered.
    if (_instance == this)
        _instance = nullptr;
    _world->SetContactListener(nullptr);
    // Members are destroyed in reverse order of declaration, which would end the recorder and
    // solver before the Box2D world; resetting here ends the world first.
    _world.reset();
}

PhysicsWorld& PhysicsWorld::Instance()
{
    assert(_instance);
    return *_instance;
}

Vector2 PhysicsWorld::gravity() const
{
    const b2Vec2 g = _world->GetGravity();
    return { g.x, g.y };
}

void PhysicsWorld::gravity(Vector2 value) { _world->SetGravity({ value.x, value.y }); }

void PhysicsWorld::Step(float dt)
{
    // Written as a negation so that NaN is refused along with zero and negative steps; a pending
    // move later divides by dt.
    if (!(dt > 0))
        return;
    PrepareBodiesForStep(dt);
    _stepping = true;
    _world->Step(dt, kVelocityIterations, kPositionIterations);
    if (!_solver->empty())
        _solver->Step(dt, *this);
    _stepping = false;
    WriteBack();
}

void PhysicsWorld::SyncTransforms()
{
    // Indices, not iterators: a rebuilt fixture may refresh its body's place in the lists.
    for (std::size_t i = 0; i < _activeColliders.size(); ++i)
        _activeColliders[i]->SyncFromTransform();
    for (std::size_t i = 0; i < _activeBodies.size(); ++i)
        _activeBodies[i]->SyncFromTransform();
}

void PhysicsWorld::PrepareBodiesForStep(float dt)
{
    SyncTransforms();
    for (Rigidbody2D* body : _activeBodies) {
        // A pending move becomes a velocity that covers the gap in one step: 0.1 units at dt 0.02
        // gives 5 units per second. The body's own velocity is saved and put back by WriteBack.
        if (body->_movePending) {
            body->_movePending = false;
            body->_moveSavedVelocity = body->velocity();
            body->velocity((body->_moveTarget - body->position()) / dt);
            body->_moveRestore = true;
        }
        if (body->_force == Vector2 {} && body->_torque == 0)
            continue;
        if (body->_solverSlot >= 0) {
            BallState& s = (*_solver)[body->_solverSlot];
            s.force += body->_force;
            s.torque += body->_torque;
            s.awake = true;
        } else {
            body->_body->ApplyForceToCenter({ body->_force.x, body->_force.y }, true);
            body->_body->ApplyTorque(body->_torque, true);
        }
        body->_force = {};
        body->_torque = 0;
    }
}

void PhysicsWorld::WriteBack()
{
    for (Rigidbody2D* body : _activeBodies) {
        Transform& t = body->transform();
        if (body->_solverSlot >= 0) {
            const BallState& s = (*_solver)[body->_solverSlot];
            if (s.awake)
                t.SetSimulatedPose({ s.position.x, s.position.y, body->_z }, s.angle * Mathf::Rad2Deg);
        } else if (body->_bodyType != RigidbodyType2D::Static && body->_body->IsAwake()) {
            const b2Body& b = *body->_body;
            // An awake kinematic body without motion is skipped, so its transform is not
            // rewritten; dynamic bodies and finished moves are written regardless.
            const bool resting = b.GetLinearVelocity() == b2Vec2_zero && b.GetAngularVelocity() == 0;
            if (body->_bodyType == RigidbodyType2D::Dynamic || !resting || body->_moveRestore) {
                const b2Vec2 p = b.GetPosition();
                t.SetSimulatedPose({ p.x, p.y, body->_z }, b.GetAngle() * Mathf::Rad2Deg);
            }
        }
        // Only after the pose is out, since the resting test above must see the velocity the move
        // used.
        if (body->_moveRestore) {
            body->_moveRestore = false;
            body->velocity(body->_moveSavedVelocity);
        }
    }
}

void PhysicsWorld::ballSolverEnabled(bool enabled)
{
    if (enabled == _ballSolverEnabled)
        return;
    // Stored before the loop, because RefreshSimulation reads it to decide which simulation gets
    // each body.
    _ballSolverEnabled = enabled;
    for (std::size_t i = 0; i < _activeBodies.size(); ++i)
        _activeBodies[i]->RefreshSimulation();
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Warning("PhysicsWorld.IgnoreLayerCollision() / layers " + std::to_string(layerA) + " and "
            + std::to_string(layerB) + " are not both physics layers 0-15");
        return;
    }
    // Both masks change together, so the matrix stays symmetric and GetIgnoreLayerCollision need
    // look at one side only. Ignoring layers 8 and 9, say, clears bit 0x200 in mask 8 and 0x100 in
    // mask 9.
    const auto bitA = static_cast<std::uint16_t>(1u << layerA);
    const auto bitB = static_cast<std::uint16_t>(1u << layerB);
    if (ignore) {
        _collisionMasks[layerA] &= static_cast<std::uint16_t>(~bitB);
        _collisionMasks[layerB] &= static_cast<std::uint16_t>(~bitA);
    } else {
        _collisionMasks[layerA] |= bitB;
        _collisionMasks[layerB] |= bitA;
    }
    for (Collider2D* c : _activeColliders)
        c->UpdateFilter();
    // Whether a body may use the ball solver depends on its layer ignoring itself, so the change
    // can move bodies between the solver and Box2D.
    for (std::size_t i = 0; i < _activeBodies.size(); ++i)
        _activeBodies[i]->RefreshSimulation();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB))
        return false;
    return (_collisionMasks[layerA] & (1u << layerB)) == 0;
}

std::uint16_t PhysicsWorld::CollisionMask(int layer) const { return ValidLayer(layer) ? _collisionMasks[layer] : 0; }

RaycastHit2D PhysicsWorld::CircleCast(
    Vector2 origin, float radius, Vector2 direction, float distance, std::uint32_t layerMask)
{
    SyncTransforms();
    // With a unit direction, the sweep's t is a distance in world units.
    const Vector2 dir = direction.normalized();
    const float maxDistance = distance > 0 && dir != Vector2 {} ? distance : 0; // NaN gives 0 too
    radius = radius > 0 ? radius : 0;

    RaycastHit2D result;
    float bestDistance = std::numeric_limits<float>::infinity();
    float deepest = 0;
    for (Collider2D* c : _activeColliders) {
        if (c->_isTrigger || !(layerMask & (1u << c->_layer)))
            continue;
        if (c->_attachedRigidbody && !c->_attachedRigidbody->_inSimulation)
            continue;
        const ColliderShape shape = c->WorldShape();
        Vector2 normal;
        Vector2 closest;
        const float separation = shape.Separation(origin, radius, normal, closest);
        if (separation <= 0) {
            // The first overlap replaces any swept hit, and after it only a deeper one wins: -0.3
            // beats -0.1.
            if (bestDistance > 0 || separation < deepest) {
                bestDistance = 0;
                deepest = separation;
                result.collider = c;
                result.point = closest;
                // The normal is zero when the origin sits exactly on a circle's centre; the result
                // then faces back against the cast, or up if there is no direction.
                result.normal = normal != Vector2 {} ? normal : (dir != Vector2 {} ? -dir : Vector2 { 0, 1 });
            }
            continue;
        }
        if (bestDistance == 0 || maxDistance == 0)
            continue;
        ShapeSweepHit hit;
        // Capping the sweep at the best distance so far rules out farther shapes; on a tie the
        // first collider found stays.
        if (shape.Sweep(origin, dir, radius, std::min(maxDistance, bestDistance), hit) && hit.t < bestDistance) {
            bestDistance = hit.t;
            result.collider = c;
            result.point = hit.point;
            result.normal = hit.normal;
        }
    }
    if (result.collider) {
        result.distance = bestDistance;
        result.centroid = origin + dir * bestDistance;
    }
    return result;
}

int PhysicsWorld::contactCount() const { return _world->GetContactCount(); }

int PhysicsWorld::ballSolverBodyCount() const { return _solver->size(); }

void PhysicsWorld::AddCollision(
    Collider2D& a, Collider2D& b, Vector2 normalA, Vector2 relativeVelocityA, int pointCount, const Vector2* points)
{
    ContactEvent e;
    e.kind = ContactEvent::Kind::CollisionEnter;
    e.a = &a;
    e.b = &b;
    e.normalA = normalA;
    e.relativeVelocityA = relativeVelocityA;
    e.pointCount = pointCount < 0 ? 0 : (pointCount > 2 ? 2 : pointCount);
    for (int i = 0; i < e.pointCount; ++i)
        e.points[i] = points[i];
    _pending.push_back(e);
}

// Leaves the normal, velocity and points at their defaults, which delivery does not read for
// triggers.
void PhysicsWorld::AddTrigger(ContactEvent::Kind kind, Collider2D& a, Collider2D& b)
{
    ContactEvent e;
    e.kind = kind;
    e.a = &a;
    e.b = &b;
    _pending.push_back(e);
}

// Clears the pointers but keeps the entries, as a dispatch in progress walks the queue by index.
// Delivery skips an event once either side is null.
void PhysicsWorld::PurgeEvents(const Collider2D& collider)
{
    for (auto* list : { &_pending, &_dispatching })
        for (ContactEvent& e : *list) {
            if (e.a == &collider)
                e.a = nullptr;
            if (e.b == &collider)
                e.b = nullptr;
        }
}

void PhysicsWorld::ForgetTrigger(Collider2D& trigger) { _solver->ForgetTrigger(trigger, *this); }

void PhysicsWorld::DispatchContacts()
{
    if (_pending.empty() || !_dispatching.empty())
        return; // nothing to do, or called again from inside a callback
    // Contacts raised by callbacks land in the emptied _pending and wait for the next dispatch, so
    // the queue being walked does not grow.
    std::swap(_pending, _dispatching);
    for (std::size_t i = 0; i < _dispatching.size(); ++i) {
        DeliverSide(i, true);
        DeliverSide(i, false);
    }
    // A non-empty _dispatching marks a dispatch in progress, so it has to be cleared before the
    // next one can run.
    _dispatching.clear();
}

void PhysicsWorld::DeliverSide(std::size_t index, bool sideA)
{
    const ContactEvent& e = _dispatching[index];
    Collider2D* self = sideA ? e.a : e.b;
    if (!self || !(sideA ? e.b : e.a))
        return;
    GameObject& own = self->gameObject();
    // A collider disabled since the contact is no longer attached; its body is still the receiver.
    Rigidbody2D* body = self->_attachedRigidbody ? self->_attachedRigidbody : self->FindRigidbody();
    DeliverToObject(own, index, sideA);
    // A callback that destroyed the body's object destroyed this collider too, and cleared it here.
    if (body && (sideA ? _dispatching[index].a : _dispatching[index].b) && &body->gameObject() != &own)
        DeliverToObject(body->gameObject(), index, sideA);
}

// Walks the components by index and checks the bounds each time, since a callback may change the
// list. Delivery stops when the object turns inactive or either collider is gone.
void PhysicsWorld::DeliverToObject(GameObject& object, std::size_t index, bool sideA)
{
    for (std::size_t k = 0;; ++k) {
        // Re-read after every callback: one may have destroyed either collider (and this object).
        const ContactEvent& e = _dispatching[index];
        Collider2D* self = sideA ? e.a : e.b;
        Collider2D* other = sideA ? e.b : e.a;
        if (!self || !other || k >= object.components().size() || !object.activeInHierarchy())
            return;
        auto* receiver = dynamic_cast<ContactReceiver*>(object.components()[k].get());
        if (!receiver)
            continue;
        switch (e.kind) {
        case ContactEvent::Kind::CollisionEnter: {
            // Built afresh for each receiver, so what one changes in it does not reach the next.
            // Side B gets the negated values: a normal of (0, 1) for A is (0, -1) for B.
            Collision2D collision;
            collision.collider = other;
            collision.otherCollider = self;
            collision.rigidbody = other->attachedRigidbody();
            collision.otherRigidbody = self->attachedRigidbody();
            collision.relativeVelocity = sideA ? e.relativeVelocityA : -e.relativeVelocityA;
            collision.contactCount = e.pointCount;
            for (int i = 0; i < e.pointCount; ++i)
                collision.contacts[i] = { e.points[i], sideA ? e.normalA : -e.normalA };
            receiver->OnCollisionEnter2D(collision);
            break;
        }
        case ContactEvent::Kind::TriggerEnter:
            receiver->OnTriggerEnter2D(*other);
            break;
        case ContactEvent::Kind::TriggerExit:
            receiver->OnTriggerExit2D(*other);
            break;
        }
    }
}

void PhysicsWorld::AddActiveBody(Rigidbody2D& body) { InsertSlot(_activeBodies, body, body._activeSlot); }

void PhysicsWorld::RemoveActiveBody(Rigidbody2D& body)
{
    EraseSlot(_activeBodies, body._activeSlot, [](Rigidbody2D& b) -> int& { return b._activeSlot; });
}

void PhysicsWorld::AddActiveCollider(Collider2D& collider)
{
    InsertSlot(_activeColliders, collider, collider._activeSlot);
}

void PhysicsWorld::RemoveActiveCollider(Collider2D& collider)
{
    EraseSlot(_activeColliders, collider._activeSlot, [](Collider2D& c) -> int& { return c._activeSlot; });
}
