#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

// Groups widgets: its depth orders them against other panels, its alpha fades them all, and with
// clipping on it cuts them to a rectangle in its own UI units.
class UIPanel : public Component {
public:
    enum class Clipping { None, SoftClip };

    struct ClipRegion {
        float x = 0, y = 0, width = 0, height = 0;
    };

    explicit UIPanel(GameObject& owner)
        : Component(owner)
    {
    }

    int depth() const { return _depth; }
    void depth(int value) { _depth = value; }
    float alpha() const { return _alpha; }
    void alpha(float value) { _alpha = value; }

    Clipping clipping() const { return _clipping; }
    void clipping(Clipping value) { _clipping = value; }
    ClipRegion baseClipRegion() const { return _region; }
    void baseClipRegion(ClipRegion value) { _region = value; }
    Vector2 clipOffset() const { return _clipOffset; }
    void clipOffset(Vector2 value) { _clipOffset = value; }
    // Width of the fading border on each side; edges are drawn hard, the value is kept for layout.
    Vector2 clipSoftness() const { return _clipSoftness; }
    void clipSoftness(Vector2 value) { _clipSoftness = value; }

    // Whether a point in UI units lies inside the clip rectangle (always, without clipping).
    bool IsVisible(Vector2 uiPoint) const;
    // The clip rectangle in UI units of the root: x, y of the lower-left corner, width, height.
    ClipRegion WorldClipRect() const;

private:
    int _depth = 0;
    float _alpha = 1;
    Clipping _clipping = Clipping::None;
    ClipRegion _region;
    Vector2 _clipOffset;
    Vector2 _clipSoftness;
};
