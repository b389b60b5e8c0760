/*
 * Runs the timed revive offer. Refresh restarts the countdown task, which closes the popup by
 * itself after the last count; the revive button stops that task, marks the revive as active and
 * closes, while the close button only logs and closes. The task handle is the state these paths
 * share.
 */
#include "popups/PopUp_Revive.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "rewards/ReviveController.h"
#include "ui/UIUtil.h"

#include <string>

void PopUp_Revive::Initialize_PopUp()
{
    UIUtil::SetText(_titleLabel, TextConfigs::RevivePopup_Title());
    // The card's wall is one of the frame parts.
    PaintCard(nullptr, BG);
    UIUtil::SetOnClick(_reviveBtn, [this] { ButtonResponse_Revive(); });
    UIUtil::SetOnClick(_closeBtn, [this] { ButtonResponse_Close(); });
}

void PopUp_Revive::Refresh()
{
    RepaintCard(BG);
    if (_reviveBtnLabel) {
        _reviveBtnLabel->text(TextConfigs::Btn_Revive());
        _reviveBtnLabel->transform().localPosition({ 0, 0, 0 });
    }
    // The old countdown goes first, so a second Refresh cannot leave two tasks writing the label
    // and closing the popup.
    _coCountDown.Stop();
    _coCountDown = Scheduler::Start(*this, Thread_CountDown());
}

void PopUp_Revive::ButtonResponse_Revive()
{
    _coCountDown.Stop();
    if (ReviveController* revive = ReviveController::Instance())
        revive->IsActive(true);
    Close();
}

void PopUp_Revive::ButtonResponse_Close()
{
    Log::Info("PopUP_Revive._closeBtn onClick");
    Close();
}

// On game time: 10, 9, ... 0, each for 1.25 s; the deactivation at the end of the close stops it.
FrameTask PopUp_Revive::Thread_CountDown()
{
    // Eleven counts of 1.25 s, 10 down to 0, make 13.75 s of game time before the close.
    for (int count = kCountStart; count >= 0; --count) {
        UIUtil::SetText(_countDownLabel, std::to_string(count));
        co_await WaitSeconds { kCountSeconds };
    }
    co_await WaitEndOfFrame {};
    Close();
}
