/*
 * Ties a game object's body to Box2D and to the ball solver, at most one of which moves it at a
 * time. The Box2D body lives as long as the component (or the world) and holds mass and fixtures,
 * but while `_solverSlot` is 0 or more the current pose, velocity and awake state are in the
 * solver's BallState, so accessors look at the slot first. Setters that bear on which engine fits
 * end in RefreshSimulation, which hands the state over. Without a live world, settings are stored
 * and the simulation is left alone.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/Log.h"
#include "platform/physics/BallSolver.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {
// Smaller moves than this (world units, radians) are float noise from the pose write-back.
constexpr float kTeleportTolerance = 1e-5f;

b2Vec2 ToB2(Vector2 v) { return { v.x, v.y }; }
Vector2 FromB2(const b2Vec2& v) { return { v.x, v.y }; }
// The z part of the 3D cross product, positive when b points counter-clockwise from a: lever (1,
// 0) with force (0, 2) gives torque 2.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

b2BodyType ToB2(RigidbodyType2D type)
{
    switch (type) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    case RigidbodyType2D::Dynamic:
        break;
    }
    return b2_dynamicBody;
}
} // namespace

Rigidbody2D::Rigidbody2D(GameObject& owner, RigidbodyType2D type)
    : Component(owner)
    , _bodyType(type)
{
    // A body has a collider or two; attaching the first one later happens inside a fixed tick.
    _attached.reserve(2);
    _overlapRoom.reserve(4);
    _world = PhysicsWorld::Current();
    if (!_world) {
        Log::Warning("Rigidbody2D / no physics world exists; " + owner.name() + " is not simulated");
        return;
    }
    // Sharing the flag keeps it readable after the world is gone, which is what lets Live() be
    // asked at that point.
    _worldAlive = _world->_alive;
    const Vector3 p = transform().position();
    _z = p.z;
    b2BodyDef def;
    def.type = ToB2(type);
    def.position = { p.x, p.y };
    def.angle = transform().rotationZ() * Mathf::Deg2Rad;
    // Stays out of the simulation until OnEnable, whose RefreshSimulation enables it or gives it
    // to the ball solver.
    def.enabled = false;
    def.angularDamping = _angularDrag;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    _body = _world->_world->CreateBody(&def);
    _syncedVersion = transform().hierarchyVersion();
    ApplyMass();
}

Rigidbody2D::~Rigidbody2D()
{
    // A dead world has already freed its bodies, so `_body` must not be touched then.
    if (!Live())
        return;
    if (_solverSlot >= 0)
        _world->_solver->Remove(_solverSlot, *_world);
    if (_activeSlot >= 0)
        _world->RemoveActiveBody(*this);
    // Box2D frees a body's fixtures along with it, and colliders on child objects can outlive this
    // component, so each gives up its fixture and its pointer to this body before DestroyBody.
    for (Collider2D* c : _attached) {
        c->DestroyFixture();
        _world->RemoveActiveCollider(*c);
        c->_attachedRigidbody = nullptr;
    }
    _attached.clear();
    _world->_world->DestroyBody(_body);
}

void Rigidbody2D::OnEnable()
{
    _componentActive = true;
    if (!Live())
        return;
    if (!_adopted) {
        // Colliders enabled before this body existed were made static; they belong here now.
        _adopted = true;
        std::vector<Collider2D*>& found = _world->_scratchColliders;
        found.clear();
        gameObject().GetComponentsInChildren(found);
        for (Collider2D* c : found) {
            // Takes only colliders that already have a fixture elsewhere and whose lookup ends at
            // this body; one that belongs to another body further down stays there.
            if (c->_fixture && c->_attachedRigidbody != this && c->FindRigidbody() == this) {
                c->Detach();
                c->Attach();
            }
        }
    }
    RefreshSimulation();
}

void Rigidbody2D::OnDisable()
{
    _componentActive = false;
    RefreshSimulation();
}

// The comparisons are exact on purpose of the solver's model: a bounciness of 0.99 keeps the body
// in Box2D. Since the answer depends on collider, material, layer and body settings, a change to
// one of them takes effect at the next RefreshSimulation. The size test comes first because
// front() needs an element.
bool Rigidbody2D::WantsBallSolver() const
{
    if (!_world->_ballSolverEnabled || _bodyType != RigidbodyType2D::Dynamic || _gravityScale != 0 || _drag != 0
        || _attached.size() != 1)
        return false;
    const Collider2D& c = *_attached.front();
    if (c._isTrigger || c._bodyShape.kind() != ColliderShape::Kind::Circle || c._material.friction != 0
        || c._material.bounciness != 1)
        return false;
    // A ball on layer 3 tests bit 8 of that layer's mask; if it is set, balls of the layer can hit
    // each other and Box2D keeps them.
    return (_world->CollisionMask(c._layer) & (1u << c._layer)) == 0;
}

// Can be called at any time outside a step, and does nothing new when the state already fits. The
// order matters: leaving the solver first brings pose and velocity back to the Box2D body, joining
// then applies the transform to that body, and entering the solver comes last so that it copies
// the final state.
void Rigidbody2D::RefreshSimulation()
{
    if (!Live())
        return;
    // Box2D does not allow bodies to be moved, enabled or disabled while it is stepping.
    if (_world->_world->IsLocked()) {
        Log::Error("Rigidbody2D / " + gameObject().name() + " changed during a physics step; the change is ignored");
        return;
    }
    const bool active = _componentActive && _simulated;
    const bool solver = active && WantsBallSolver();
    if (_solverSlot >= 0 && !solver)
        LeaveSolver();
    if (active && !_inSimulation) {
        _inSimulation = true;
        // The object may have moved while the body was out, so the pose is taken from the
        // transform before anything simulates it.
        _syncedVersion = transform().hierarchyVersion();
        TeleportToTransform();
        _world->AddActiveBody(*this);
    } else if (!active && _inSimulation) {
        _inSimulation = false;
        _world->RemoveActiveBody(*this);
        // Forces and a move gathered before leaving must not take effect when the body comes back.
        ClearPending();
    }
    if (solver && _solverSlot < 0)
        EnterSolver();
    // A body in the ball solver is disabled in Box2D, or both engines would move it and report its
    // contacts.
    _body->SetEnabled(active && !solver);
}

void Rigidbody2D::EnterSolver()
{
    BallState s;
    s.body = this;
    s.collider = _attached.front();
    s.position = FromB2(_body->GetPosition());
    s.angle = _body->GetAngle();
    s.velocity = FromB2(_body->GetLinearVelocity());
    s.angularVelocity = _body->GetAngularVelocity();
    s.awake = _body->IsAwake();
    const float m = _body->GetMass();
    const b2Vec2 lc = _body->GetLocalCenter();
    // Box2D reports inertia about the body's origin, the solver wants it about the centre of mass.
    // With mass 1, centre (0.5, 0) and 0.5 about the origin, 0.25 remains and the inverse is 4.
    const float centralInertia = _body->GetInertia() - m * b2Dot(lc, lc);
    // An inverse of 0 stands for infinite mass or inertia: impulses then change nothing, which is
    // also how frozen rotation is expressed.
    s.invMass = m > 0 ? 1 / m : 0;
    s.invInertia = centralInertia > 0 && !_freezeRotation ? 1 / centralInertia : 0;
    // Moving the reserved list in and clearing it keeps its capacity.
    s.overlaps = std::move(_overlapRoom);
    s.overlaps.clear();
    _solverSlot = _world->_solver->Add(std::move(s));
}

void Rigidbody2D::LeaveSolver()
{
    // Refers into the solver's own storage, so everything is copied out before Remove.
    const BallState& s = (*_world->_solver)[_solverSlot];
    _body->SetTransform(ToB2(s.position), s.angle);
    _body->SetLinearVelocity(ToB2(s.velocity));
    _body->SetAngularVelocity(s.angularVelocity);
    // Must follow the velocity calls, since a non-zero velocity wakes a Box2D body.
    if (!s.awake)
        _body->SetAwake(false);
    _world->_solver->Remove(_solverSlot, *_world);
}

void Rigidbody2D::ApplyMass()
{
    if (!Live() || _bodyType != RigidbodyType2D::Dynamic)
        return;
    // Starts again from what the fixtures' densities give, so that repeated calls do not scale an
    // already scaled value.
    _body->ResetMassData();
    b2MassData md;
    _body->GetMassData(&md);
    // Fixture masses only supply the shape of the distribution: fixtures giving mass 4 and inertia
    // 2 become mass 1 and inertia 0.5 for `_mass` 1. The mass test also keeps the division away
    // from zero.
    if (_body->GetFixtureList() && md.mass > 0) {
        md.I *= _mass / md.mass; // about the body origin, so the offset term scales too
        md.mass = _mass;
        // A set inertia is about the centre of mass while Box2D expects it about the origin: 0.25
        // with mass 1 and centre (0.5, 0) is passed as 0.5.
        if (_inertiaSet)
            md.I = _inertia + _mass * b2Dot(md.center, md.center);
    } else {
        md.mass = _mass;
        md.center.SetZero();
        md.I = _inertiaSet ? _inertia : _mass / 6.0f;
    }
    _body->SetMassData(&md);
    // The solver works from its own inverses, so a ball in flight needs them renewed too.
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        const float centralInertia = _body->GetInertia() - _mass * b2Dot(md.center, md.center);
        s.invMass = 1 / _mass;
        s.invInertia = centralInertia > 0 && !_freezeRotation ? 1 / centralInertia : 0;
    }
}

void Rigidbody2D::TeleportToTransform()
{
    const Vector3 p = transform().position();
    const float angle = transform().rotationZ() * Mathf::Deg2Rad;
    // Kept before the early returns, so a change in z alone is still noted.
    _z = p.z;
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        s.position = { p.x, p.y };
        s.angle = angle;
        return;
    }
    const b2Vec2 now = _body->GetPosition();
    // A body that only its transform moves (a brick sliding down a row) goes exactly where the
    // transform ends: a slide's last frame falls wherever frame times put it, and a body left a
    // hair short would send the next volley's balls another way.
    const float tolerance = _bodyType == RigidbodyType2D::Dynamic ? kTeleportTolerance : 0.0f;
    if (std::fabs(now.x - p.x) <= tolerance && std::fabs(now.y - p.y) <= tolerance
        && std::fabs(_body->GetAngle() - angle) <= kTeleportTolerance)
        return;
    _body->SetTransform({ p.x, p.y }, angle);
    // SetTransform leaves a sleeping body asleep, and it has to react to its new surroundings.
    if (_bodyType == RigidbodyType2D::Dynamic)
        _body->SetAwake(true);
}

void Rigidbody2D::SyncFromTransform()
{
    const std::uint64_t version = transform().hierarchyVersion();
    if (version == _syncedVersion)
        return;
    _syncedVersion = version;
    TeleportToTransform();
}

void Rigidbody2D::ClearPending()
{
    _force = {};
    _torque = 0;
    _movePending = false;
    _moveRestore = false;
}

void Rigidbody2D::bodyType(RigidbodyType2D type)
{
    if (type == _bodyType)
        return;
    _bodyType = type;
    if (!Live())
        return;
    _body->SetType(ToB2(type));
    // SetType makes Box2D recompute mass from the fixtures, so ours is restored before
    // RefreshSimulation may copy it into the solver.
    ApplyMass();
    RefreshSimulation();
}

void Rigidbody2D::isKinematic(bool kinematic)
{
    bodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::simulated(bool value)
{
    if (value == _simulated)
        return;
    _simulated = value;
    RefreshSimulation();
}

void Rigidbody2D::gravityScale(float scale)
{
    _gravityScale = scale;
    if (!Live())
        return;
    _body->SetGravityScale(scale);
    // A scale other than 0 rules out the ball solver, so this can switch engines in mid-flight;
    // the velocity is carried over.
    RefreshSimulation();
}

Vector2 Rigidbody2D::velocity() const
{
    if (!Live())
        return {};
    if (_solverSlot >= 0)
        return (*_world->_solver)[_solverSlot].velocity;
    return FromB2(_body->GetLinearVelocity());
}

void Rigidbody2D::velocity(Vector2 value)
{
    if (!Live())
        return;
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        s.velocity = value;
        // As in Box2D, a zero velocity neither wakes the ball nor puts it to sleep.
        if (value != Vector2 {})
            s.awake = true;
        return;
    }
    _body->SetLinearVelocity(ToB2(value));
}

float Rigidbody2D::angularVelocity() const
{
    if (!Live())
        return 0;
    if (_solverSlot >= 0)
        return (*_world->_solver)[_solverSlot].angularVelocity * Mathf::Rad2Deg;
    return _body->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::angularVelocity(float degreesPerSecond)
{
    if (!Live())
        return;
    const float radians = degreesPerSecond * Mathf::Deg2Rad;
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        s.angularVelocity = _freezeRotation ? 0 : radians;
        if (radians != 0)
            s.awake = true;
        return;
    }
    _body->SetAngularVelocity(radians);
}

void Rigidbody2D::mass(float value)
{
    // The floor keeps 1 / _mass finite: 0 or a negative value becomes 0.0001, an inverse of 10000.
    _mass = value > 1e-4f ? value : 1e-4f;
    ApplyMass();
}

float Rigidbody2D::inertia() const
{
    if (!Live() || _bodyType != RigidbodyType2D::Dynamic)
        return _inertia;
    const b2Vec2 lc = _body->GetLocalCenter();
    return _body->GetInertia() - _body->GetMass() * b2Dot(lc, lc);
}

void Rigidbody2D::inertia(float value)
{
    _inertia = value > 0 ? value : 0;
    _inertiaSet = true;
    ApplyMass();
}

void Rigidbody2D::drag(float value)
{
    _drag = value > 0 ? value : 0;
    if (!Live())
        return;
    _body->SetLinearDamping(_drag);
    // Linear drag also decides between the engines, as gravity scale does.
    RefreshSimulation();
}

void Rigidbody2D::angularDrag(float value)
{
    _angularDrag = value > 0 ? value : 0;
    if (Live())
        _body->SetAngularDamping(_angularDrag);
}

void Rigidbody2D::freezeRotation(bool value)
{
    _freezeRotation = value;
    if (!Live())
        return;
    _body->SetFixedRotation(value);
    // Changing fixed rotation resets Box2D's mass data, and the solver's inverse inertia depends
    // on the flag as well.
    ApplyMass();
}

void Rigidbody2D::collisionDetectionMode(CollisionDetectionMode2D mode)
{
    _detection = mode;
    // Box2D sweeps dynamic bodies against static and kinematic ones anyway; the bullet flag adds
    // other dynamic bodies.
    if (Live())
        _body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::position() const
{
    if (!Live())
        return transform().position().xy();
    if (_solverSlot >= 0)
        return (*_world->_solver)[_solverSlot].position;
    return FromB2(_body->GetPosition());
}

float Rigidbody2D::rotation() const
{
    if (!Live())
        return transform().rotationZ();
    if (_solverSlot >= 0)
        return (*_world->_solver)[_solverSlot].angle * Mathf::Rad2Deg;
    return _body->GetAngle() * Mathf::Rad2Deg;
}

// Only records the target, so a later call before the step replaces it; leaving the simulation
// drops it.
void Rigidbody2D::MovePosition(Vector2 target)
{
    _moveTarget = target;
    _movePending = true;
}

// Needs a live body, which the caller checks. In the solver the Box2D pose is stale, so the local
// centre is turned and shifted by the ball's own pose: position (2, 3), angle 90 degrees and
// centre (0.5, 0) give (2, 3.5).
Vector2 Rigidbody2D::WorldCenter() const
{
    if (_solverSlot >= 0) {
        const BallState& s = (*_world->_solver)[_solverSlot];
        const b2Vec2 lc = _body->GetLocalCenter();
        const float c = std::cos(s.angle);
        const float sn = std::sin(s.angle);
        return { s.position.x + c * lc.x - sn * lc.y, s.position.y + sn * lc.x + c * lc.y };
    }
    return FromB2(_body->GetWorldCenter());
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    if (!Live() || !_inSimulation || _bodyType != RigidbodyType2D::Dynamic)
        return;
    if (mode == ForceMode2D::Force) {
        _force += force;
        // Without this a sleeping body would not respond to the force.
        WakeUp();
        return;
    }
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        // Impulse over mass: (4, 0) on a mass of 2 adds (2, 0) to the velocity. It acts through
        // the centre, so spin is unchanged.
        s.velocity += force * s.invMass;
        s.awake = true;
        return;
    }
    _body->ApplyLinearImpulseToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode)
{
    if (!Live() || !_inSimulation || _bodyType != RigidbodyType2D::Dynamic)
        return;
    // The object may have been placed just now; the lever arm is from where it is.
    SyncFromTransform();
    // Fixed at the time of the call, so a gathered force keeps this torque even if the body moves
    // before the step.
    const float torque = Cross(worldPoint - WorldCenter(), force);
    if (mode == ForceMode2D::Force) {
        _force += force;
        _torque += torque;
        WakeUp();
        return;
    }
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        s.velocity += force * s.invMass;
        // A torque of 2 with an inverse inertia of 4 adds 8 radians per second; a frozen ball has
        // inverse 0 and gains none.
        s.angularVelocity += torque * s.invInertia;
        s.awake = true;
        return;
    }
    _body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::Sleep()
{
    if (!Live())
        return;
    // Forces gathered earlier in the tick are dropped as well, or the next step would still apply
    // them to the resting body.
    _force = {};
    _torque = 0;
    if (_solverSlot >= 0) {
        BallState& s = (*_world->_solver)[_solverSlot];
        s.velocity = {};
        s.angularVelocity = 0;
        s.force = {};
        s.torque = 0;
        s.awake = false;
        return;
    }
    // Box2D itself clears velocities and forces when a body is put to sleep; the solver branch
    // above does so by hand.
    _body->SetAwake(false);
}

void Rigidbody2D::WakeUp()
{
    if (!Live())
        return;
    if (_solverSlot >= 0)
        (*_world->_solver)[_solverSlot].awake = true;
    else
        _body->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const
{
    // A body without a world counts as sleeping.
    if (!Live())
        return false;
    if (_solverSlot >= 0)
        return (*_world->_solver)[_solverSlot].awake;
    return _body->IsAwake();
}
