/*
 * Puts a pooled piece of debris at rest and later lets it fly. Initialize leaves the body
 * kinematic and weightless, so the piece stays where it is placed; AddForce then makes it dynamic
 * and gives the push. SetMaterial has to come after Initialize, which puts the default materials
 * back.
 */
#include "field/BrickBreakEffect.h"

#include "flow/InGameController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"
#include "store/UserData.h"
#include "ui/MaterialHolder.h"

BrickBreakEffect::BrickBreakEffect(GameObject& owner)
    : Component(owner)
{
}

void BrickBreakEffect::Initialize()
{
    // The break effects animate this root scale, so a reused piece has to start again from 1; its
    // own size sits on the model and shadow.
    _transform->localScale({ 1, 1, 1 });
    _transform->localRotationZ(0);
    _rigidbody->gravityScale(0);
    _rigidbody->bodyType(RigidbodyType2D::Kinematic);
    _rigidbody->velocity({ 0, 0 });
    _rigidbody->angularVelocity(0);
    _transform_Shadow->localPosition(Vector3 { 0, 0, 0.1f } + InGameController::_PositionModifier_Shadow());
    _renderer_Model->material(MaterialHolder::_Material_BreakEffect);
    _renderer_Shadow->material(MaterialHolder::_Material_BreakEffect_Shadow);
    _renderer_Shadow->enabled(!UserData::_OnDarkMode());
}

void BrickBreakEffect::SetScale(Vector3 scale)
{
    _transform_Model->localScale(scale);
    _transform_Shadow->localScale(scale);
}

void BrickBreakEffect::SetMaterial(Material modelMat, Material shadowMat)
{
    _renderer_Model->material(std::move(modelMat));
    _renderer_Shadow->material(std::move(shadowMat));
}

void BrickBreakEffect::AddForce(Vector2 force, Vector2 position)
{
    _rigidbody->gravityScale(kFallingGravityScale);
    _rigidbody->bodyType(RigidbodyType2D::Dynamic);
    _rigidbody->velocity({ 0, 0 });
    _rigidbody->angularVelocity(0);
    _rigidbody->AddForceAtPosition(force, position);
}
