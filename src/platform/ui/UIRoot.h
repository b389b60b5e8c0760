#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIDrawList.h"

#include <vector>

class UIAnchor;
class UITweener;

// The top of the UI and its camera: virtual pixels of a 1080 x 1920 portrait reference, origin at
// the centre of the camera's viewport, y up. The scale makes the whole reference fit the screen;
// the camera's orthographic size then widens the view by its factor, and its viewport `rect`
// (fractions of the screen, origin bottom-left) is where the UI is drawn and touched.
class UIRoot : public Component {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    explicit UIRoot(GameObject& owner);
    ~UIRoot() override;

    static UIRoot* Instance() { return _instance; }

    const Rect& rect() const { return _rect; }
    void rect(const Rect& value) { _rect = value; }
    float orthographicSize() const { return _orthographicSize; }
    void orthographicSize(float value) { _orthographicSize = value; }
    // The viewport in pixels of the current screen.
    RectInt pixelRect() const;

    // Screen pixels per UI unit.
    float pixelSize() const;
    // Visible extent of the viewport in UI units.
    Vector2 screenSizeInUnits() const;
    Vector2 ScreenToUI(Vector2 screen) const;
    Vector2 UIToScreen(Vector2 ui) const;

    // Anchors, clicks and tweens; registered as a frame tick.
    void FrameTick() override;
    // The UI's drawing, sorted, for the renderer.
    const UIDrawList& BuildDrawList();

private:
    void Collect(GameObject& object, bool clipped, UIPanel::ClipRegion clip, int panelDepth, int& order);

    static UIRoot* _instance;
    Rect _rect { 0, 0, 1, 1 };
    float _orthographicSize = 1;
    UIDrawList _drawList;
    std::vector<UITweener*> _tweeners;
    std::vector<UIAnchor*> _anchors;
};
