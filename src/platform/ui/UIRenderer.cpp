/*
 * Replays a sorted UI draw list onto the canvas in UI units. Draw sets a view centred on the UI
 * origin and as high as the root's visible extent, then walks the items in list order, switching
 * the canvas clip where it changes and passing each item to the call for its kind. Items carry
 * their own matrix, size and colour, while a label's text and font are read from the label itself.
 * Without a root, or with an empty list, the canvas is left untouched.
 */
#include "platform/ui/UIRenderer.h"

#include "platform/render/Canvas.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"

#include <algorithm>
#include <array>

namespace {

TextAnchor AnchorFor(UILabel::Alignment alignment)
{
    switch (alignment) {
    case UILabel::Alignment::Left:
        return TextAnchor::MiddleLeft;
    case UILabel::Alignment::Right:
        return TextAnchor::MiddleRight;
    case UILabel::Alignment::Center:
        return TextAnchor::MiddleCenter;
    }
    // Reached only by a value outside the enum; such a label is centred.
    return TextAnchor::MiddleCenter;
}

TextAlignment LinesFor(UILabel::Alignment alignment)
{
    switch (alignment) {
    case UILabel::Alignment::Left:
        return TextAlignment::Left;
    case UILabel::Alignment::Right:
        return TextAlignment::Right;
    case UILabel::Alignment::Center:
        return TextAlignment::Center;
    }
    return TextAlignment::Center;
}

// Shapes are built around the origin, because a widget's pivot is its centre; the item's matrix
// then places them.
void DrawShape(const UIDrawList::Item& item, Canvas& canvas)
{
    const float w = item.width, h = item.height;
    switch (item.shape) {
    case UISprite::Shape::Rect:
        canvas.FillRect(item.matrix, { -w / 2, -h / 2, w, h }, item.color);
        break;
    case UISprite::Shape::RoundedRect:
        // A radius above half the shorter side is cut down to it: 100 x 40 with radius 24 is drawn
        // with 20.
        canvas.FillRect(
            item.matrix, { -w / 2, -h / 2, w, h }, item.color, std::min(item.cornerRadius, std::min(w, h) / 2));
        break;
    case UISprite::Shape::Circle:
        canvas.FillCircle(item.matrix, { 0, 0 }, std::min(w, h) / 2, 0, item.color);
        break;
    case UISprite::Shape::Ring: {
        const float r = std::min(w, h) / 2;
        // A line as wide as the radius or wider fills the ring: 20 x 20 with width 8 leaves a hole
        // of radius 2, with width 12 none.
        canvas.FillCircle(item.matrix, { 0, 0 }, r, std::max(0.0f, r - item.lineWidth), item.color);
        break;
    }
    case UISprite::Shape::Triangle: {
        const std::array<Vector2, 3> points { Vector2 { w / 2, 0 }, Vector2 { -w / 2, h / 2 },
            Vector2 { -w / 2, -h / 2 } };
        canvas.FillConvex(item.matrix, points, item.color);
        break;
    }
    }
}

} // namespace

void UIRenderer::Draw(const UIDrawList& list, Canvas& canvas)
{
    const UIRoot* root = UIRoot::Instance();
    if (!root || list.items().empty())
        return;
    const Vector2 units = root->screenSizeInUnits();
    CanvasView view;
    // Drawing is clipped to the viewport: nothing of the UI reaches the bars beside a column.
    view.viewport = root->pixelRect();
    view.center = { 0, 0 };
    view.halfHeight = units.y / 2;
    canvas.SetView(view);
    canvas.SetDesaturation(0);

    bool clipping = false;
    UIPanel::ClipRegion current {};
    for (const auto& item : list.items()) {
        const bool sameClip = item.clipped == clipping
            && (!clipping
                || (item.clip.x == current.x && item.clip.y == current.y && item.clip.width == current.width
                    && item.clip.height == current.height));
        if (!sameClip) {
            // At most one clip is pushed at a time, so the old one is popped before the next goes
            // on. Items A, A, B, unclipped give push A, pop, push B, pop.
            if (clipping)
                canvas.PopClip();
            clipping = item.clipped;
            current = item.clip;
            if (clipping)
                canvas.PushClip({ current.x, current.y, current.width, current.height });
        }
        // Disjoint nested panels leave an empty rectangle; the item is skipped, but the clip stays
        // pushed so the pops still balance.
        if (clipping && (current.width <= 0 || current.height <= 0))
            continue;
        if (item.kind == UIDrawList::Item::Kind::Shape) {
            DrawShape(item, canvas);
        } else if (item.kind == UIDrawList::Item::Kind::Picture) {
            canvas.DrawTexture(item.matrix, { -item.width / 2, -item.height / 2, item.width, item.height },
                *item.texture, { 0, 0, 1, 1 }, item.color);
        } else if (item.label) {
            const UILabel& label = *item.label;
            canvas.DrawText(label.font(), label.printedText(), static_cast<float>(label.fontSize()), item.matrix,
                AnchorFor(label.alignment()), LinesFor(label.alignment()), item.color);
        }
    }
    if (clipping)
        canvas.PopClip();
}
