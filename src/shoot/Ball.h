#pragma once

#include "platform/core/Vector.h"
#include "platform/physics/ContactReceiver.h"
#include "platform/scene/Component.h"

#include <functional>

class Collider2D;
class CircleCollider2D;
class Rigidbody2D;
class Renderer;
class TrailRenderer;
class Transform;
class Material;
struct Collision2D;
struct Color;

// One physical ball of a volley. The physics engine moves and reflects it; the Shooter's flight
// task re-imposes speed and angle every fixed tick. Pooled; never destroyed during play.
class Ball : public Component, public ContactReceiver {
public:
    using TriggerCallback = std::function<void(Ball&, Collider2D&)>;

    explicit Ball(GameObject& owner);

    void Initialize(float radius);
    void Shoot(Vector3 velocity, TriggerCallback triggerCallback);
    void Sleep();
    void OffTrail();

    // Contacts, dispatched after the physics step.
    void OnCollisionEnter2D(Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    // The ball's own colours (its renderers keep a private copy of their materials' settings).
    void SetMaterials(const Material& model, const Material& shadow);
    void SetModelColor(const Color& color);
    void SetShadowColor(const Color& color);
    // Both trails.
    void SetTrailColor(const Color& color);

    // Scene parts, wired by the ball template.
    Transform* _transform = nullptr;
    CircleCollider2D* _collider = nullptr;
    Rigidbody2D* _rigidbody = nullptr;
    Transform* _transform_Model = nullptr;
    Renderer* _renderer_Model = nullptr;
    Transform* _transform_Shadow = nullptr;
    Renderer* _renderer_Shadow = nullptr;
    TrailRenderer* _trail = nullptr;
    TrailRenderer* _trailShadow = nullptr;

    bool _onMoving = false;
    bool _onDirect = false;
    bool _isHitted = false;
    // Damage per brick contact and the number of logical balls this object stands for.
    int _power = 1;
    int _frameDelay = 0;
    TriggerCallback _callback_Trigger;
    // The body's velocity at the start of the last fixed tick, before speed and angle were re-imposed.
    Vector2 _velocity_Previous;

    static constexpr float kTrailTime = 0.4f;
};
