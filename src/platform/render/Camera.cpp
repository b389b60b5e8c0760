/*
 * Registers a camera with the render system while it is enabled and converts between screen pixels
 * and world units. The viewport, view and conversions are worked out on each call from the current
 * screen size, object position and orthographic size, so nothing has to be refreshed when those
 * change. Both conversions measure from the viewport centre, which shows the camera's position.
 */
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

// Also runs for a camera that was never enabled and so never added.
Camera::~Camera() { RenderSystem::Remove(*this); }

void Camera::OnEnable() { RenderSystem::Add(*this); }

void Camera::OnDisable() { RenderSystem::Remove(*this); }

RectInt Camera::pixelRect() const
{
    return PixelRectOf(_rect, RenderSystem::screenWidth(), RenderSystem::screenHeight());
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
    // Without a height or size there is no scale, so x and y fall back to the camera's own.
    if (r.height <= 0 || _orthographicSize <= 0)
        return { p.x, p.y, p.z + screen.z };
    // Size 5 in a viewport 1000 pixels high gives 0.01, so 100 pixels right of centre is 1 unit.
    const float unitsPerPixel = 2.0f * _orthographicSize / static_cast<float>(r.height);
    return { p.x + (screen.x - static_cast<float>(r.x) - static_cast<float>(r.width) / 2.0f) * unitsPerPixel,
        p.y + (screen.y - static_cast<float>(r.y) - static_cast<float>(r.height) / 2.0f) * unitsPerPixel,
        p.z + screen.z };
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    const RectInt r = pixelRect();
    const Vector3 p = transform().position();
    // Only the size is a divisor here; a zero height just puts every point at the viewport centre.
    if (_orthographicSize <= 0)
        return { 0, 0, world.z - p.z };
    const float pixelsPerUnit = static_cast<float>(r.height) / (2.0f * _orthographicSize);
    return { static_cast<float>(r.x) + static_cast<float>(r.width) / 2.0f + (world.x - p.x) * pixelsPerUnit,
        static_cast<float>(r.y) + static_cast<float>(r.height) / 2.0f + (world.y - p.y) * pixelsPerUnit,
        world.z - p.z };
}
