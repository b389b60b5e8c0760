/*
 * Keeps a Box2D fixture in step with a scene object's transform, layer, shape and material. Attach
 * picks the body, computes the shape in that body's frame and creates the fixture; Detach undoes
 * this in reverse. In between, a non-null _fixture marks the collider as attached, and most
 * setters do nothing more than store their value without it. _bodyShape is the shared source for
 * the fixture and for the ball solver, so it must be updated before the fixture is rebuilt.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/Log.h"
#include "platform/physics/BallSolver.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {
// Compared with both positions and radians, so rounding in the transform does not move a static
// body each time.
constexpr float kTeleportTolerance = 1e-5f;
// Box2D keeps shapes at least this thick.
constexpr float kMinimumExtent = 2 * b2_linearSlop;
} // namespace

Collider2D::Collider2D(GameObject& owner)
    : Component(owner)
{
    _world = PhysicsWorld::Current();
    if (!_world) {
        Log::Warning("Collider2D / no physics world exists; " + owner.name() + " does not collide");
        return;
    }
    // Sharing the flag lets Live() answer without touching _world, which may be gone before this
    // collider.
    _worldAlive = _world->_alive;
}

Collider2D::~Collider2D()
{
    if (!Live())
        return;
    Detach();
    // Comes after Detach so that events queued while detaching are covered too.
    _world->PurgeEvents(*this);
}

void Collider2D::OnEnable() { Attach(); }

void Collider2D::OnDisable() { Detach(); }

void Collider2D::isTrigger(bool value)
{
    if (value == _isTrigger)
        return;
    // Has to run before the flag changes, while the balls inside still count this collider as a
    // trigger.
    if (_isTrigger && _fixture)
        _world->ForgetTrigger(*this);
    _isTrigger = value;
    RecreateFixture();
}

void Collider2D::offset(Vector2 value)
{
    _offset = value;
    ShapeChanged();
}

void Collider2D::sharedMaterial(PhysicsMaterial2D material)
{
    _material = material;
    RecreateFixture();
}

// A detached collider needs nothing here, as Attach computes the shape afresh.
void Collider2D::ShapeChanged()
{
    if (!Live() || !_fixture)
        return;
    _bodyShape = ComputeBodyShape();
    RecreateFixture();
}

Rigidbody2D* Collider2D::FindRigidbody() const
{
    // The nearest rigidbody decides: if it is not live the result is null, and the search does not
    // go on to a parent.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Rigidbody2D* rb = o->GetComponent<Rigidbody2D>())
            return rb->Live() ? rb : nullptr;
    return nullptr;
}

int Collider2D::LayerFromObject()
{
    // The raw layer is kept even when out of range, since SyncFromTransform compares against it;
    // storing 0 instead would look like a change at every sync.
    _objectLayer = gameObject().layer();
    if (_objectLayer >= 0 && _objectLayer < LayerMask::kLayerCount)
        return _objectLayer;
    if (!_layerWarned) {
        _layerWarned = true;
        Log::Warning("Collider2D / " + gameObject().name() + " is on layer " + std::to_string(_objectLayer)
            + ", outside the physics layers 0-15; it collides as layer 0");
    }
    return 0;
}

ColliderShape Collider2D::ComputeBodyShape() const
{
    const Transform& own = transform();
    const Transform& bodyTransform = _attachedRigidbody ? _attachedRigidbody->transform() : own;
    const Vector3 bodyPosition = bodyTransform.position();
    const float bodyAngle = bodyTransform.rotationZ() * Mathf::Deg2Rad;
    const Vector2 worldCenter = own.TransformPoint({ _offset.x, _offset.y, 0 }).xy();
    const Vector2 rel = worldCenter - bodyPosition.xy();
    const float c = std::cos(bodyAngle);
    const float s = std::sin(bodyAngle);
    // Undoes the body's rotation: for a body at (1, 0) turned 90 degrees, a world centre of (1, 2)
    // gives rel (0, 2) and local (2, 0). The body's scale is not undone, because a Box2D body has
    // none.
    const Vector2 local { c * rel.x + s * rel.y, -s * rel.x + c * rel.y };
    const Vector3 scale = own.lossyScale();
    return LocalShape(local, own.rotationZ() * Mathf::Deg2Rad - bodyAngle, { std::fabs(scale.x), std::fabs(scale.y) });
}

void Collider2D::Attach()
{
    if (!Live() || _fixture)
        return;
    // The rigidbody comes first because the shape is relative to it and CreateFixture needs either
    // it or the static body made below.
    _attachedRigidbody = FindRigidbody();
    _layer = LayerFromObject();
    _syncedVersion = transform().hierarchyVersion();
    _bodyShape = ComputeBodyShape();
    if (!_attachedRigidbody) {
        const Vector3 p = transform().position();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = { p.x, p.y };
        def.angle = transform().rotationZ() * Mathf::Deg2Rad;
        _ownBody = _world->_world->CreateBody(&def);
    }
    CreateFixture();
    _world->AddActiveCollider(*this);
    if (_attachedRigidbody) {
        _attachedRigidbody->_attached.push_back(this);
        _attachedRigidbody->ApplyMass();
        _attachedRigidbody->RefreshSimulation();
    }
}

// Balls are told while the trigger is still attached. The fixture goes before its static body,
// since destroying the body would free the fixture and leave _fixture dangling.
void Collider2D::Detach()
{
    if (!Live() || !_fixture)
        return;
    if (_isTrigger)
        _world->ForgetTrigger(*this);
    DestroyFixture();
    if (_ownBody) {
        _world->_world->DestroyBody(_ownBody);
        _ownBody = nullptr;
    }
    _world->RemoveActiveCollider(*this);
    if (Rigidbody2D* rb = std::exchange(_attachedRigidbody, nullptr)) {
        auto& list = rb->_attached;
        // The list must be free of this collider before the mass and simulation state are worked
        // out again.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        rb->ApplyMass();
        rb->RefreshSimulation();
    }
}

void Collider2D::CreateFixture()
{
    b2Body* body = _ownBody ? _ownBody : _attachedRigidbody->_body;
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    const Vector2 center = _bodyShape.center();
    if (_bodyShape.kind() == ColliderShape::Kind::Circle) {
        circle.m_p = { center.x, center.y };
        circle.m_radius = std::max(_bodyShape.radius(), kMinimumExtent);
        def.shape = &circle;
    } else {
        // Box2D pads polygons with a skin; shrink by it so that the surface is where the box is.
        const Vector2 h = _bodyShape.halfExtents();
        // The skin is 0.01 with Box2D's usual slop of 0.005, so a half extent of 0.5 is passed as
        // 0.49. Very thin boxes stop at the minimum.
        box.SetAsBox(std::max(h.x - b2_polygonRadius, kMinimumExtent), std::max(h.y - b2_polygonRadius, kMinimumExtent),
            { center.x, center.y }, _bodyShape.angle());
        def.shape = &box;
    }
    def.density = 1;
    def.friction = std::max(_material.friction, 0.0f);
    def.restitution = std::max(_material.bounciness, 0.0f);
    // Every approach bounces, however slow: a grazing ball must still reflect like a mirror.
    def.restitutionThreshold = 0;
    def.isSensor = _isTrigger;
    def.filter.categoryBits = static_cast<std::uint16_t>(1u << _layer);
    def.filter.maskBits = _world->CollisionMask(_layer);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    // Box2D copies the shape and the definition, so the local objects may go out of scope.
    _fixture = body->CreateFixture(&def);
}

void Collider2D::DestroyFixture()
{
    if (!_fixture)
        return;
    _fixture->GetBody()->DestroyFixture(_fixture);
    _fixture = nullptr;
}

// A new shape, material or trigger flag is applied by replacing the fixture. The balls' overlap
// lists hold the collider, not the fixture, so they stay valid across the swap.
void Collider2D::RecreateFixture()
{
    if (!Live() || !_fixture)
        return;
    DestroyFixture();
    CreateFixture();
    if (_attachedRigidbody) {
        _attachedRigidbody->ApplyMass();
        _attachedRigidbody->RefreshSimulation();
    }
}

// Must set the same category and mask as CreateFixture, or a fixture would collide differently
// after being rebuilt.
void Collider2D::UpdateFilter()
{
    if (!_fixture)
        return;
    b2Filter filter;
    filter.categoryBits = static_cast<std::uint16_t>(1u << _layer);
    filter.maskBits = _world->CollisionMask(_layer);
    _fixture->SetFilterData(filter);
}

ColliderShape Collider2D::WorldShape() const
{
    // While the solver owns the ball, its slot holds the current pose and the disabled Box2D body
    // does not.
    if (_attachedRigidbody && _attachedRigidbody->_solverSlot >= 0) {
        const BallState& s = (*_world->_solver)[_attachedRigidbody->_solverSlot];
        return _bodyShape.Transformed(s.position, { std::cos(s.angle), std::sin(s.angle) });
    }
    const b2Transform& xf = _fixture->GetBody()->GetTransform();
    return _bodyShape.Transformed({ xf.p.x, xf.p.y }, { xf.q.c, xf.q.s });
}

void Collider2D::SyncFromTransform()
{
    // Checked ahead of the version test, so a new layer is noticed even when the transform has not
    // moved.
    if (gameObject().layer() != _objectLayer) {
        _layer = LayerFromObject();
        UpdateFilter();
        if (_attachedRigidbody)
            _attachedRigidbody->RefreshSimulation();
    }
    const std::uint64_t version = transform().hierarchyVersion();
    if (version == _syncedVersion)
        return;
    _syncedVersion = version;
    const ColliderShape shape = ComputeBodyShape();
    // When a body and its collider move together the version changes but the shape in the body's
    // frame does not, so the fixture is kept.
    if (!shape.NearlyEquals(_bodyShape)) {
        _bodyShape = shape;
        RecreateFixture();
    }
    // With a rigidbody, only the shape is followed here; the pose of that body is not this
    // collider's to set.
    if (!_ownBody)
        return;
    const Vector3 p = transform().position();
    const float angle = transform().rotationZ() * Mathf::Deg2Rad;
    const b2Vec2 now = _ownBody->GetPosition();
    if (std::fabs(now.x - p.x) > kTeleportTolerance || std::fabs(now.y - p.y) > kTeleportTolerance
        || std::fabs(_ownBody->GetAngle() - angle) > kTeleportTolerance)
        _ownBody->SetTransform({ p.x, p.y }, angle);
}
