/*
 * Resets a pooled pickup for a cell and reports its collection once. Initialize places the parts,
 * sizes them from the ball radius and stores the callback; GetPickUp later marks the pickup
 * expired, plays the sound and hands the impact position to that callback. The cell is kept in the
 * shared `_data` record, not in the component.
 */
#include "field/BallPickUp.h"

#include "ui/SoundController.h"

#include "flow/InGameController.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"
#include "store/GameStatus.h"
#include "ui/MaterialHolder.h"

// The record is made with the pooled object, not when it first comes into play.
BallPickUp::BallPickUp(GameObject& owner)
    : Component(owner)
    , _data(std::make_shared<PickUpData>())
{
}

// Without a record the cell reads as 0 and writes are dropped; Initialize, however, needs the
// record to exist.
int BallPickUp::_locationX() const { return _data ? _data->_locationX : 0; }
void BallPickUp::_locationX(int value)
{
    if (_data)
        _data->_locationX = value;
}
int BallPickUp::_locationY() const { return _data ? _data->_locationY : 0; }
void BallPickUp::_locationY(int value)
{
    if (_data)
        _data->_locationY = value;
}

void BallPickUp::Initialize(int locationX, int locationY, ExpiredCallback expiredCallback)
{
    _data->_locationX = locationX;
    _data->_locationY = locationY;

    _transform->localScale({ 1, 1, 1 });
    _transform->localRotationZ(0);
    _transform->localPosition({ 0, 0, 0 });

    const float r = InGameController::_BallRadius();
    // The trigger and both shadows are off after this call, and no method of this class turns them
    // on.
    _collider->enabled(false);
    _collider->isTrigger(true);
    // Half the outer ring's scale of 4r, so a ball radius of 0.5 gives a trigger radius of 1 and a
    // ring scale of 2.
    _collider->radius(2 * r);

    const Vector3 shadowPosition = Vector3 { 0, 0, 0.1f } + InGameController::_PositionModifier_Shadow();
    _transform_Model->localScale({ 2 * r, 2 * r, 2 * r });
    _transform_Outer->localScale({ 4 * r, 4 * r, 4 * r });
    _transform_Shadow->localScale({ 2 * r, 2 * r, 2 * r });
    _transform_Shadow->localPosition(shadowPosition);
    _transform_Shadow_Outer->localScale({ 4 * r, 4 * r, 4 * r });
    _transform_Shadow_Outer->localPosition(shadowPosition);

    _renderer_Model->material(MaterialHolder::_Material_BallPickUp);
    _renderer_Outer->material(MaterialHolder::_Material_PickUpOuter);
    _renderer_Shadow->material(MaterialHolder::_Material_BallPickUp_Shadow);
    _renderer_Shadow_Outer->material(MaterialHolder::_Material_PickUpOuter_Shadow);
    _renderer_Shadow->enabled(false);
    _renderer_Shadow_Outer->enabled(false);

    // Cleared for the reused object, or GetPickUp would ignore its next ball.
    _isExpired = false;
    _callback_Expired = std::move(expiredCallback);
}

void BallPickUp::GetPickUp(Vector3 impactPosition)
{
    if (_isExpired)
        return;
    // Set before the callback runs, so a second touch arriving meanwhile returns at the check
    // above.
    _isExpired = true;
    SoundController::Play_Impact_PickUp();
    _collider->enabled(false);
    if (_callback_Expired)
        _callback_Expired(*this, impactPosition);
}

void BallPickUp::SetDarkMode()
{
    _renderer_Model->material(MaterialHolder::_Material_BallPickUp);
    _renderer_Outer->material(MaterialHolder::_Material_PickUpOuter);
}
