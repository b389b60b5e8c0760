/*
 * Holds draws back so that a run of like ones goes out as one batch. Triangles and Rects append to
 * the run named by _kind, while Translucent hands the caller a rasterizer to feed; Flush ends the
 * run, which keeps the order of the calls. Rectangles and textured quads are first offered to
 * FillRectsInTarget and CopyQuadsInTarget, which write pixels themselves, and the same batch goes
 * to SDL when they return false. A run stays pending until a differing draw, a changed clip or a
 * Flush, so the last one of a frame needs an explicit Flush.
 */
#include "platform/render/sdl/DrawQueue.h"

#include "platform/render/sdl/SurfaceRects.h"
#include "platform/render/sdl/TintedCopies.h"

#include <cmath>

// _translucent is handed _bands here, so the header must keep declaring _bands first: members are
// built in declaration order.
DrawQueue::DrawQueue(SDL_Renderer* renderer, bool software, SDL_Surface* target)
    : _renderer(renderer)
    , _software(software)
    , _target(renderer, target)
    , _bands(BandWorkers::AvailableProcessors(kMaxThreads))
    , _translucent(renderer, target, _bands)
{
}

void DrawQueue::Triangles(
    std::span<const SDL_Vertex> vertices, std::span<const int> indices, SDL_Texture* texture, SDL_BlendMode blend)
{
    if (vertices.empty() || indices.size() < 3)
        return;
    if (_kind != Kind::Triangles || _texture != texture || _blend != blend) {
        Flush();
        _kind = Kind::Triangles;
        _texture = texture;
        _blend = blend;
    }
    // Indices count from the start of the caller's own span, so they are shifted past what is
    // pending: with 4 vertices queued, 0, 1, 2 becomes 4, 5, 6.
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (int i : indices)
        _indices.push_back(base + i);
}

void DrawQueue::Rects(std::span<const SDL_Rect> rects, SDL_Color color, SDL_BlendMode blend)
{
    if (rects.empty())
        return;
    const bool sameColor
        = _rectColor.r == color.r && _rectColor.g == color.g && _rectColor.b == color.b && _rectColor.a == color.a;
    if (_kind != Kind::Rects || !sameColor || _blend != blend) {
        Flush();
        _kind = Kind::Rects;
        _rectColor = color;
        _blend = blend;
    }
    _rects.insert(_rects.end(), rects.begin(), rects.end());
}

TranslucentTriangles* DrawQueue::Translucent(std::uint32_t rgb)
{
    if (!_software)
        return nullptr;
    if (_kind == Kind::Translucent && _translucent.rgb() == rgb)
        return &_translucent;
    // The old run has to end before Begin starts a new colour on the same rasterizer. If Begin
    // refuses, _kind is still None and the caller falls back to SDL with nothing pending.
    Flush();
    if (!_translucent.Begin(rgb, _clip))
        return nullptr;
    _kind = Kind::Translucent;
    return &_translucent;
}

void DrawQueue::SetClip(const SDL_Rect& clip)
{
    if (clip.x == _clip.x && clip.y == _clip.y && clip.w == _clip.w && clip.h == _clip.h)
        return;
    Flush();
    _clip = clip;
    SDL_RenderSetClipRect(_renderer, &_clip);
}

void DrawQueue::Flush()
{
    switch (_kind) {
    case Kind::None:
        break;
    case Kind::Triangles:
        if (!CopyQuadsInTarget()) {
            // SDL_RenderGeometry takes the blend mode from the texture when there is one,
            // otherwise from the renderer's draw state.
            if (_texture) {
                SDL_SetTextureBlendMode(_texture, _blend);
            } else {
                SDL_SetRenderDrawBlendMode(_renderer, _blend);
            }
            SDL_RenderGeometry(_renderer, _texture, _vertices.data(), static_cast<int>(_vertices.size()),
                _indices.data(), static_cast<int>(_indices.size()));
        }
        _vertices.clear();
        _indices.clear();
        break;
    case Kind::Rects:
        if (!FillRectsInTarget()) {
            SDL_SetRenderDrawBlendMode(_renderer, _blend);
            SDL_SetRenderDrawColor(_renderer, _rectColor.r, _rectColor.g, _rectColor.b, _rectColor.a);
            SDL_RenderFillRects(_renderer, _rects.data(), static_cast<int>(_rects.size()));
        }
        _rects.clear();
        break;
    case Kind::Translucent:
        _translucent.End();
        break;
    }
    _kind = Kind::None;
}

bool DrawQueue::FillRectsInTarget()
{
    // SDL blends a full-screen veil several times slower; other modes are rare.
    if (!_target.hasAlpha() || (_blend != SDL_BLENDMODE_NONE && _blend != SDL_BLENDMODE_BLEND))
        return false;
    if (!_target.Open())
        return false;
    const SDL_Rect whole { 0, 0, _target.width(), _target.height() };
    SDL_Rect clip {};
    // A clip wholly outside the target leaves nothing to fill, yet the result is still true: the
    // batch is dealt with and SDL need not see it.
    if (SDL_IntersectRect(&_clip, &whole, &clip)) {
        // A screen's background or veil is worth sharing; a ball's spans are not.
        constexpr long kAreaWorthSharing = 1L << 16;
        _fillClip = clip;
        // The job captures nothing and reaches the queue through `self`, which is why the clip
        // travels in _fillClip.
        const BandWorkers::Job fill = [](void* self, int band, int bands) {
            auto& q = *static_cast<DrawQueue*>(self);
            SurfaceRects::Fill(q._target.pixels(), q._target.pitch(), q._fillClip, q._rects, q._rectColor,
                q._blend == SDL_BLENDMODE_BLEND, band, bands);
        };
        // The bar is 65536: an area of 256 by 256 is shared among the bands, one of 256 by 255 is
        // filled right here as band 0 of 1.
        if (SurfaceRects::Area(clip, _rects) >= kAreaWorthSharing)
            _bands.Run(fill, this);
        else
            fill(this, 0, 1);
    }
    _target.Close();
    return true;
}

bool DrawQueue::CopyQuadsInTarget()
{
    // Each quad takes four vertices and six indices, so 8 vertices must come with exactly 12
    // indices.
    if (!_texture || _blend != SDL_BLENDMODE_BLEND || !_target.hasAlpha() || _vertices.size() % 4 != 0
        || _indices.size() != _vertices.size() / 4 * 6)
        return false;
    Uint32 format = 0;
    int access = 0;
    int width = 0;
    int height = 0;
    // SDL_LockTexture works only on streaming textures, and the copy reads the source as 32-bit
    // ARGB words.
    if (SDL_QueryTexture(_texture, &format, &access, &width, &height) != 0 || format != SDL_PIXELFORMAT_ARGB8888
        || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    // Only what SDL's software renderer takes as a plain blit of the whole texture: corners
    // top-left, top-right, bottom-right, bottom-left on whole pixels, split along the top-left to
    // bottom-right diagonal, at the texture's own size, in one colour.
    static constexpr int kQuad[6] = { 0, 1, 2, 0, 2, 3 };
    static constexpr float kU[4] = { 0, 1, 1, 0 };
    static constexpr float kV[4] = { 0, 0, 1, 1 };
    for (std::size_t q = 0; q < _vertices.size(); q += 4) {
        const SDL_Vertex* v = &_vertices[q];
        // For the second quad q is 4, so indices 6 to 11 must read 4, 5, 6, 4, 6, 7.
        for (int i = 0; i < 6; ++i)
            if (_indices[q / 4 * 6 + static_cast<std::size_t>(i)] != static_cast<int>(q) + kQuad[i])
                return false;
        const float x0 = v[0].position.x;
        const float y0 = v[0].position.y;
        const float x1 = x0 + static_cast<float>(width);
        const float y1 = y0 + static_cast<float>(height);
        // Below a million a float holds whole numbers exactly, so the exact comparisons below and
        // the later casts to int lose nothing. NaN fails the floor test and infinity the range
        // test.
        if (x0 != std::floor(x0) || y0 != std::floor(y0) || std::fabs(x0) > 1e6f || std::fabs(y0) > 1e6f)
            return false;
        const float xs[4] = { x0, x1, x1, x0 };
        const float ys[4] = { y0, y0, y1, y1 };
        for (int i = 0; i < 4; ++i) {
            const SDL_Color& c = v[i].color;
            const SDL_Color& first = v[0].color;
            if (v[i].position.x != xs[i] || v[i].position.y != ys[i] || v[i].tex_coord.x != kU[i]
                || v[i].tex_coord.y != kV[i] || c.r != first.r || c.g != first.g || c.b != first.b || c.a != first.a)
                return false;
        }
        if (!TintedCopies::Handles(v[0].color))
            return false;
    }
    // Every quad has passed by now and nothing has been drawn, so a false return up to here, or
    // from the two calls below, lets SDL draw the whole batch without doubling any of it.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_texture, nullptr, &pixels, &pitch) != 0)
        return false;
    if (!_target.Open()) {
        SDL_UnlockTexture(_texture);
        return false;
    }
    const SDL_Rect whole { 0, 0, _target.width(), _target.height() };
    SDL_Rect clip {};
    if (SDL_IntersectRect(&_clip, &whole, &clip)) {
        const TintedCopies::Pixels target { _target.pixels(), _target.pitch() };
        const TintedCopies::Source source { static_cast<const std::uint32_t*>(pixels), pitch / 4, width, height };
        for (std::size_t q = 0; q < _vertices.size(); q += 4)
            TintedCopies::Blend(target, clip, source, static_cast<int>(_vertices[q].position.x),
                static_cast<int>(_vertices[q].position.y), _vertices[q].color);
    }
    _target.Close();
    SDL_UnlockTexture(_texture);
    return true;
}
