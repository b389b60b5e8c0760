#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"

class UIDrawList;
class UIPanel;

// Something drawn by the UI: a rectangle of `width` x `height` UI units around its transform
// (the pivot is the centre), in its colour and alpha. Higher depth draws on top within a panel.
class UIWidget : public Component {
public:
    explicit UIWidget(GameObject& owner);

    int depth() const { return _depth; }
    void depth(int value) { _depth = value; }
    Color color() const { return _color; }
    void color(Color value) { _color = value; }
    float alpha() const { return _color.a; }
    void alpha(float value) { _color.a = value; }
    float width() const { return _width; }
    float height() const { return _height; }
    void width(float value) { _width = value; }
    void height(float value) { _height = value; }
    void SetDimensions(float w, float h)
    {
        _width = w;
        _height = h;
    }
    Vector2 size() const { return { _width, _height }; }

    // The panel this widget draws in: the nearest UIPanel above it, or null.
    UIPanel* panel() const;
    // Colour alpha times every panel alpha above.
    float finalAlpha() const;

    virtual void Draw(UIDrawList& list) const = 0;

private:
    int _depth = 0;
    Color _color { 1, 1, 1, 1 };
    float _width = 100;
    float _height = 100;
};
