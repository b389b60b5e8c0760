#pragma once

#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextAnchor.h"

#include <string>

// A text mesh in world units: UTF-8 text of em size `size` (local units) in `color` (times the
// material's colour), its anchor point at the object's origin. Without a font set it uses the
// English-text font.
class TextRenderer : public Renderer {
public:
    explicit TextRenderer(GameObject& owner, std::string text = {}, Font font = {});

    const std::string& text() const { return _text; }
    // Keeps the storage, so labels that change every frame do not allocate.
    void text(std::string_view value) { _text.assign(value); }
    const Font& font() const { return _font; }
    void font(Font value) { _font = std::move(value); }
    float size() const { return _size; }
    void size(float value) { _size = value; }
    TextAnchor anchor() const { return _anchor; }
    void anchor(TextAnchor value) { _anchor = value; }
    TextAlignment alignment() const { return _alignment; }
    void alignment(TextAlignment value) { _alignment = value; }
    Color color() const { return _color; }
    void color(Color value) { _color = value; }

    // Width of the widest line in local units.
    float MeasureWidth() const;

    void Draw(Canvas& canvas) override;

private:
    const Font& UsedFont() const;

    std::string _text;
    Font _font;
    float _size = 1;
    TextAnchor _anchor = TextAnchor::MiddleCenter;
    TextAlignment _alignment = TextAlignment::Center;
    Color _color = Color::White();
};
