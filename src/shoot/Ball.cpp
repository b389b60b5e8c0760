/*
 * Takes a ball from rest into flight and back. Initialize leaves it kinematic with its collider
 * off, Shoot turns it into a dynamic body with active trail objects, and Sleep returns the body to
 * rest while the trails stay until OffTrail. In flight, a brick contact hands the ball's power and
 * incoming velocity to the brick, whose answer decides whether the bounce stands, and a trigger
 * contact goes to the callback given to Shoot.
 */
#include "shoot/Ball.h"

#include "field/Brick.h"
#include "flow/InGameController.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "ui/MaterialHolder.h"

namespace {

constexpr float kShadowDepth = 0.1f;

} // namespace

Ball::Ball(GameObject& owner)
    : Component(owner)
{
}

// A pooled ball may still carry the scale, materials, callback and body state of its last use, so
// they are set afresh here. The part pointers must be wired first. Power and frame delay are left
// to the code that launches the volley.
void Ball::Initialize(float radius)
{
    _transform->localScale({ 1, 1, 1 });
    _transform->localRotationZ(0);
    _rigidbody->bodyType(RigidbodyType2D::Kinematic);
    _collider->enabled(false);
    _collider->radius(radius);

    const Vector3 diameter { 2 * radius, 2 * radius, 2 * radius };
    const Vector3 shadowPlace = Vector3 { 0, 0, kShadowDepth } + InGameController::_PositionModifier_Shadow();
    _transform_Model->localScale(diameter);
    _transform_Model->localPosition({ 0, 0, 0 });
    _transform_Shadow->localScale(diameter);
    _transform_Shadow->localPosition(shadowPlace);
    _trailShadow->transform().localPosition(shadowPlace);

    SetMaterials(MaterialHolder::_Material_PlayerBall, MaterialHolder::_Material_BallShadow);
    _renderer_Shadow->enabled(false);
    _trail->material(MaterialHolder::_Material_BallTrail);
    _trailShadow->material(MaterialHolder::_Material_BallTrailShadow);
    _trailShadow->enabled(false);

    _trail->gameObject().SetActive(false);
    _trailShadow->gameObject().SetActive(false);
    OffTrail();
    _onMoving = false;
    _onDirect = false;
    _callback_Trigger = nullptr;
}

void Ball::Shoot(Vector3 velocity, TriggerCallback triggerCallback)
{
    _callback_Trigger = std::move(triggerCallback);
    _trail->time(kTrailTime);
    _trailShadow->time(kTrailTime);
    _onMoving = true;
    _isHitted = false;
    _rigidbody->bodyType(RigidbodyType2D::Dynamic);
    _rigidbody->velocity(velocity.xy());
    _collider->enabled(true);
    _trail->gameObject().SetActive(true);
    _trailShadow->gameObject().SetActive(true);
}

void Ball::Sleep()
{
    _onMoving = false;
    // A body that is already kinematic skips this, so calling Sleep again, as a skip or reset does
    // for landed balls, leaves the body as it is.
    if (_rigidbody->bodyType() == RigidbodyType2D::Dynamic) {
        _rigidbody->velocity({ 0, 0 });
        _rigidbody->Sleep();
        _rigidbody->bodyType(RigidbodyType2D::Kinematic);
    }
    _collider->enabled(false);
}

void Ball::OffTrail()
{
    // A trail with no lifetime has no length, so moving the ball to a new start draws no streak.
    // Shoot restores kTrailTime.
    _trail->time(0);
    _trailShadow->time(0);
}

void Ball::OnCollisionEnter2D(Collision2D& collision)
{
    if (!collision.collider)
        return;
    Brick* brick = collision.collider->gameObject().GetComponent<Brick>();
    if (!brick)
        return;
    const Vector2 point = collision.GetContact(0).point;
    _isHitted = true;
    // Contacts arrive after the physics step, when the body's velocity may already be the
    // reflected one, so the impact direction comes from the velocity saved before the step.
    const Vector2 heading = _velocity_Previous.normalized();
    // False: the brick was already broken, or broke with power to spare; either way the ball
    // goes on as if it had not touched it.
    if (!brick->DealDamage(_power, { heading.x, heading.y, 0 }, { point.x, point.y, 0 }, *this, _velocity_Previous))
        _rigidbody->velocity(_velocity_Previous);
}

void Ball::OnTriggerEnter2D(Collider2D& other)
{
    if (_callback_Trigger)
        _callback_Trigger(*this, other);
}

void Ball::SetMaterials(const Material& model, const Material& shadow)
{
    _renderer_Model->material(model);
    _renderer_Shadow->material(shadow);
}

void Ball::SetModelColor(const Color& color) { _renderer_Model->materialInstance().color(color); }

void Ball::SetShadowColor(const Color& color) { _renderer_Shadow->materialInstance().color(color); }

void Ball::SetTrailColor(const Color& color)
{
    _trail->materialInstance().color(color);
    _trailShadow->materialInstance().color(color);
}
