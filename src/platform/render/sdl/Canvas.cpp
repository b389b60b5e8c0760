/*
 * Turns drawing calls given in view units, y up, into pixel-space rectangles and triangles, y
 * down, and hands them to a queue. A drawing call first offers its arguments to the fingerprint
 * and stops there in fingerprint-only mode; otherwise it drops what cannot show, converts the
 * colour, maps the points, fills the shared scratch buffers and submits them. SetView fixes the
 * scale, offset and base clip that later calls use, and it empties the clip stack, so it comes
 * before PushClip. A frame runs from BeginFrame, which resets size, view and greying, to EndFrame,
 * which flushes the queue and then trims the caches.
 */
#include "platform/render/Canvas.h"

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/sdl/DrawQueue.h"
#include "platform/render/sdl/FontFace.h"
#include "platform/render/sdl/FrameFingerprint.h"
#include "platform/render/sdl/PixelCentres.h"
#include "platform/render/sdl/TextCache.h"
#include "platform/render/sdl/TextureCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
bool Near(float v, float eps) { return std::fabs(v) <= eps; }

// A placement mapped to pixels keeps axes parallel to the screen's.
bool AxisAligned(const Affine2D& m) { return Near(m.b, 1e-4f) && Near(m.c, 1e-4f); }

// (a, b) is the image of the local x axis and (c, d) that of the y axis, which is why axis lengths
// further down are taken from those pairs.
SDL_FPoint Apply(const Affine2D& m, Vector2 p)
{
    return { m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty };
}

// One segment for about 6 pixels of circumference, rounded up to a multiple of 4 and held in 12 to
// 96. A radius of 20 gives 125.7 / 6, so 21, then 24. The rounding also keeps the table of unit
// circles small: only 22 different counts can occur.
int CircleSegments(float pixelRadius)
{
    const int n = static_cast<int>(std::ceil(2.0f * Mathf::PI * pixelRadius / 6.0f));
    return std::clamp((n + 3) / 4 * 4, 12, 96);
}
} // namespace

CanvasView CanvasView::Pixels(int width, int height)
{
    // With half the height as halfHeight, SetView gets a scale of 1, so on a canvas of this size
    // one unit is one pixel and (0, 0) is the bottom left corner.
    return { RectInt { 0, 0, width, height }, Vector2 { width / 2.0f, height / 2.0f }, height / 2.0f };
}

// The state behind a Canvas, all of it bound to one renderer; Retarget replaces the whole object
// instead of updating it.
struct Canvas::Impl {
    SDL_Renderer* renderer;
    bool software = false;
    int width = 0;
    int height = 0;
    DrawQueue queue;
    TextCache text;
    TextureCache textures;

    CanvasView view;
    float k = 1; // pixels per unit
    float ox = 0; // pixel x of unit x = 0
    float oy = 0; // pixel y (down) of unit y = 0
    // The viewport in y-down pixels, cut to the output. It is the clip in force while nothing is
    // pushed.
    SDL_Rect viewClip {};
    // The clips to go back to, one for each open PushClip; the clip in force is not here but in
    // the queue.
    std::vector<SDL_Rect> clipStack;
    float greyAmount = 0;
    float greyRatio = 1;
    float greyShift = 0;
    bool fingerprintOnly = false;
    FrameFingerprint fingerprint;

    // Reused every draw so that a frame does not allocate.
    std::vector<SDL_Vertex> vertices;
    // Triples of positions in `vertices`; both are cleared and refilled together.
    std::vector<int> indices;
    // Must be cleared before a new shape: AddSpan looks at the last entry and could otherwise
    // extend a rect of the shape before.
    std::vector<SDL_Rect> rects;
    std::vector<Vector2> outline;
    std::vector<std::string_view> lineTexts;
    std::vector<TextCache::Line> lines;
    // Keyed by segment count and kept as long as the Impl, since the points depend on nothing
    // else.
    std::unordered_map<int, std::vector<Vector2>> unitCircles;

    Impl(SDL_Renderer* r, SDL_Surface* target)
        : renderer(r)
        , queue(r, IsSoftware(r), target)
        , text(r)
        , textures(r)
    {
        software = IsSoftware(r);
        // The constructor and Retarget of Canvas build their first view from this size, so it has
        // to be known by the end of construction.
        ReadSize();
    }

    // True when the call only goes into the fingerprint: the caller then draws nothing.
    template <class... T> bool Fingerprinted(int call, const T&... values)
    {
        // Callers test this before their own early exits. In this mode the queue's clip is not
        // kept up to date, so asking ClipEmpty first would let an old clip decide what is mixed.
        if (!fingerprintOnly)
            return false;
        // The call's number goes in first, so that two kinds of call with equal arguments still
        // mix different data. A new kind of call needs a number of its own.
        fingerprint.Mix(call);
        (fingerprint.Mix(values), ...);
        return true;
    }

    static bool IsSoftware(SDL_Renderer* r)
    {
        SDL_RendererInfo info {};
        // A failed query counts as not software, which leads to the plain triangle paths.
        return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    void ReadSize()
    {
        // With a size of 0 by 0 the view clip comes out empty and the drawing calls return early.
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
            width = 0;
            height = 0;
        }
    }

    SDL_Color ToSdl(Color c) const
    {
        // Greys only the colour the call passes in, such as a tint; the pixels of a texture are
        // not changed here.
        if (greyAmount > 0)
            c = c.Desaturated(greyAmount, greyRatio, greyShift);
        return { c.R8(), c.G8(), c.B8(), c.A8() };
    }

    // Follows the placement with the view's scale and offset and flips y. With k = 60, ox = 400,
    // oy = 300 and an identity placement, (1, 1) lands on (460, 240). The flip means that an
    // unmirrored, upright placement has a positive a and a negative d, which DrawText relies on.
    Affine2D ToPixels(const Affine2D& m) const
    {
        Affine2D p;
        p.a = k * m.a;
        p.b = -k * m.b;
        p.c = k * m.c;
        p.d = -k * m.d;
        p.tx = ox + k * m.tx;
        p.ty = oy - k * m.ty;
        p.tz = m.tz;
        return p;
    }

    // The same mapping as ToPixels for points that are already in view units and have no
    // placement.
    SDL_FPoint UnitsToPixels(Vector2 p) const { return { ox + k * p.x, oy - k * p.y }; }

    bool ClipEmpty() const { return queue.clip().w <= 0 || queue.clip().h <= 0; }

    static SDL_BlendMode SdlBlend(BlendMode blend, bool opaque)
    {
        if (blend == BlendMode::Additive)
            return SDL_BLENDMODE_ADD;
        // At full alpha blending would give the source colour anyway, so plain writing keeps the
        // picture and skips reading the target.
        return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    // Hands the scratch triangles (pixel space) over, by the cheapest path that keeps the picture.
    void SubmitTriangles(SDL_Texture* texture, BlendMode blend)
    {
        if (vertices.empty() || indices.size() < 3)
            return;
        // A texture can have transparent pixels of its own, so full vertex alpha does not prove
        // the triangles opaque and they are blended regardless.
        if (texture) {
            queue.Triangles(vertices, indices, texture, SdlBlend(blend, false));
            return;
        }
        // One pass finds what the choice below needs. Alpha is left out of `oneColor` on purpose:
        // a white strip fading from alpha 255 to 0 still counts as one colour.
        bool opaque = true;
        bool visible = false;
        bool oneColor = true;
        const SDL_Color first = vertices.front().color;
        for (const SDL_Vertex& v : vertices) {
            opaque = opaque && v.color.a == 255;
            visible = visible || v.color.a != 0;
            oneColor = oneColor && v.color.r == first.r && v.color.g == first.g && v.color.b == first.b;
        }
        // Alpha is interpolated between vertices, so if it is 0 at all of them it is 0 everywhere
        // and nothing would show.
        if (!visible)
            return;
        // The translucent filler takes one rgb for the whole batch and an alpha for each corner,
        // hence the test for a single colour. When the queue returns null, the batch goes on to
        // the general path below.
        if (!opaque && blend == BlendMode::Alpha && oneColor && software) {
            // Packed as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
            const std::uint32_t rgb
                = (static_cast<std::uint32_t>(first.r) << 16) | (static_cast<std::uint32_t>(first.g) << 8) | first.b;
            if (TranslucentTriangles* raster = queue.Translucent(rgb)) {
                // Stops before an incomplete last triple, so a stray index or two is ignored.
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                    const SDL_Vertex& a = vertices[static_cast<std::size_t>(indices[i])];
                    const SDL_Vertex& b = vertices[static_cast<std::size_t>(indices[i + 1])];
                    const SDL_Vertex& c = vertices[static_cast<std::size_t>(indices[i + 2])];
                    raster->FillTriangle({ a.position.x, a.position.y, a.color.a / 255.0f },
                        { b.position.x, b.position.y, b.color.a / 255.0f },
                        { c.position.x, c.position.y, c.color.a / 255.0f });
                }
                return;
            }
        }
        queue.Triangles(vertices, indices, nullptr, SdlBlend(blend, opaque && blend == BlendMode::Alpha));
    }

    void SubmitRects(SDL_Color color, BlendMode blend)
    {
        if (rects.empty() || color.a == 0)
            return;
        queue.Rects(rects, color, SdlBlend(blend, color.a == 255 && blend == BlendMode::Alpha));
    }

    // A one-pixel-high span; merged into the previous rect when it continues it straight down.
    void AddSpan(int y, int x0, int x1)
    {
        // Normal for narrow parts of a shape: both ends round to the same pixel and the row gets
        // nothing.
        if (x0 >= x1)
            return;
        if (!rects.empty()) {
            SDL_Rect& last = rects.back();
            // Rows 4 and 5, both from x = 10 to 20, become the single rect { 10, 4, 10, 2 }. This
            // relies on rows being added from top to bottom; after a gap the y test fails and a
            // new rect starts.
            if (last.x == x0 && last.w == x1 - x0 && last.y + last.h == y) {
                last.h++;
                return;
            }
        }
        rects.push_back({ x0, y, x1 - x0, 1 });
    }

    void AddVertex(SDL_FPoint p, SDL_Color color, float u = 0, float v = 0)
    {
        vertices.push_back(SDL_Vertex { p, color, SDL_FPoint { u, v } });
    }

    // Fan of a convex outline (pixel space) in the scratch buffers.
    void FanFromOutline(const Affine2D& pm, SDL_Color color)
    {
        vertices.clear();
        indices.clear();
        for (Vector2 p : outline)
            AddVertex(Apply(pm, p), color);
        // All triangles share point 0: four points give 0 1 2 and 0 2 3. This covers the shape
        // exactly only while the outline is convex and its points are in order around it. Fewer
        // than three points give no triangles, which SubmitTriangles ignores.
        for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i) {
            indices.push_back(0);
            indices.push_back(i);
            indices.push_back(i + 1);
        }
    }

    // The reference stays good while other counts are added, because an unordered_map does not
    // move its elements when it grows.
    const std::vector<Vector2>& UnitCircle(int segments)
    {
        auto& points = unitCircles[segments];
        if (points.empty()) {
            points.reserve(static_cast<std::size_t>(segments));
            for (int i = 0; i < segments; ++i) {
                // Computed from i instead of by adding a step, so rounding errors do not build up
                // around the circle.
                const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
                points.emplace_back(std::cos(angle), std::sin(angle));
            }
        }
        return points;
    }

    // Rows of the current clip within [from, to): spans outside it would be dropped anyway.
    std::pair<int, int> ClippedRows(float from, float to) const
    {
        // The end may come out before the start when the shape is outside the clip; the callers'
        // loops then do not run.
        const SDL_Rect& clip = queue.clip();
        return { std::max(clip.y, PixelCentres::CeilHalf(from)),
            std::min(clip.y + clip.h, PixelCentres::CeilHalf(to)) };
    }

    // Solves the ellipse equation once a row, at the row's centre, for the half width there. With
    // rx = ry = 10 and cy = 50, row 55 has dy = 5.5 and t = 0.55, so it reaches 8.35 pixels to
    // either side of cx. Inner radii of 0 give a solid shape.
    void EllipseSpans(float cx, float cy, float rx, float ry, float innerRx, float innerRy)
    {
        rects.clear();
        // If ry is 0 both ends round to the same row and the loop is empty, so the division by ry
        // below is not reached.
        const auto [y0, y1] = ClippedRows(cy - ry, cy + ry);
        for (int y = y0; y < y1; ++y) {
            const float dy = (static_cast<float>(y) + 0.5f - cy);
            const float t = dy / ry;
            // Rounding can let in a row whose centre is on or beyond the edge; the square root
            // below would then be of a negative number.
            if (t * t >= 1)
                continue;
            const float dx = rx * std::sqrt(1 - t * t);
            const int xs = PixelCentres::CeilHalf(cx - dx);
            const int xe = PixelCentres::CeilHalf(cx + dx);
            // The 1 stands for "no hole in this row": it fails the test below and avoids dividing
            // by 0.
            const float ti = innerRy > 0 ? dy / innerRy : 1;
            if (innerRx > 0 && ti * ti < 1) {
                const float dxi = innerRx * std::sqrt(1 - ti * ti);
                // Left and right of the hole. The two alternate in the list, so these rows do not
                // merge with the ones above as solid rows can.
                AddSpan(y, xs, PixelCentres::CeilHalf(cx - dxi));
                AddSpan(y, PixelCentres::CeilHalf(cx + dxi), xe);
            } else {
                AddSpan(y, xs, xe);
            }
        }
    }
};

Canvas::Canvas(SDL_Renderer* renderer, SDL_Surface* target)
    : _impl(std::make_unique<Impl>(renderer, target))
{
    SetView(CanvasView::Pixels(_impl->width, _impl->height));
}

Canvas::~Canvas() = default;

// Starts afresh on another renderer: view, clips, greying, fingerprint and cached text and
// textures are all dropped, and only the fingerprint-only switch is carried over.
void Canvas::Retarget(SDL_Renderer* renderer, SDL_Surface* target)
{
    const bool fingerprintOnly = _impl->fingerprintOnly;
    // The old state is destroyed before the new one is built, so the two do not hold their
    // resources at the same time.
    _impl.reset();
    _impl = std::make_unique<Impl>(renderer, target);
    // Set before SetView, which in this mode must mix the view and leave the queue's clip alone.
    _impl->fingerprintOnly = fingerprintOnly;
    SetView(CanvasView::Pixels(_impl->width, _impl->height));
}

int Canvas::width() const { return _impl->width; }

int Canvas::height() const { return _impl->height; }

bool Canvas::software() const { return _impl->software; }

// Best switched before BeginFrame. While it is on, SetView and PushClip do not touch the queue's
// clip, so drawing resumed in mid-frame would use the clip of an earlier view.
void Canvas::SetFingerprintOnly(bool on) { _impl->fingerprintOnly = on; }

// Covers the calls since the last BeginFrame, and only those made in fingerprint-only mode; others
// mix nothing.
std::uint64_t Canvas::fingerprint() const { return _impl->fingerprint.value(); }

void Canvas::BeginFrame()
{
    // The output can change size between frames, and the view set below depends on it.
    _impl->ReadSize();
    _impl->fingerprint.Reset();
    // The result is not needed: the size is mixed in so that equal calls on outputs of different
    // size do not match, and the rest runs in both modes.
    _impl->Fingerprinted(0, _impl->width, _impl->height);
    SetView(CanvasView::Pixels(_impl->width, _impl->height));
    SetDesaturation(0);
}

void Canvas::EndFrame()
{
    // Text and textures unused by a fingerprint are still in the picture shown.
    if (_impl->fingerprintOnly)
        return;
    // Queued draws hold texture pointers, so they are carried out before the caches may let go of
    // textures.
    Flush();
    _impl->text.Trim();
    _impl->textures.Trim();
}

void Canvas::Flush() { _impl->queue.Flush(); }

void Canvas::Clear(Color color)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(1, color, s.greyAmount, s.greyRatio, s.greyShift))
        return;
    // The clear below goes straight to SDL. Draws still waiting in the queue would otherwise be
    // carried out after it and appear on top.
    s.queue.Flush();
    const SDL_Color c = s.ToSdl(color);
    SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, c.a);
    // SDL clears the whole target here, whatever the clip; FillView is the call that keeps to the
    // view.
    SDL_RenderClear(s.renderer);
}

// Works out the mapping from units to pixels. On an 800 by 600 output with a full viewport, centre
// (0, 0) and halfHeight 5, k is 60, ox 400 and oy 300. The height alone sets the scale; a wider
// viewport just shows more to the sides.
void Canvas::SetView(const CanvasView& view)
{
    Impl& s = *_impl;
    s.view = view;
    // Zero, negative and NaN heights all fail the comparison and get the small value, so the
    // division below stays finite.
    const float halfHeight = view.halfHeight > 1e-6f ? view.halfHeight : 1e-6f;
    s.k = static_cast<float>(view.viewport.height) / (2.0f * halfHeight);
    // A viewport's y counts up from the bottom of the output, while SDL's rows count down from the
    // top: on 600 rows a viewport with y = 0 and height 200 starts at row 400.
    const float top = static_cast<float>(s.height - view.viewport.y - view.viewport.height);
    s.ox = static_cast<float>(view.viewport.x) + static_cast<float>(view.viewport.width) / 2.0f - s.k * view.center.x;
    s.oy = top + static_cast<float>(view.viewport.height) / 2.0f + s.k * view.center.y;
    const SDL_Rect wanted { view.viewport.x, s.height - view.viewport.y - view.viewport.height, view.viewport.width,
        view.viewport.height };
    const SDL_Rect whole { 0, 0, s.width, s.height };
    if (!SDL_IntersectRect(&wanted, &whole, &s.viewClip))
        s.viewClip = { 0, 0, 0, 0 };
    // Clips pushed under the old view mean nothing in the new one. A PopClip for one of them finds
    // the stack empty and only warns.
    s.clipStack.clear();
    // A fingerprint changes no state of SDL's: its queue would grow with frames never shown.
    if (!s.Fingerprinted(2, view))
        s.queue.SetClip(s.viewClip);
}

const CanvasView& Canvas::view() const { return _impl->view; }

float Canvas::pixelsPerUnit() const { return _impl->k; }

void Canvas::FillView(Color color)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(3, color, s.greyAmount, s.greyRatio, s.greyShift) || s.ClipEmpty())
        return;
    const SDL_Color c = s.ToSdl(color);
    // Replaces what is there: the background of a camera is not blended.
    s.queue.Rect(s.viewClip, c, SDL_BLENDMODE_NONE);
}

// Narrows drawing to a rect in view units until the matching PopClip.
void Canvas::PushClip(const Rect& rect)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(4, rect))
        return;
    const SDL_FPoint a = s.UnitsToPixels({ rect.x, rect.yMax() });
    const SDL_FPoint b = s.UnitsToPixels({ rect.xMax(), rect.y });
    // Edges are rounded the same way as those of filled shapes, so a clip and a fill with the same
    // edge end on the same pixel. Min and max put the corners in order even if the rect has a
    // negative size.
    const int x0 = PixelCentres::CeilHalf(std::min(a.x, b.x));
    const int x1 = PixelCentres::CeilHalf(std::max(a.x, b.x));
    const int y0 = PixelCentres::CeilHalf(std::min(a.y, b.y));
    const int y1 = PixelCentres::CeilHalf(std::max(a.y, b.y));
    const SDL_Rect wanted { x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0) };
    SDL_Rect clipped {};
    const SDL_Rect current = s.queue.clip();
    // Cutting with the clip in force means that a nested clip can only shrink the area, not reopen
    // what an outer one closed.
    if (!SDL_IntersectRect(&wanted, &current, &clipped))
        clipped = { 0, 0, 0, 0 };
    // Pushed even when the new clip is empty, so that the matching PopClip still finds its entry.
    s.clipStack.push_back(current);
    s.queue.SetClip(clipped);
}

void Canvas::PopClip()
{
    Impl& s = *_impl;
    if (s.Fingerprinted(5))
        return;
    if (s.clipStack.empty()) {
        Log::Warning("Canvas.PopClip / no clip to pop");
        return;
    }
    s.queue.SetClip(s.clipStack.back());
    s.clipStack.pop_back();
}

void Canvas::SetDesaturation(float amount, float ratio, float shift)
{
    // The result is ignored because the values are stored in both modes: Clear and FillView mix
    // them in as well.
    _impl->Fingerprinted(6, amount, ratio, shift);
    // Colours are converted as a call is made, so a change affects later calls and not those
    // already queued.
    _impl->greyAmount = Mathf::Clamp01(amount);
    _impl->greyRatio = ratio;
    _impl->greyShift = shift;
}

void Canvas::DrawTriangles(
    std::span<const CanvasVertex> vertices, std::span<const int> indices, const Texture* texture, BlendMode blend)
{
    Impl& s = *_impl;
    // The version is mixed in along with the pointer, so a texture whose version has changed
    // alters the fingerprint although its address is the same.
    if (s.Fingerprinted(7, vertices, indices, texture, texture ? texture->version() : 0, blend) || s.ClipEmpty()
        || vertices.empty())
        return;
    SDL_Texture* sdlTexture = texture ? s.textures.Get(*texture) : nullptr;
    // A texture that cannot be had drops the draw; going on with null would fill the triangles
    // with plain colour.
    if (texture && !sdlTexture)
        return;
    s.vertices.clear();
    s.indices.clear();
    for (const CanvasVertex& v : vertices)
        s.AddVertex(s.UnitsToPixels(v.position), s.ToSdl(v.color), v.uv.x, v.uv.y);
    const int count = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A triangle with an index out of range is left out whole and the others are still drawn;
        // the indices are later used to read `vertices` without a check.
        if (indices[i] < 0 || indices[i] >= count || indices[i + 1] < 0 || indices[i + 1] >= count || indices[i + 2] < 0
            || indices[i + 2] >= count)
            continue;
        s.indices.insert(s.indices.end(), { indices[i], indices[i + 1], indices[i + 2] });
    }
    s.SubmitTriangles(sdlTexture, blend);
}

void Canvas::DrawStrip(std::span<const CanvasVertex> strip, BlendMode blend)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(8, strip, blend) || s.ClipEmpty() || strip.size() < 3)
        return;
    s.vertices.clear();
    s.indices.clear();
    for (const CanvasVertex& v : strip)
        s.AddVertex(s.UnitsToPixels(v.position), s.ToSdl(v.color));
    // Each vertex after the second makes a triangle with the two before it: four vertices give 0 1
    // 2 and 1 2 3.
    for (int i = 0; i + 2 < static_cast<int>(strip.size()); ++i)
        s.indices.insert(s.indices.end(), { i, i + 1, i + 2 });
    s.SubmitTriangles(nullptr, blend);
}

// Takes one of three routes. An axis-parallel rect with negligible corners becomes one pixel rect,
// one with visible corners becomes row spans, and a turned or skewed one becomes a triangle fan.
void Canvas::FillRect(const Affine2D& placement, const Rect& local, Color color, float cornerRadius, BlendMode blend)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(9, placement, local, color, cornerRadius, blend) || s.ClipEmpty() || local.width <= 0
        || local.height <= 0)
        return;
    const SDL_Color c = s.ToSdl(color);
    if (c.a == 0)
        return;
    const Affine2D pm = s.ToPixels(placement);
    // At most half the shorter side, where the corner arcs meet. Width and height are above 0 by
    // now, so the upper bound is not below the lower, as std::clamp requires.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(local.width, local.height) / 2);
    if (AxisAligned(pm)) {
        const SDL_FPoint p0 = Apply(pm, { local.x, local.y });
        const SDL_FPoint p1 = Apply(pm, { local.xMax(), local.yMax() });
        // The y flip, or a mirrored placement, can swap the two corners.
        const float x0 = std::min(p0.x, p1.x);
        const float x1 = std::max(p0.x, p1.x);
        const float y0 = std::min(p0.y, p1.y);
        const float y1 = std::max(p0.y, p1.y);
        const float rx = std::fabs(pm.a) * radius;
        const float ry = std::fabs(pm.d) * radius;
        s.rects.clear();
        // Corners under half a pixel are treated as square, which also keeps the division by ry
        // below away from 0.
        if (rx < 0.5f || ry < 0.5f) {
            // The width is the difference of the rounded edges, not a rounded width, so rects that
            // share an edge meet without gap or overlap.
            const SDL_Rect r { PixelCentres::CeilHalf(x0), PixelCentres::CeilHalf(y0),
                PixelCentres::CeilHalf(x1) - PixelCentres::CeilHalf(x0),
                PixelCentres::CeilHalf(y1) - PixelCentres::CeilHalf(y0) };
            if (r.w > 0 && r.h > 0)
                s.rects.push_back(r);
        } else {
            const auto [rowStart, rowEnd] = s.ClippedRows(y0, y1);
            for (int y = rowStart; y < rowEnd; ++y) {
                const float yc = static_cast<float>(y) + 0.5f;
                // Stays 0 for rows between the corner arcs. Their inset is then 0 too, and AddSpan
                // joins them into one tall rect.
                float dy = 0;
                if (yc < y0 + ry)
                    dy = y0 + ry - yc;
                else if (yc > y1 - ry)
                    dy = yc - (y1 - ry);
                // Distance into the corner as a share of its radius, capped because rounding may
                // push it just past 1. With y0 = 0 and both radii 8, row 1 has dy = 6.5 and t =
                // 0.81, so it is inset by about 3.3 pixels on either side.
                const float t = std::min(dy / ry, 1.0f);
                const float inset = rx - rx * std::sqrt(1 - t * t);
                s.AddSpan(y, PixelCentres::CeilHalf(x0 + inset), PixelCentres::CeilHalf(x1 - inset));
            }
        }
        s.SubmitRects(c, blend);
        return;
    }
    s.outline.clear();
    if (radius <= 0) {
        s.outline.insert(s.outline.end(),
            { { local.x, local.y }, { local.xMax(), local.y }, { local.xMax(), local.yMax() },
                { local.x, local.yMax() } });
    } else {
        // The root of the determinant is the placement's average scale, good enough to choose a
        // number of segments.
        const float pixelRadius = radius * std::sqrt(std::fabs(pm.a * pm.d - pm.b * pm.c));
        // Pieces about 3 pixels long, 2 to 12 of them in a corner: a radius of 9 pixels gives 5.
        const int perCorner = std::clamp(static_cast<int>(std::ceil(pixelRadius / 2)), 2, 12);
        // The order matches the start angles below: bottom right from -90 degrees, then top right,
        // top left and bottom left. The outline thus runs once around without crossing itself, as
        // the fan needs.
        const Vector2 centers[4]
            = { { local.xMax() - radius, local.y + radius }, { local.xMax() - radius, local.yMax() - radius },
                  { local.x + radius, local.yMax() - radius }, { local.x + radius, local.y + radius } };
        for (int corner = 0; corner < 4; ++corner) {
            const float start = -Mathf::PI / 2 + static_cast<float>(corner) * Mathf::PI / 2;
            // Both ends of the arc are included; the straight sides are the links from one
            // corner's last point to the next one's first.
            for (int i = 0; i <= perCorner; ++i) {
                const float angle = start + (Mathf::PI / 2) * static_cast<float>(i) / static_cast<float>(perCorner);
                s.outline.push_back(centers[corner] + Vector2 { std::cos(angle), std::sin(angle) } * radius);
            }
        }
    }
    s.FanFromOutline(pm, c);
    s.SubmitTriangles(nullptr, blend);
}

// The points must be in order around a convex shape, because they are filled as a fan from the
// first one.
void Canvas::FillConvex(const Affine2D& placement, std::span<const Vector2> points, Color color, BlendMode blend)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(10, placement, points, color, blend) || s.ClipEmpty() || points.size() < 3)
        return;
    const SDL_Color c = s.ToSdl(color);
    if (c.a == 0)
        return;
    s.outline.assign(points.begin(), points.end());
    s.FanFromOutline(s.ToPixels(placement), c);
    s.SubmitTriangles(nullptr, blend);
}

void Canvas::DrawTexture(
    const Affine2D& placement, const Rect& local, const Texture& texture, const Rect& uv, Color tint, BlendMode blend)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(11, placement, local, &texture, texture.version(), uv, tint, blend) || s.ClipEmpty()
        || local.width <= 0 || local.height <= 0)
        return;
    const SDL_Color c = s.ToSdl(tint);
    if (c.a == 0)
        return;
    SDL_Texture* sdlTexture = s.textures.Get(texture);
    if (!sdlTexture)
        return;
    const Affine2D pm = s.ToPixels(placement);
    // Local y grows upwards and uv y down the image, so the top edge, yMax, is paired with uv.y.
    s.vertices.clear();
    s.indices.clear();
    // Top-left, top-right, bottom-right, bottom-left, split along the top-left to bottom-right
    // diagonal, the order in which SDL's software renderer recognises a plain copy.
    s.AddVertex(Apply(pm, { local.x, local.yMax() }), c, uv.x, uv.y);
    s.AddVertex(Apply(pm, { local.xMax(), local.yMax() }), c, uv.xMax(), uv.y);
    s.AddVertex(Apply(pm, { local.xMax(), local.y }), c, uv.xMax(), uv.yMax());
    s.AddVertex(Apply(pm, { local.x, local.y }), c, uv.x, uv.yMax());
    s.indices.insert(s.indices.end(), { 0, 1, 2, 0, 2, 3 });
    s.SubmitTriangles(sdlTexture, blend);
}

void Canvas::FillCircle(
    const Affine2D& placement, Vector2 center, float radius, float innerRadius, Color color, BlendMode blend)
{
    Impl& s = *_impl;
    if (s.Fingerprinted(12, placement, center, radius, innerRadius, color, blend) || s.ClipEmpty() || radius <= 0)
        return;
    const SDL_Color c = s.ToSdl(color);
    if (c.a == 0)
        return;
    const Affine2D pm = s.ToPixels(placement);
    const SDL_FPoint p = Apply(pm, center);
    const float inner = std::clamp(innerRadius, 0.0f, radius);
    // Pixel lengths of one local unit along x and along y.
    const float lenX = std::sqrt(pm.a * pm.a + pm.b * pm.b);
    const float lenY = std::sqrt(pm.c * pm.c + pm.d * pm.d);
    // Round means equal scale on both axes and a right angle between them, within a thousandth: a
    // turned circle passes, a stretched or skewed one does not.
    const bool round = std::fabs(lenX - lenY) <= 1e-3f * std::max(lenX, lenY)
        && std::fabs(pm.a * pm.c + pm.b * pm.d) <= 1e-3f * lenX * lenY;
    // The software renderer fills spans far faster than it fills triangles.
    if (s.software && (round || AxisAligned(pm))) {
        // For a turned circle pm.a alone is too small, at 45 degrees only 0.71 of the scale, so
        // the axis length is used.
        const float rx = round ? lenX * radius : std::fabs(pm.a) * radius;
        const float ry = round ? lenX * radius : std::fabs(pm.d) * radius;
        s.EllipseSpans(p.x, p.y, rx, ry, rx * inner / radius, ry * inner / radius);
        s.SubmitRects(c, blend);
        return;
    }
    // The longer axis decides, so a stretched circle has enough segments along its long side.
    const std::vector<Vector2>& unit = s.UnitCircle(CircleSegments(std::max(lenX, lenY) * radius));
    s.vertices.clear();
    s.indices.clear();
    const int n = static_cast<int>(unit.size());
    if (inner <= 0) {
        s.AddVertex(p, c);
        for (Vector2 u : unit)
            s.AddVertex(Apply(pm, center + u * radius), c);
        // The remainder closes the circle: with 12 segments the last triangle is 0, 12, 1.
        for (int i = 0; i < n; ++i)
            s.indices.insert(s.indices.end(), { 0, 1 + i, 1 + (i + 1) % n });
    } else {
        for (Vector2 u : unit) {
            s.AddVertex(Apply(pm, center + u * radius), c);
            s.AddVertex(Apply(pm, center + u * inner), c);
        }
        for (int i = 0; i < n; ++i) {
            // Outer points have even positions and the inner point of the same angle follows. Two
            // triangles fill the piece between neighbouring angles; with 12 segments the last
            // piece joins 22 and 23 to 0 and 1.
            const int o0 = 2 * i;
            const int o1 = 2 * ((i + 1) % n);
            s.indices.insert(s.indices.end(), { o0, o0 + 1, o1, o1, o0 + 1, o1 + 1 });
        }
    }
    s.SubmitTriangles(nullptr, blend);
}

// Splits the text into lines, measures them all to get the block's size, then places the block by
// its anchor and draws a textured quad for each line that has a texture.
void Canvas::DrawText(const Font& font, std::string_view text, float size, const Affine2D& placement, TextAnchor anchor,
    TextAlignment alignment, Color color)
{
    Impl& s = *_impl;
    FontFace* face = font.face();
    if (s.Fingerprinted(13, face, text, size, placement, anchor, alignment, color) || s.ClipEmpty() || !face
        || text.empty() || size <= 0)
        return;
    const SDL_Color c = s.ToSdl(color);
    if (c.a == 0)
        return;
    const Affine2D pm = s.ToPixels(placement);
    const float pixelsPerLocal = std::sqrt(std::fabs(pm.a * pm.d - pm.b * pm.c));
    // The size in whole pixels at which the glyphs are rasterized: size 0.5 at 60 pixels per unit
    // gives 30.
    const int pixelSize = static_cast<int>(std::lround(size * pixelsPerLocal));
    if (pixelSize < 1)
        return;
    // Beyond the cap the text is rasterized at the cap and stretched by `unit` below.
    const int px = std::min(pixelSize, FontFace::kMaxPixelSize);
    const FontFace::Metrics metrics = face->MetricsAt(px);
    if (metrics.height <= 0)
        return;

    s.lineTexts.clear();
    s.lines.clear();
    // The <= lets a final newline add an empty line: "a\n" gives "a" and "". The loop ends because
    // `start` moves past the size after the last line.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        s.lineTexts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    int blockWidth = 0;
    for (std::string_view line : s.lineTexts) {
        s.lines.push_back(s.text.Get(*face, px, line));
        blockWidth = std::max(blockWidth, s.lines.back().width);
    }
    const int lineSkip = metrics.lineSkip;
    // The text is not empty, so there is at least one line and the subtraction cannot wrap. Three
    // lines with a skip of 20 and a height of 18 make a block of 58.
    const int blockHeight = static_cast<int>(s.lines.size() - 1) * lineSkip + metrics.height;
    // Relies on the anchor's values running left, centre, right, row by row from the top: 5 is
    // column 2, row 1, the middle of the right edge. Reordering the enum would move text.
    const int column = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    const float anchorX = column == 0 ? 0.0f : (column == 1 ? blockWidth / 2.0f : static_cast<float>(blockWidth));
    const float anchorY = row == 0 ? 0.0f : (row == 1 ? blockHeight / 2.0f : static_cast<float>(blockHeight));
    // Local units per pixel of the rasterized text.
    const float unit = size / static_cast<float>(px);
    // Upright, unmirrored text at (nearly) its rasterized size is copied pixel for pixel.
    const bool upright = AxisAligned(pm) && pm.a > 0 && pm.d < 0 && std::fabs(pm.a * unit - 1) < 0.08f
        && std::fabs(-pm.d * unit - 1) < 0.08f;

    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        const TextCache::Line& line = s.lines[i];
        // Such a line draws nothing but still takes up its height, since the position comes from
        // i.
        if (!line.texture)
            continue;
        // Alignment shifts a line within the block, while the anchor shifts the whole block. In a
        // block 100 wide, a line of 60 moves by 20 when centred and by 40 when right-aligned.
        float offsetX = 0;
        if (alignment == TextAlignment::Center)
            offsetX = (blockWidth - line.width) / 2.0f;
        else if (alignment == TextAlignment::Right)
            offsetX = static_cast<float>(blockWidth - line.width);
        const float left = (offsetX - anchorX) * unit;
        // Local y grows upwards, so later lines are placed by subtracting.
        const float top = (anchorY - static_cast<float>(i) * static_cast<float>(lineSkip)) * unit;
        const float right = left + static_cast<float>(line.width) * unit;
        const float bottom = top - static_cast<float>(line.height) * unit;
        s.vertices.clear();
        s.indices.clear();
        if (upright) {
            const SDL_FPoint corner = Apply(pm, { left, top });
            // Starting on a whole pixel and using the texture's own size maps texels one to one to
            // pixels; a fractional start would blur the glyphs or drop parts of them.
            const float x0 = std::round(corner.x);
            const float y0 = std::round(corner.y);
            const float x1 = x0 + static_cast<float>(line.width);
            const float y1 = y0 + static_cast<float>(line.height);
            s.AddVertex({ x0, y0 }, c, 0, 0);
            s.AddVertex({ x1, y0 }, c, 1, 0);
            s.AddVertex({ x1, y1 }, c, 1, 1);
            s.AddVertex({ x0, y1 }, c, 0, 1);
        } else {
            s.AddVertex(Apply(pm, { left, top }), c, 0, 0);
            s.AddVertex(Apply(pm, { right, top }), c, 1, 0);
            s.AddVertex(Apply(pm, { right, bottom }), c, 1, 1);
            s.AddVertex(Apply(pm, { left, bottom }), c, 0, 1);
        }
        s.indices.insert(s.indices.end(), { 0, 1, 2, 0, 2, 3 });
        // Submitted line by line because the scratch buffers carry one texture at a time.
        s.SubmitTriangles(line.texture, BlendMode::Alpha);
    }
}
