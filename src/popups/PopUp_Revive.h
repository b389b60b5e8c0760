#pragma once

#include "platform/tasks/Scheduler.h"
#include "popups/PopUp.h"

class UIButton;
class UILabel;
class UISprite;

// The revive offer: counts down from 10 on game time and closes by itself after showing 0.
class PopUp_Revive : public PopUp {
public:
    static constexpr int kCountStart = 10;
    // Game seconds each count is shown.
    static constexpr float kCountSeconds = 1.25f;

    explicit PopUp_Revive(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    const char* Name() const override { return "PopUp_Revive"; }

    void ButtonResponse_Revive();
    void ButtonResponse_Close();

    // Wired in the scene.
    UISprite* BG = nullptr;
    UILabel* _titleLabel = nullptr;
    UILabel* _countDownLabel = nullptr;
    UIButton* _reviveBtn = nullptr;
    UILabel* _reviveBtnLabel = nullptr;
    UIButton* _closeBtn = nullptr;

protected:
    void Initialize_PopUp() override;

private:
    FrameTask Thread_CountDown();

    TaskHandle _coCountDown;
};
