/*
 * Draws and measures a string with the chosen font or a fallback, both through the same choice, so
 * the measured width matches the font drawn.
 */
#include "platform/render/TextRenderer.h"

#include "platform/render/Canvas.h"
#include "platform/scene/Transform.h"

TextRenderer::TextRenderer(GameObject& owner, std::string text, Font font)
    : Renderer(owner)
    , _text(std::move(text))
    , _font(std::move(font))
{
}

const Font& TextRenderer::UsedFont() const
{
    if (_font.valid())
        return _font;
    // Created on first need and shared by all text renderers; being static, it outlives the
    // returned reference.
    static const Font fallback = Font::English();
    return fallback;
}

float TextRenderer::MeasureWidth() const { return UsedFont().MeasureWidth(_text, _size); }

void TextRenderer::Draw(Canvas& canvas)
{
    if (_text.empty())
        return;
    canvas.DrawText(
        UsedFont(), _text, _size, transform().WorldMatrix(), _anchor, _alignment, _color * material().color());
}
