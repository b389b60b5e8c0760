/*
 * Turns pointer edges into button clicks. Process opens a press when a pointer goes down on a
 * collider, tracks how far it travels and queues the button on a valid release. DeliverClicks runs
 * the queue later, so handlers are not called in the middle of the walk over the presses. HitTest
 * picks the collider for both ends of a press.
 */
#include "platform/ui/UICamera.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIWidget.h"

#include <algorithm>

UICamera* UICamera::_main = nullptr;

namespace {

// Clipping panels above the collider must show the point too: a folded menu takes no touches.
bool InsideClipping(const UICollider& collider, Vector2 ui)
{
    // One clipping panel that hides the point is enough to reject it, so nested panels act as the
    // intersection of their rectangles.
    for (GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (auto* p = o->GetComponent<UIPanel>(); p && !p->IsVisible(ui))
            return false;
    return true;
}

std::pair<int, int> DepthOf(const UICollider& collider)
{
    const UIWidget* widget = collider.gameObject().GetComponent<UIWidget>();
    // The nearest panel decides, starting with the collider's own object; depths of outer panels
    // are not added, and a missing panel or widget counts as 0.
    int panelDepth = 0;
    for (GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (auto* p = o->GetComponent<UIPanel>()) {
            panelDepth = p->depth();
            break;
        }
    return { panelDepth, widget ? widget->depth() : 0 };
}

bool Inside(const RectInt& r, Vector2 p)
{
    return p.x >= static_cast<float>(r.x) && p.x <= static_cast<float>(r.xMax()) && p.y >= static_cast<float>(r.y)
        && p.y <= static_cast<float>(r.yMax());
}

} // namespace

UICamera::UICamera(GameObject& owner)
    : Component(owner)
{
    _main = this;
}

UICamera::~UICamera()
{
    // A camera constructed later takes over `_main`, and destroying the earlier one must not clear
    // it.
    if (_main == this)
        _main = nullptr;
}

UICollider* UICamera::HitTest(Vector2 screen)
{
    UIRoot* root = UIRoot::Instance();
    // Like any camera, the UI's sees nothing outside its viewport.
    if (!root || !Inside(root->pixelRect(), screen))
        return nullptr;
    const Vector2 ui = root->ScreenToUI(screen);
    _colliders.clear();
    root->gameObject().GetComponentsInChildren(_colliders);
    UICollider* best = nullptr;
    std::pair<int, int> bestDepth { 0, 0 };
    for (UICollider* c : _colliders) {
        if (!c->isActiveAndEnabled() || !c->Contains(ui) || !InsideClipping(*c, ui))
            continue;
        const auto depth = DepthOf(*c);
        // Pairs compare the panel depth first, so { 2, 0 } beats { 1, 50 }; with >= the later
        // collider in the list wins a tie.
        if (!best || depth >= bestDepth) {
            best = c;
            bestDepth = depth;
        }
    }
    return best;
}

void UICamera::Process(std::span<const Pointer> pointers)
{
    _consumed.clear();
    for (const Pointer& p : pointers) {
        auto press = std::find_if(_presses.begin(), _presses.end(), [&](const Press& q) { return q.id == p.id; });
        if (p.down && press == _presses.end()) {
            if (UICollider* target = HitTest(p.screen)) {
                _presses.push_back({ p.id, target, p.screen, 0 });
                _consumed.push_back(p.id);
                if (auto* button = target->gameObject().GetComponent<UIButton>())
                    button->Press(true);
            }
            continue;
        }
        // This pointer hit no collider when it went down, so sliding onto one later does not start
        // a press.
        if (press == _presses.end())
            continue;
        _consumed.push_back(p.id);
        // Keeps the largest distance reached, not the current one: dragging 200 pixels away and
        // back still exceeds the default threshold of 128.
        press->travel = std::max(press->travel, (p.screen - press->start).magnitude());
        if (!p.up)
            continue;
        UICollider* target = press->target;
        const float threshold = p.id < 0 ? mouseClickThreshold : touchClickThreshold;
        auto* button = target->gameObject().GetComponent<UIButton>();
        if (button) {
            button->Press(false);
            // The second hit test refuses the click when the pointer has left the collider or
            // something now lies on top of it.
            if (press->travel <= threshold && target->isActiveAndEnabled() && HitTest(p.screen) == target)
                _clicks.push_back(button);
        }
        _presses.erase(press);
    }
}

void UICamera::DeliverClicks()
{
    // A click may open or close things that add clicks: take the list first.
    std::vector<UIButton*> clicks;
    clicks.swap(_clicks);
    for (UIButton* button : clicks)
        button->Click();
}

bool UICamera::Consumed(int pointerId) const
{
    return std::find(_consumed.begin(), _consumed.end(), pointerId) != _consumed.end();
}

bool UICamera::IsTaken(int pointerId) const
{
    // The press is erased on release, so this is already false in the frame where Consumed still
    // reports the pointer.
    return std::any_of(_presses.begin(), _presses.end(), [&](const Press& p) { return p.id == pointerId; });
}

void UICamera::ReleaseAll()
{
    for (const Press& p : _presses)
        if (auto* button = p.target->gameObject().GetComponent<UIButton>())
            button->Press(false);
    _presses.clear();
    // Clicks that were queued but not yet delivered are dropped as well.
    _clicks.clear();
}
