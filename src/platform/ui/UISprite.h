#pragma once

#include "platform/ui/UIWidget.h"

// A flat shape in the widget's rectangle. Icons are built from several sprites.
class UISprite : public UIWidget {
public:
    enum class Shape {
        Rect,
        RoundedRect, // corners of `cornerRadius` UI units
        Circle, // the ellipse inside the rectangle
        Ring, // a circle outline `lineWidth` thick
        Triangle // pointing to +x
    };

    explicit UISprite(GameObject& owner, Shape shape = Shape::Rect)
        : UIWidget(owner)
        , _shape(shape)
    {
    }

    Shape shape() const { return _shape; }
    void shape(Shape value) { _shape = value; }
    float cornerRadius() const { return _cornerRadius; }
    void cornerRadius(float value) { _cornerRadius = value; }
    float lineWidth() const { return _lineWidth; }
    void lineWidth(float value) { _lineWidth = value; }

    void Draw(UIDrawList& list) const override;

private:
    Shape _shape;
    float _cornerRadius = 24;
    float _lineWidth = 8;
};
