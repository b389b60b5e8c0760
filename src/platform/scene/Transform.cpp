/*
 * Works out world placement by walking up the parents on every call; nothing is cached, so a
 * change shows in the next read. Setters stamp the transform from one counter shared by all
 * transforms, which makes stamps comparable along a parent chain.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"

#include <cmath>

namespace {
std::uint64_t NextVersion()
{
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace

Affine2D Affine2D::operator*(const Affine2D& o) const
{
    // `o` applies first, then this matrix, so WorldMatrix puts the parent on the left.
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.tz = o.tz + tz;
    return r;
}

Affine2D Affine2D::Inverse() const
{
    const float det = a * d - b * c;
    Affine2D r;
    // A scale of 0 on one axis makes det 0; the identity is returned instead of dividing by it.
    if (std::fabs(det) < 1e-12f)
        return r;
    const float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Undoes the shift after the 2x2 part: scale 2 with tx = 6 gives 0.5 and -3, taking 10 back to
    // 2.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.tz = -tz;
    return r;
}

Transform* Transform::parent() const
{
    GameObject* p = _gameObject.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::localPosition(Vector3 p)
{
    _localPosition = p;
    _version = NextVersion();
}

void Transform::localRotationZ(float degrees)
{
    _localRotationZ = degrees;
    _version = NextVersion();
}

void Transform::localScale(Vector3 s)
{
    _localScale = s;
    _version = NextVersion();
}

Affine2D Transform::LocalMatrix() const
{
    const float radians = _localRotationZ * Mathf::Deg2Rad;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    Affine2D m;
    m.a = cs * _localScale.x;
    m.b = sn * _localScale.x;
    m.c = -sn * _localScale.y;
    m.d = cs * _localScale.y;
    m.tx = _localPosition.x;
    m.ty = _localPosition.y;
    m.tz = _localPosition.z;
    return m;
}

Affine2D Transform::WorldMatrix() const
{
    const Transform* p = parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const
{
    // Only the parent's matrix is needed, as an object's own rotation and scale do not move its
    // origin.
    const Transform* p = parent();
    return p ? p->WorldMatrix().Apply(_localPosition) : _localPosition;
}

void Transform::position(Vector3 world)
{
    const Transform* p = parent();
    localPosition(p ? p->WorldMatrix().Inverse().Apply(world) : world);
}

float Transform::rotationZ() const
{
    const Transform* p = parent();
    return p ? p->rotationZ() + _localRotationZ : _localRotationZ;
}

void Transform::rotationZ(float worldDegrees)
{
    const Transform* p = parent();
    localRotationZ(p ? worldDegrees - p->rotationZ() : worldDegrees);
}

Vector3 Transform::lossyScale() const
{
    const Transform* p = parent();
    if (!p)
        return _localScale;
    // Multiplied axis by axis without regard to rotation, so it is inexact under a turned parent
    // with uneven scale.
    const Vector3 s = p->lossyScale();
    return { s.x * _localScale.x, s.y * _localScale.y, s.z * _localScale.z };
}

void Transform::SetSimulatedPose(Vector3 worldPosition, float worldRotationZ)
{
    const Transform* p = parent();
    // Fields are written directly because the setters would stamp a new version.
    _localPosition = p ? p->WorldMatrix().Inverse().Apply(worldPosition) : worldPosition;
    _localRotationZ = p ? worldRotationZ - p->rotationZ() : worldRotationZ;
}

std::uint64_t Transform::hierarchyVersion() const
{
    const Transform* p = parent();
    if (!p)
        return _version;
    // With 7 here and 9 on a parent the result is 9: the parent moved last.
    const std::uint64_t up = p->hierarchyVersion();
    return up > _version ? up : _version;
}
