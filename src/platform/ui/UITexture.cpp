/*
 * Queues the picture with its panel-faded alpha; a missing picture, an empty rectangle or a
 * near-zero alpha queues nothing, so queued items have a texture.
 */
#include "platform/ui/UITexture.h"

#include "platform/render/Texture.h"
#include "platform/ui/UIDrawList.h"

void UITexture::MakePixelPerfect()
{
    if (_texture)
        SetDimensions(static_cast<float>(_texture->width()), static_cast<float>(_texture->height()));
}

void UITexture::Draw(UIDrawList& list) const
{
    Color c = color();
    c.a = finalAlpha();
    if (!_texture || c.a <= 0.001f || width() <= 0 || height() <= 0)
        return;
    list.AddTexture(*this, c);
}
