#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

// An arrow head: a triangle pointing along local +y, `size` local units wide and long, centred.
class ArrowRenderer : public Renderer {
public:
    explicit ArrowRenderer(GameObject& owner, Material material = {}, Vector2 size = { 1, 1 });

    Vector2 size() const { return _size; }
    void size(Vector2 value) { _size = value; }

    void Draw(Canvas& canvas) override;

private:
    Vector2 _size;
};
