#pragma once

#include "platform/core/Vector.h"
#include "platform/physics/ColliderShape.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>

class b2Body;
class b2Fixture;
class BallSolver;
class PhysicsWorld;
class Rigidbody2D;

// Surface properties; Box2D mixes friction as sqrt(a b) and bounciness as max(a, b).
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};

// A shape on an object, simulated while the component is enabled and its object active. It
// attaches to the nearest Rigidbody2D on its object or above (found again on every enable);
// without one it is static. Size and offset are in the object's local units (scaled by its
// transform's lossy scale).
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return _isTrigger; }
    void isTrigger(bool value);
    Vector2 offset() const { return _offset; }
    void offset(Vector2 value);
    PhysicsMaterial2D sharedMaterial() const { return _material; }
    void sharedMaterial(PhysicsMaterial2D material);

    // Null for a static collider, and while the collider is not simulated.
    Rigidbody2D* attachedRigidbody() const { return _attachedRigidbody; }
    // The layer the physics uses (the object's layer, or 0 when that is out of range).
    int physicsLayer() const { return _layer; }
    // The shape in the world where the physics has it: placed by its body's pose.
    ColliderShape WorldShape() const;

protected:
    explicit Collider2D(GameObject& owner);
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this when their size changes.
    void ShapeChanged();
    // The shape in its body's frame: centre and rotation relative to the body, and the
    // collider's absolute lossy scale.
    virtual ColliderShape LocalShape(Vector2 center, float angleRadians, Vector2 scale) const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class BallSolver;

    bool Live() const { return _worldAlive && *_worldAlive; }
    void Attach();
    void Detach();
    Rigidbody2D* FindRigidbody() const;
    ColliderShape ComputeBodyShape() const;
    void CreateFixture();
    void DestroyFixture();
    void RecreateFixture();
    void UpdateFilter();
    int LayerFromObject();
    // Called before each step and each query: follows a moved transform or a new layer.
    void SyncFromTransform();

    PhysicsWorld* _world = nullptr;
    std::shared_ptr<bool> _worldAlive;
    Rigidbody2D* _attachedRigidbody = nullptr;
    b2Body* _ownBody = nullptr; // the static body of a collider without a Rigidbody2D
    b2Fixture* _fixture = nullptr;
    ColliderShape _bodyShape;

    bool _isTrigger = false;
    Vector2 _offset;
    PhysicsMaterial2D _material;

    int _layer = 0;
    int _objectLayer = 0;
    bool _layerWarned = false;
    std::uint64_t _syncedVersion = 0;
    int _activeSlot = -1;
};
