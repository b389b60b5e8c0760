#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIDrawList.h"

#include <vector>

class UIAnchor;
class UITweener;

// The top of the UI: virtual pixels of a 1080 x 1920 portrait reference, origin at the screen
// centre, y up, scaled so the whole reference fits the screen.
class UIRoot : public Component {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    explicit UIRoot(GameObject& owner);
    ~UIRoot() override;

    static UIRoot* Instance() { return _instance; }

    // Screen pixels per UI unit.
    float pixelSize() const;
    // Visible extent of the screen in UI units.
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
    UIDrawList _drawList;
    std::vector<UITweener*> _tweeners;
    std::vector<UIAnchor*> _anchors;
};
