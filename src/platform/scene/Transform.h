#pragma once

#include "platform/core/Vector.h"

#include <cstdint>

class GameObject;

// A 2D affine placement: rotation about z only, z kept for depth (positive away from the viewer).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1; // column-major 2x2: x' = a*x + c*y + tx
    float tx = 0, ty = 0, tz = 0;

    Vector3 Apply(Vector3 p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz }; }
    Vector2 ApplyVector(Vector2 v) const { return { a * v.x + c * v.y, b * v.x + d * v.y }; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

class Transform {
public:
    explicit Transform(GameObject& owner)
        : _gameObject(owner)
    {
    }

    GameObject& gameObject() const { return _gameObject; }
    Transform* parent() const;

    Vector3 localPosition() const { return _localPosition; }
    void localPosition(Vector3 p);
    // Degrees, counter-clockwise.
    float localRotationZ() const { return _localRotationZ; }
    void localRotationZ(float degrees);
    Vector3 localScale() const { return _localScale; }
    void localScale(Vector3 s);

    Vector3 position() const;
    void position(Vector3 world);
    float rotationZ() const;
    void rotationZ(float worldDegrees);
    Vector3 lossyScale() const;

    Affine2D LocalMatrix() const;
    Affine2D WorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldMatrix().Inverse().Apply(world); }

    // Bumped by every change from game code; the physics layer teleports bodies whose
    // transform (or a parent's) changed since it last looked.
    std::uint64_t version() const { return _version; }
    // The newest version of this transform and its parents: a moved parent moves the child too.
    std::uint64_t hierarchyVersion() const;
    // Physics writes simulated poses back through this without counting as a teleport.
    void SetSimulatedPose(Vector3 worldPosition, float worldRotationZ);

private:
    GameObject& _gameObject;
    Vector3 _localPosition;
    float _localRotationZ = 0;
    Vector3 _localScale { 1, 1, 1 };
    std::uint64_t _version = 0;
};
