/*
 * Turns the panel's local clip region into a rectangle in UI units and tests points against it.
 */
#include "platform/ui/UIPanel.h"

#include "platform/scene/GameObject.h"

UIPanel::ClipRegion UIPanel::WorldClipRect() const
{
    // The region's x and y are its centre: with x 10, width 100, no offset and an untransformed
    // panel, it spans -40 to 60.
    const Vector3 centre = transform().TransformPoint({ _region.x + _clipOffset.x, _region.y + _clipOffset.y, 0 });
    const Vector3 scale = transform().lossyScale();
    const float w = _region.width * scale.x;
    const float h = _region.height * scale.y;
    return { centre.x - w / 2, centre.y - h / 2, w, h };
}

bool UIPanel::IsVisible(Vector2 p) const
{
    if (_clipping == Clipping::None)
        return true;
    const ClipRegion r = WorldClipRect();
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}
