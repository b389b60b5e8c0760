/*
 * Folds a panel of menu buttons open and shut by animating its clip region. A click flips
 * isFlexible, and a refresh of an active button sets it to false; both then restart the coroutine
 * Action(), which reads the flag once for its target. The animation starts from the panel's
 * present clip values, so a change of direction midway continues without a jump.
 */
#include "ui/MenuButton_Flexible.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UISprite.h"

#include <algorithm>

namespace {

constexpr float kFoldDuration = 0.5f;
// The first item's distance below the panel's top.
constexpr float kFirstItemOffset = 80;

Vector2 Lerp(Vector2 a, Vector2 b, float t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }

} // namespace

void MenuButton_Flexible::Initialize_Button()
{
    // Names the base version to paint without starting a fold, which this class's own Refresh()
    // would do.
    MenuButton_Raised::Refresh();
    if (Panel_Flexible) {
        Panel_Flexible->clipOffset({ 0, 0 });
        Panel_Flexible->baseClipRegion({ 0, 0, MASK_PANEL_SIZE_X, 0 });
        Panel_Flexible->clipSoftness({ 0, 0 });
    }
    // Remains if Initialize() got an empty handler; a real handler replaces the click list
    // afterwards.
    if (_button)
        _button->onClick.push_back([this] { ClickEvent(); });
}

void MenuButton_Flexible::ClickEvent()
{
    Log::Info("ClickEvent()");
    isFlexible = !isFlexible;
    RestartAction();
}

void MenuButton_Flexible::Refresh()
{
    // An inactive button is repainted but keeps its flag and panel as they are.
    if (isActiveAndEnabled()) {
        isFlexible = false;
        RestartAction();
    }
    MenuButton_Raised::Refresh();
}

void MenuButton_Flexible::RestartAction()
{
    // Ends the running fold first; otherwise two coroutines would write different clip values to
    // the same panel.
    _handle_Action.Stop();
    _handle_Action = Scheduler::Start(*this, Action());
}

FrameTask MenuButton_Flexible::Action()
{
    if (!Panel_Flexible)
        co_return;
    const float screenHeight = static_cast<float>(Screen::height());
    const float startHeight = Panel_Flexible->baseClipRegion().height;
    const Vector2 startSoftness = Panel_Flexible->clipSoftness();
    const Vector2 startOffset = Panel_Flexible->clipOffset();
    const float endHeight = isFlexible ? screenHeight : 0;
    const Vector2 endSoftness = isFlexible ? Vector2 { 0, 0 } : Vector2 { 0, screenHeight };
    // Half the height downward keeps the top edge of a centred region in place: a height of 1280
    // goes with -640, and halfway from shut 640 goes with -320.
    const Vector2 endOffset = isFlexible ? Vector2 { 0, -endHeight / 2 } : Vector2 { 0, 0 };

    int index = 0;
    for (const auto& child : Panel_Flexible->gameObject().children()) {
        // Skipped children take no index, so hidden buttons leave no gap; the first shown one sits
        // at y -80.
        if (!child->activeSelf() || !child->GetComponent<MenuButton>())
            continue;
        child->transform().localPosition({ 0, -kFirstItemOffset - BETWEEN_ICON_SIZE * static_cast<float>(index), 1 });
        ++index;
    }

    for (float elapsed = 0; elapsed <= kFoldDuration; elapsed += Time::deltaTime()) {
        const float t = std::clamp(elapsed / kFoldDuration, 0.0f, 1.0f);
        ApplyFold(startHeight + (endHeight - startHeight) * t, Lerp(startSoftness, endSoftness, t),
            Lerp(startOffset, endOffset, t));
        co_await NextStep {};
    }
    // The last pass usually stops short of t = 1: with steps of 0.2 s it ends at 0.8, so the exact
    // end values are set here.
    ApplyFold(endHeight, endSoftness, endOffset);
}

void MenuButton_Flexible::ApplyFold(float height, Vector2 softness, Vector2 offset)
{
    const UIPanel::ClipRegion region = Panel_Flexible->baseClipRegion();
    Panel_Flexible->baseClipRegion({ region.x, region.y, MASK_PANEL_SIZE_X, height });
    Panel_Flexible->clipSoftness(softness);
    Panel_Flexible->clipOffset(offset);
}
