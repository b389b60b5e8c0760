/*
 * Switches a mode button between two looks and runs the pulse of its plain icon. SetMode swaps the
 * icons and, on switching off, starts Thread_IconAction. The two share isIconActionHide: SetMode
 * raises it, and the running pulse reads it at each step to end itself.
 */
#include "ui/MenuButton_Mode.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "ui/UIUtil.h"

#include <algorithm>
#include <utility>

namespace {

// Seconds of game time per swing of the pulse.
constexpr float kSwingDuration = 1.0f;

} // namespace

MenuButton_Mode::MenuButton_Mode(GameObject& owner, std::string logName, float pulseFrom, float pulseTo)
    : MenuButton(owner)
    , _logName(std::move(logName))
    , _pulseFrom(pulseFrom)
    , _pulseTo(pulseTo)
{
}

void MenuButton_Mode::SetMode(bool isActive)
{
    if (!gameObject().activeInHierarchy())
        return;
    Log::Info(_logName + " is Active: " + (isActive ? "True" : "False"));
    if (isActive) {
        isIconActionHide = true;
    } else {
        UIUtil::SetText(Label_TurnCount, "");
        isIconActionHide = false;
        // The old pulse is stopped first, so that two never write the icon's scale.
        _handle_IconAction.Stop();
        _handle_IconAction = Scheduler::Start(*this, Thread_IconAction());
    }
    UIUtil::Show(PlainIcon(), !isActive);
    UIUtil::Show(Sprite_Active, isActive);
    if (BG)
        BG->width(SIZE_BG);
    UIUtil::Show(Label_TurnCount, false);
}

void MenuButton_Mode::ResetMode()
{
    // Hidden here too, since SetMode returns early while the object is inactive.
    UIUtil::Show(PlainIcon(), false);
    UIUtil::Show(Sprite_Active, false);
    UIUtil::SetText(Label_TurnCount, "");
    SetMode(false);
}

FrameTask MenuButton_Mode::Thread_IconAction()
{
    float from = _pulseFrom;
    float to = _pulseTo;
    float elapsed = 0;
    while (true) {
        UISprite* icon = PlainIcon();
        if (!icon)
            co_return;
        // Without the reset to 1 the icon would keep its mid-swing size.
        if (isIconActionHide) {
            icon->transform().localScale({ 1, 1, 1 });
            co_return;
        }
        if (elapsed > kSwingDuration) {
            std::swap(from, to);
            elapsed = 0;
        }
        // From 1.0 to 1.3, half a second in gives 1.15; past one second the ends swap and it
        // shrinks back.
        const float s = from + (to - from) * std::clamp(elapsed / kSwingDuration, 0.0f, 1.0f);
        icon->transform().localScale({ s, s, 1 });
        co_await NextStep {};
        elapsed += Time::deltaTime();
    }
}
