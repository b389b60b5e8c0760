/*
 * Draws a disc or ring around the local origin; the object's world matrix places it, so both radii
 * scale with the object.
 */
#include "platform/render/CircleRenderer.h"

#include "platform/render/Canvas.h"
#include "platform/scene/Transform.h"

CircleRenderer::CircleRenderer(GameObject& owner, Material material, float radius, float innerRadius)
    : Renderer(owner, std::move(material))
    , _radius(radius)
    , _innerRadius(innerRadius)
{
}

void CircleRenderer::Draw(Canvas& canvas)
{
    const Material& m = material();
    canvas.FillCircle(transform().WorldMatrix(), { 0, 0 }, _radius, _innerRadius, m.color(), m.blend());
}
