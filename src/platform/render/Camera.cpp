#include "platform/render/Camera.h"

#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

Camera::Camera(GameObject& owner)
    : Component(owner)
    , _creationOrder(RenderSystem::NextCreationOrder())
{
}

Camera::~Camera() { RenderSystem::Remove(*this); }

void Camera::OnEnable() { RenderSystem::Add(*this); }

void Camera::OnDisable() { RenderSystem::Remove(*this); }

RectInt Camera::pixelRect() const
{
    const int w = RenderSystem::screenWidth();
    const int h = RenderSystem::screenHeight();
    const auto edge = [](float fraction, int size) {
        return std::clamp(static_cast<int>(std::lround(fraction * static_cast<float>(size))), 0, size);
    };
    const int x0 = edge(_rect.x, w);
    const int x1 = edge(_rect.x + _rect.width, w);
    const int y0 = edge(_rect.y, h);
    const int y1 = edge(_rect.y + _rect.height, h);
    return { x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0) };
}

float Camera::aspect() const
{
    const RectInt r = pixelRect();
    return r.height > 0 ? static_cast<float>(r.width) / static_cast<float>(r.height) : 1.0f;
}

CanvasView Camera::View() const
{
    const Vector3 p = transform().position();
    return { pixelRect(), Vector2 { p.x, p.y }, _orthographicSize };
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    const RectInt r = pixelRect();
    const Vector3 p = transform().position();
    if (r.height <= 0 || _orthographicSize <= 0)
        return { p.x, p.y, p.z + screen.z };
    const float unitsPerPixel = 2.0f * _orthographicSize / static_cast<float>(r.height);
    return { p.x + (screen.x - static_cast<float>(r.x) - static_cast<float>(r.width) / 2.0f) * unitsPerPixel,
        p.y + (screen.y - static_cast<float>(r.y) - static_cast<float>(r.height) / 2.0f) * unitsPerPixel,
        p.z + screen.z };
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    const RectInt r = pixelRect();
    const Vector3 p = transform().position();
    if (_orthographicSize <= 0)
        return { 0, 0, world.z - p.z };
    const float pixelsPerUnit = static_cast<float>(r.height) / (2.0f * _orthographicSize);
    return { static_cast<float>(r.x) + static_cast<float>(r.width) / 2.0f + (world.x - p.x) * pixelsPerUnit,
        static_cast<float>(r.y) + static_cast<float>(r.height) / 2.0f + (world.y - p.y) * pixelsPerUnit,
        world.z - p.z };
}
