#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"
#include "platform/tasks/TaskSlot.h"
#include "popups/AlertInfo.h"

#include <deque>
#include <functional>
#include <optional>

class PopUp;
class UISprite;

// Shows at most one popup at a time over the game: slides and scales it in and out on real time,
// lays the veil (alpha screen) behind it, pauses the game while it is open if asked, resumes the
// game when it has closed, and shows queued alerts one after another whenever nothing is open.
class PopUpController : public Component {
public:
    explicit PopUpController(GameObject& owner)
        : Component(owner)
    {
    }
    ~PopUpController() override;

    static PopUpController* _instance;
    // Scale of a popup at the closed end of its animation, a fraction of its full size.
    static constexpr float _directScaleMinRatio = 0.125f;
    // Open and close animations, seconds of real time.
    static constexpr float _directDuration = 0.3f;
    static constexpr float kDefaultEndAlpha = 0.7f;

    // The popup that is opening, open or closing; null when none is.
    static PopUp* _currentPopUp;
    // The running open or close animation; stepped only by FrameStep.
    static TaskSlot _thread_Director;
    // Veil opacity of a fully open popup; the tutorial raises it to 1 until its close ends.
    static float _endAlpha;
    static std::function<void()> _callback_Close;
    // First in, first out; created by the first AddAlert.
    static std::optional<std::deque<AlertInfo>> AlertStackList;
    // Each alert is answered before the next one shows, so a longer wait helps no one; the game
    // raises a few at once at most, and a burst (a failing request retried) stays bounded.
    static constexpr std::size_t kAlertQueueLimit = 16;
    static TaskHandle _coWait;

    static bool _IsPopUpOpened() { return _currentPopUp != nullptr; }
    static PopUp* GetCurrentPopup() { return _currentPopUp; }
    // Once, by the GUI controller: finds the scene's manager and sets every popup up.
    static void Initialize(std::function<void()> closeCallback);
    // The manager's own scene object; activating it again restarts the alert queue if it stopped.
    static void SetActive(bool active);
    // Queues an alert; never opens anything itself. At `kAlertQueueLimit` the new alert is dropped
    // unless it is a Force_Update, which takes the place of the newest queued alert of another
    // code (a queue of nothing but Force_Update already holds the alert that never closes).
    static void AddAlert(AlertPopUpType type, bool isPause);
    // Straight to idle without animation: every popup hidden, the game resumed.
    static void Reset();
    // Starts the close animation of the current popup; dropped while an animation runs.
    static void CloseCurrentPopUp();
    // Once per frame, by the GUI controller: advances the running animation on real time.
    static void FrameStep();
    // The dim behind embedded web views.
    static void ActiveAlphaScreen(bool isActive);
    static void Open_Quit();

    // Wired in the scene.
    UISprite* _alphaScreen = nullptr;
    UISprite* _webViewDim = nullptr;
    PopUp* _quit = nullptr;

protected:
    virtual void Initialize_PopUps() = 0;
    virtual void Reset_Instance() = 0;

    // Dropped (not queued) while another popup is current.
    static void OpenPopUp(PopUp* popUp, bool isPause);
    // Without the test for a current popup: the alert queue has already waited for none.
    static void OpenAlertPopup(PopUp* popUp, bool isPause);
    // Opens fully in the next frame step, always paused.
    static void OpenPopUp_Immediately(PopUp* popUp);

private:
    // What the open and the close animation move between. The veil changes within half the
    // duration: the first half with veilDelay 0, the second with 1.
    struct Motion {
        Vector3 startPosition;
        Vector3 endPosition;
        float startScale = 1;
        float endScale = 1;
        float startAlpha = 0;
        float endAlpha = 0;
        float veilDelay = 0;
    };

    static FrameTask Direct_Open(PopUp* popUp, float duration);
    static FrameTask Direct_Close(PopUp* popUp, float duration);
    // Both animations' easing, on real time, ending exactly at the end placement.
    static FrameTask Direct_Move(PopUp* popUp, float duration, Motion motion);
    FrameTask AlertStack();
    static FrameTask ResetWait();
    static void StartDirector(FrameTask task);
    static bool IsDirecting();
    static void SetAlphaScreen(float alpha);
    // The veil takes input from the frame the popup is asked for, before its first animation step.
    static void RaiseAlphaScreen();

    static TaskHandle _coAlertStack;
};
