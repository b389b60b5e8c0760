#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/TaskSlot.h"

#include <functional>
#include <span>
#include <vector>

class TweenScale;
class UIButton;
class UICollider;
class UILabel;
class UISprite;
class UIWidget;

// The game-over screen: the result fades in piece by piece, then the buttons for what comes next.
class Director_GameOver : public Component {
public:
    explicit Director_GameOver(GameObject& owner)
        : Component(owner)
    {
    }

    void Initialize();
    void Direct(int finalScore, bool isNewRecord, std::function<void()> endCallback);
    // Merges the best score with the app service's backup and writes it back.
    void AutoBackup();
    // From the GUI's frame step.
    void FrameStep();
    // The veil follows dark mode.
    void SetDarkMode();

    bool _OnDirect() const { return _thread.Running(); }

    // Wired by the scene.
    UILabel* _label_Title = nullptr;
    UILabel* _label_FinalScore = nullptr;
    UILabel* _label_IsNewRecord = nullptr;
    TweenScale* _tweener_IsNewRecord = nullptr;
    UILabel* _label_RankingScore = nullptr;

    UILabel* _label_Leaderboard = nullptr;
    UISprite* _texture_Leaderboard = nullptr;
    UIButton* _button_Leaderboard = nullptr;
    UICollider* _collider_Leaderboard = nullptr;

    UILabel* _label_ShareScore = nullptr;
    UISprite* _texture_ShareScore_BG = nullptr;
    UIButton* _button_ShareScore = nullptr;
    UICollider* _collider_ShareScore = nullptr;

    UILabel* _label_BackToHome = nullptr;
    UISprite* _texture_Icon_Home = nullptr;
    UISprite* _texture_BackToHome = nullptr;
    UIButton* _button_BackToHome = nullptr;
    UICollider* _collider_BackToHome = nullptr;

    UILabel* _label_Restart = nullptr;
    UISprite* _texture_Icon_Restart = nullptr;
    UISprite* _texture_Restart = nullptr;
    UIButton* _button_Restart = nullptr;
    UICollider* _collider_Rastart = nullptr;

    UILabel* _label_RestartSkip = nullptr;
    UISprite* _texture_RestartSkip = nullptr;
    UIButton* _button_RestartSkip = nullptr;
    UICollider* _collider_RestartSkip = nullptr;

    UIButton* _button_Backup = nullptr;
    UISprite* _texture_Backup = nullptr;
    UILabel* _label_Backup = nullptr;
    UILabel* _label_Backup_UpdateTime = nullptr;

    UISprite* _texture_Screen = nullptr;

    int _finalScore = 0;
    TaskSlot _thread;

private:
    struct FadeTarget {
        UIWidget* widget;
        float peak; // the alpha it ends at
    };

    // Every widget at alpha 0, to be faded in to 1. (A braced list inside a coroutine trips GCC.)
    static std::vector<FadeTarget> FromZero(std::span<UIWidget* const> widgets);
    template <class... W> static std::vector<FadeTarget> FromZero(W*... widgets)
    {
        UIWidget* const list[] = { widgets... };
        return FromZero(std::span<UIWidget* const>(list));
    }
    FrameTask Thread_Direct(bool isNewRecord, std::function<void()> endCallback);
    // The alpha follows the accelerated curve for 0.25 s; the phase lasts 0.5 s of game time.
    FrameTask Thread_FadeIn(std::vector<FadeTarget> targets);

    void ButtonResponse_ShareScore();
    void ButtonResponse_Leaderboard();
    // True for the first press of home, restart or skip restart since this game over, while Main
    // is there to change the screen.
    bool TakeLeavePress();
    void ButtonResponse_BackToHome();
    void ButtonResponse_Restart();
    void ButtonResponse_RestartSkip();
    void ButtonResponse_Backup();

    // Set by the first press of home, restart or skip restart; the next game over clears it.
    // A second press must not start another screen change over the first (the skip restart
    // waits 0.1 s before it begins).
    bool _isLeaving = false;
};
