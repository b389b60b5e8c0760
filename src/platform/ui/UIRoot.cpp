/*
 * Converts between screen pixels and UI units, runs the UI's per-frame work and turns the object
 * tree into a draw list. The conversions share pixelRect() for the viewport's place and
 * pixelSize() for the scale, so they stay consistent with each other. BuildDrawList() refills one
 * member list through the recursive Collect(), so the reference it returns shows the latest build
 * only.
 */
#include "platform/ui/UIRoot.h"

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UITweener.h"
#include "platform/ui/UIWidget.h"

#include <algorithm>

UIRoot* UIRoot::_instance = nullptr;

UIRoot::UIRoot(GameObject& owner)
    : Component(owner)
{
    _instance = this;
}

UIRoot::~UIRoot()
{
    // A newer root may have taken the slot; only the current holder clears it.
    if (_instance == this)
        _instance = nullptr;
}

RectInt UIRoot::pixelRect() const
{
    const RectInt r = PixelRectOf(_rect, std::max(Screen::width(), 1), std::max(Screen::height(), 1));
    // At least one pixel each way keeps pixelSize() above zero, and the conversions divide by it.
    return { r.x, r.y, std::max(r.width, 1), std::max(r.height, 1) };
}

float UIRoot::pixelSize() const
{
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    // The reference's height in units once it fits the whole screen; the viewport shows
    // `_orthographicSize` times that.
    const float fittedHeight = std::max(kReferenceHeight, kReferenceWidth * h / w);
    // With the full viewport and size 1, a 1920 x 1080 screen gives 1080 / 1920 = 0.5625 pixels
    // per unit; 1080 x 2400 gives 2400 / 2400 = 1.
    return static_cast<float>(pixelRect().height) / (fittedHeight * std::max(_orthographicSize, 0.01f));
}

Vector2 UIRoot::screenSizeInUnits() const
{
    const RectInt r = pixelRect();
    const float p = pixelSize();
    return { static_cast<float>(r.width) / p, static_cast<float>(r.height) / p };
}

Vector2 UIRoot::ScreenToUI(Vector2 screen) const
{
    const RectInt r = pixelRect();
    const float p = pixelSize();
    return { (screen.x - (r.x + r.width * 0.5f)) / p, (screen.y - (r.y + r.height * 0.5f)) / p };
}

Vector2 UIRoot::UIToScreen(Vector2 ui) const
{
    const RectInt r = pixelRect();
    const float p = pixelSize();
    return { ui.x * p + r.x + r.width * 0.5f, ui.y * p + r.y + r.height * 0.5f };
}

void UIRoot::FrameTick()
{
    // The screen may have changed shape since the last frame.
    _anchors.clear();
    gameObject().GetComponentsInChildren(_anchors);
    for (UIAnchor* anchor : _anchors)
        if (anchor->isActiveAndEnabled())
            anchor->Apply();
    // Clicks come after the anchors, so they meet the layout of the current screen, and before the
    // tweeners are gathered, so a tween started by a click can tick in the same frame.
    if (UICamera* camera = UICamera::main())
        camera->DeliverClicks();
    _tweeners.clear();
    gameObject().GetComponentsInChildren(_tweeners);
    for (UITweener* tweener : _tweeners)
        if (tweener->isActiveAndEnabled())
            tweener->Tick(Time::unscaledDeltaTime(), Time::deltaTime());
}

// `clip` and `panelDepth` go by value, so a panel affects its own object and the subtree but not
// siblings; `order` goes by reference and numbers the widgets across the whole tree, parents
// before children.
void UIRoot::Collect(GameObject& object, bool clipped, UIPanel::ClipRegion clip, int panelDepth, int& order)
{
    if (!object.activeSelf())
        return;
    if (auto* panel = object.GetComponent<UIPanel>(); panel && panel->enabled()) {
        panelDepth = panel->depth();
        if (panel->clipping() != UIPanel::Clipping::None) {
            const UIPanel::ClipRegion r = panel->WorldClipRect();
            if (clipped) {
                // Nested clips intersect: x 0..100 with 60..140 leaves 60..100; disjoint ones end
                // with width 0 rather than a negative one.
                const float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
                const float x1 = std::min(clip.x + clip.width, r.x + r.width);
                const float y1 = std::min(clip.y + clip.height, r.y + r.height);
                clip = { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
            } else {
                clip = r;
            }
            clipped = true;
        }
    }
    for (const auto& component : object.components()) {
        auto* widget = dynamic_cast<UIWidget*>(component.get());
        if (!widget || !widget->enabled())
            continue;
        _drawList.SetContext(*widget, clipped, clip, panelDepth, order++);
        widget->Draw(_drawList);
    }
    for (const auto& child : object.children())
        Collect(*child, clipped, clip, panelDepth, order);
}

const UIDrawList& UIRoot::BuildDrawList()
{
    _drawList.Clear();
    int order = 0;
    // Collect() looks only at activeSelf from here down, so an inactive parent above the root has
    // to be caught first.
    if (gameObject().activeInHierarchy())
        Collect(gameObject(), false, {}, 0, order);
    _drawList.Sort();
    return _drawList;
}
