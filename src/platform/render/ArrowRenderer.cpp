/*
 * Fills one triangle around the local origin, placed by the object's world matrix.
 */
#include "platform/render/ArrowRenderer.h"

#include "platform/render/Canvas.h"
#include "platform/scene/Transform.h"

ArrowRenderer::ArrowRenderer(GameObject& owner, Material material, Vector2 size)
    : Renderer(owner, std::move(material))
    , _size(size)
{
}

void ArrowRenderer::Draw(Canvas& canvas)
{
    // Tip first, then the base: size { 2, 4 } gives (0, 2), (-1, -2), (1, -2).
    const Vector2 points[3] = { { 0, _size.y / 2 }, { -_size.x / 2, -_size.y / 2 }, { _size.x / 2, -_size.y / 2 } };
    const Material& m = material();
    canvas.FillConvex(transform().WorldMatrix(), points, m.color(), m.blend());
}
