/*
 * Draws one rectangle placed by its pivot and the object's world matrix: textured through the UV
 * rectangle, or filled with the material's colour and the corner radius.
 */
#include "platform/render/QuadRenderer.h"

#include "platform/render/Canvas.h"
#include "platform/render/Texture.h"
#include "platform/scene/Transform.h"

QuadRenderer::QuadRenderer(GameObject& owner, Material material, Vector2 size)
    : Renderer(owner, std::move(material))
    , _size(size)
{
}

void QuadRenderer::Draw(Canvas& canvas)
{
    // Moves the lower-left corner so that the pivot lands on the origin: size (4, 2) with pivot
    // (0.5, 0.5) starts at (-2, -1).
    const Rect local { -_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y };
    const Affine2D world = transform().WorldMatrix();
    const Material& m = material();
    if (m.texture())
        canvas.DrawTexture(world, local, *m.texture(), _uvRect, m.color(), m.blend());
    else
        canvas.FillRect(world, local, m.color(), _cornerRadius, m.blend());
}
