#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <memory>

class Renderer;
class Rigidbody2D;
class Transform;

// One physical piece of a shattering (bricks, pickups, field lines, the launcher burst).
// Its body has no fixtures: it collides with nothing and only falls once pushed.
class BrickBreakEffect : public Component {
public:
    explicit BrickBreakEffect(GameObject& owner);

    // Scale 1, weightless and kinematic, default materials.
    void Initialize();
    // Model and shadow scale.
    void SetScale(Vector3 scale);
    void SetMaterial(Material modelMat, Material shadowMat);
    // Makes the piece dynamic under gravity and applies `force` once at the world point
    // `position`, as a force over one physics step.
    void AddForce(Vector2 force, Vector2 position);

    // Scene parts, wired by the piece template.
    Transform* _transform = nullptr;
    Rigidbody2D* _rigidbody = nullptr;
    Transform* _transform_Model = nullptr;
    Renderer* _renderer_Model = nullptr;
    Transform* _transform_Shadow = nullptr;
    Renderer* _renderer_Shadow = nullptr;

    static constexpr float kFallingGravityScale = 1.5f;
};
