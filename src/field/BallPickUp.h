#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>

class CircleCollider2D;
class Renderer;
class Transform;
struct PickUpData;

// A ball-shaped pickup with a pulsing ring; a ball passing through it collects it once.
class BallPickUp : public Component {
public:
    // (the pickup, the impact position in the field frame)
    using ExpiredCallback = std::function<void(BallPickUp&, Vector3)>;

    explicit BallPickUp(GameObject& owner);

    void Initialize(int locationX, int locationY, ExpiredCallback expiredCallback);
    // From the shooter when a ball touches the trigger; later calls do nothing.
    void GetPickUp(Vector3 impactPosition);
    void SetDarkMode();

    int _locationX() const;
    void _locationX(int value);
    int _locationY() const;
    void _locationY(int value);

    // Scene parts, wired by the pickup template.
    Transform* _transform = nullptr;
    CircleCollider2D* _collider = nullptr;
    Transform* _transform_Model = nullptr;
    Renderer* _renderer_Model = nullptr;
    Transform* _transform_Outer = nullptr;
    Renderer* _renderer_Outer = nullptr;
    Transform* _transform_Shadow = nullptr;
    Renderer* _renderer_Shadow = nullptr;
    Transform* _transform_Shadow_Outer = nullptr;
    Renderer* _renderer_Shadow_Outer = nullptr;

    std::shared_ptr<PickUpData> _data;
    bool _isExpired = false;
    ExpiredCallback _callback_Expired;
};
