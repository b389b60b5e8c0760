#include "platform/render/sdl/DrawQueue.h"

#include "platform/render/sdl/SurfaceRects.h"

DrawQueue::DrawQueue(SDL_Renderer* renderer, bool software, SDL_Surface* target)
    : _renderer(renderer)
    , _software(software)
    , _target(renderer, target)
    , _translucent(renderer, target)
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
        if (_texture) {
            SDL_SetTextureBlendMode(_texture, _blend);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, _blend);
        }
        SDL_RenderGeometry(_renderer, _texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
            static_cast<int>(_indices.size()));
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
    if (SDL_IntersectRect(&_clip, &whole, &clip))
        SurfaceRects::Fill(_target.pixels(), _target.pitch(), clip, _rects, _rectColor, _blend == SDL_BLENDMODE_BLEND);
    _target.Close();
    return true;
}
