#pragma once

#include "platform/render/Color.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UISprite.h"

#include <vector>

class Texture;
class UILabel;
class UITexture;

// What the UI draws this frame, in UI units, in drawing order. Rebuilt every frame into the
// same storage, so a steady screen allocates nothing.
class UIDrawList {
public:
    struct Item {
        enum class Kind { Shape, Text, Picture } kind = Kind::Shape;
        UISprite::Shape shape = UISprite::Shape::Rect;
        Affine2D matrix; // widget space (centre at 0) to UI units
        float width = 0, height = 0;
        float cornerRadius = 0, lineWidth = 0;
        Color color; // alpha already includes the panels'
        const UILabel* label = nullptr;
        const Texture* texture = nullptr;
        bool clipped = false;
        UIPanel::ClipRegion clip;
        // Sort keys.
        int panelDepth = 0;
        int widgetDepth = 0;
        int order = 0;
    };

    void Clear() { _items.clear(); }
    void AddShape(const UISprite& sprite, Color color);
    void AddText(const UILabel& label, Color color);
    void AddTexture(const UITexture& widget, Color color);
    // Panel depth, then widget depth, then the order of the scene.
    void Sort();
    const std::vector<Item>& items() const { return _items; }

    // Context of the widget being added: the draw pass sets it before calling Draw.
    void SetContext(const UIWidget& widget, bool clipped, UIPanel::ClipRegion clip, int panelDepth, int order);

private:
    Item Begin(const UIWidget& widget, Color color) const;

    std::vector<Item> _items;
    bool _clipped = false;
    UIPanel::ClipRegion _clip;
    int _panelDepth = 0;
    int _order = 0;
};
