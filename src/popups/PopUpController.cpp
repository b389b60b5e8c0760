/*
 * Runs one popup at a time from shared static state. An open request sets the current popup,
 * raises the veil and hands a coroutine to the director slot, which FrameStep advances; a close
 * runs the same way with the ends exchanged. The end of a close calls Reset, which hides
 * everything, clears the current popup and starts a task that resumes the game. A separate
 * scheduler task shows queued alerts when no popup is current. Initialize must run before anything
 * is opened, since it finds the manager in the scene.
 */
#include "popups/PopUpController.h"

#include "flow/CoroutineUtil.h"
#include "flow/CurveHolder.h"
#include "flow/Main.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "popups/PopUp.h"
#include "popups/PopUpController_Imp.h"
#include "popups/PopUp_Setting.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"

#include <algorithm>
#include <cassert>
#include <iterator>

PopUpController* PopUpController::_instance = nullptr;
PopUp* PopUpController::_currentPopUp = nullptr;
TaskSlot PopUpController::_thread_Director;
float PopUpController::_endAlpha = PopUpController::kDefaultEndAlpha;
std::function<void()> PopUpController::_callback_Close;
std::optional<std::deque<AlertInfo>> PopUpController::AlertStackList;
TaskHandle PopUpController::_coWait;
TaskHandle PopUpController::_coAlertStack;

namespace {

// Input and output are both clamped, so a curve that rises above 1 cannot carry a popup past its
// end placement.
float Ease(float r)
{
    return std::clamp(CurveHolder::_AcceleratedRising().Evaluate(std::clamp(r, 0.0f, 1.0f)), 0.0f, 1.0f);
}

// Where the popup stands, in its parent's frame, when it is put on the pivot.
Vector3 LocalPositionAt(PopUp& popUp, const Transform* pivot)
{
    // The popup itself is moved so that its transform converts world to local coordinates;
    // Direct_Move then has to put it back at the start. Without a pivot the result is wherever the
    // popup stands now.
    if (pivot)
        popUp.transform().position(pivot->position());
    return popUp.transform().localPosition();
}

void Place(PopUp& popUp, float scale, Vector3 position)
{
    popUp.transform().localScale({ scale, scale, scale });
    popUp.transform().localPosition(position);
}

// A veil covers the whole screen, whatever its shape, and takes every touch that misses the popup.
void FitToScreen(UISprite& veil)
{
    Vector2 size { UIRoot::kReferenceWidth, UIRoot::kReferenceHeight };
    if (UIRoot* root = UIRoot::Instance())
        size = root->screenSizeInUnits();
    veil.SetDimensions(size.x, size.y);
    // The collider has to match the sprite, or touches near the edges would reach what lies behind
    // the veil.
    if (auto* collider = veil.gameObject().GetComponent<UICollider>())
        collider->size(size);
}

} // namespace

PopUpController::~PopUpController()
{
    // The statics outlive the scene object. Only the registered manager clears them, so destroying
    // another one leaves the running state alone.
    if (_instance != this)
        return;
    _instance = nullptr;
    _currentPopUp = nullptr;
    _thread_Director.Reset();
    _endAlpha = kDefaultEndAlpha;
    _callback_Close = nullptr;
    AlertStackList.reset();
    _coWait = {};
    _coAlertStack = {};
}

void PopUpController::Initialize(std::function<void()> closeCallback)
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<PopUpController>();
    if (!_instance) {
        Log::Error("PopUpController.Initialize() / no popup manager in the scene");
        return;
    }
    _callback_Close = std::move(closeCallback);
    if (_instance->_alphaScreen)
        _instance->_alphaScreen->color(ColorConfigs::_Color_TextWhite.WithAlpha(0));
    if (_instance->_quit)
        _instance->_quit->Initialize(CloseCurrentPopUp);
    // Reset deactivates the popups, so it follows their set-up: the collider cache takes only
    // active objects. The queue task starts last, once the popups are ready.
    _instance->Initialize_PopUps();
    Reset();
    _coAlertStack = Scheduler::Start(*_instance, _instance->AlertStack());
    if (_instance->_webViewDim)
        _instance->_webViewDim->gameObject().SetActive(false);
}

void PopUpController::SetActive(bool active)
{
    assert(_instance);
    if (!_instance)
        return;
    _instance->gameObject().SetActive(active);
    // Deactivation stops the queue's task with every other task of the manager.
    if (active && !_coAlertStack.IsRunning())
        _coAlertStack = Scheduler::Start(*_instance, _instance->AlertStack());
}

void PopUpController::AddAlert(AlertPopUpType type, bool isPause)
{
    if (!AlertStackList)
        AlertStackList.emplace();
    std::deque<AlertInfo>& queue = *AlertStackList;
    // The search starts at the newest entry and skips Force_Update. If it finds nothing, or the
    // new alert has any other code, the new alert is dropped.
    if (queue.size() >= kAlertQueueLimit) {
        const auto newestOther = std::find_if(queue.rbegin(), queue.rend(),
            [](const AlertInfo& queued) { return queued.Type != AlertPopUpType::Force_Update; });
        if (type != AlertPopUpType::Force_Update || newestOther == queue.rend()) {
            Log::Warning(
                "PopUpController.AddAlert() / the alert queue is full; " + AlertPopUpTypeName(type) + " is dropped");
            return;
        }
        Log::Warning("PopUpController.AddAlert() / the alert queue is full; " + AlertPopUpTypeName(newestOther->Type)
            + " makes room for Force_Update");
        // A reverse iterator's base() points one element behind it, hence the next(). With 16
        // entries whose last two are Force_Update, newestOther is index 13, its base() is 14, and
        // next(newestOther).base() is 13, the entry to remove.
        queue.erase(std::next(newestOther).base());
    }
    queue.push_back(AlertInfo { type, isPause });
}

// Also runs at the end of Direct_Close, inside the slot's own task, so clearing the slot must
// leave that coroutine able to finish. Queued alerts and _endAlpha stay as they are.
void PopUpController::Reset()
{
    _currentPopUp = nullptr;
    _thread_Director.Reset();
    assert(_instance);
    if (!_instance)
        return;
    if (_instance->_alphaScreen) {
        _instance->_alphaScreen->gameObject().SetActive(false);
        _instance->_alphaScreen->alpha(0);
    }
    if (_instance->_quit)
        _instance->_quit->gameObject().SetActive(false);
    _instance->Reset_Instance();
    _coWait.Stop();
    _coWait = Scheduler::Start(*_instance, ResetWait());
}

void PopUpController::CloseCurrentPopUp()
{
    // A dynamic_cast of null gives null, so this may stand before the null test. The flag is set
    // even when a running animation makes the close itself be dropped.
    if (dynamic_cast<PopUp_Setting*>(_currentPopUp))
        UserData::_ShowContactPoint_Selected(true);
    if (!_currentPopUp)
        return;
    // A popup still opening cannot be closed, and a second close changes nothing.
    if (!IsDirecting())
        StartDirector(Direct_Close(_currentPopUp, _directDuration));
}

// The end of a close resets the controller from inside the animation.
void PopUpController::FrameStep() { _thread_Director.Step(); }

void PopUpController::ActiveAlphaScreen(bool isActive)
{
    assert(_instance);
    if (!_instance || !_instance->_webViewDim)
        return;
    UISprite& dim = *_instance->_webViewDim;
    if (isActive)
        FitToScreen(dim);
    dim.gameObject().SetActive(isActive);
    dim.alpha(isActive ? _endAlpha : 0);
}

void PopUpController::Open_Quit()
{
    assert(_instance);
    if (_instance)
        OpenPopUp(_instance->_quit, true);
}

void PopUpController::OpenPopUp(PopUp* popUp, bool isPause)
{
    if (!popUp || _currentPopUp)
        return;
    OpenAlertPopup(popUp, isPause);
}

void PopUpController::OpenAlertPopup(PopUp* popUp, bool isPause)
{
    if (!popUp)
        return;
    if (isPause)
        Main::Pause();
    // Set at the request, not at the first animation step, so a second OpenPopUp in the same frame
    // is already dropped.
    _currentPopUp = popUp;
    RaiseAlphaScreen();
    StartDirector(Direct_Open(popUp, _directDuration));
}

void PopUpController::OpenPopUp_Immediately(PopUp* popUp)
{
    if (!popUp || _currentPopUp)
        return;
    Main::Pause();
    _currentPopUp = popUp;
    RaiseAlphaScreen();
    StartDirector(Direct_Open(popUp, 0));
}

void PopUpController::StartDirector(FrameTask task) { _thread_Director.Start(std::move(task)); }

bool PopUpController::IsDirecting() { return _thread_Director.Running(); }

void PopUpController::SetAlphaScreen(float alpha)
{
    assert(_instance);
    if (_instance && _instance->_alphaScreen)
        _instance->_alphaScreen->alpha(alpha);
}

void PopUpController::RaiseAlphaScreen()
{
    assert(_instance);
    if (_instance && _instance->_alphaScreen) {
        FitToScreen(*_instance->_alphaScreen);
        _instance->_alphaScreen->gameObject().SetActive(true);
    }
}

FrameTask PopUpController::Direct_Open(PopUp* popUp, float duration)
{
    popUp->gameObject().SetActive(true);
    popUp->Refresh();
    popUp->EnableButtons(false);

    Motion motion;
    motion.startPosition = LocalPositionAt(*popUp, popUp->_pivot_CloseEndTransform);
    motion.endPosition = LocalPositionAt(*popUp, popUp->_pivot_OpenEndTransform);
    motion.startScale = _directScaleMinRatio;
    motion.endScale = 1;
    motion.startAlpha = 0;
    motion.endAlpha = _endAlpha;
    // The veil is fully there at half time.
    motion.veilDelay = 0;
    co_await Direct_Move(popUp, duration, motion);
    // Direct_Move fixes the final placement but not the veil, so its callers set the last alpha
    // themselves.
    SetAlphaScreen(_endAlpha);
    popUp->EnableButtons(true);
}

FrameTask PopUpController::Direct_Close(PopUp* popUp, float duration)
{
    assert(_instance);
    if (_instance && _instance->_alphaScreen)
        _instance->_alphaScreen->gameObject().SetActive(true);
    popUp->EnableButtons(false);

    Motion motion;
    motion.startPosition = LocalPositionAt(*popUp, popUp->_pivot_OpenEndTransform);
    motion.endPosition = LocalPositionAt(*popUp, popUp->_pivot_CloseEndTransform);
    motion.startScale = 1;
    motion.endScale = _directScaleMinRatio;
    motion.startAlpha = _endAlpha;
    motion.endAlpha = 0;
    // The veil holds for the first half, then fades.
    motion.veilDelay = 1;
    co_await Direct_Move(popUp, duration, motion);
    SetAlphaScreen(0);
    popUp->EnableButtons(false);
    popUp->gameObject().SetActive(false);
    // Clears the current popup before the callback runs, so the callback already sees an idle
    // controller.
    Reset();
    if (_callback_Close)
        _callback_Close();
    _endAlpha = kDefaultEndAlpha;
}

FrameTask PopUpController::Direct_Move(PopUp* popUp, float duration, Motion motion)
{
    // The timer's callback writes r through a reference, which stays valid because both live in
    // this coroutine's frame.
    float r = 0;
    FrameTask timer = CoroutineUtil::RealTimeThread(
        duration, [&r](float ratio) { r = ratio; }, nullptr);
    Place(*popUp, motion.startScale, motion.startPosition);
    SetAlphaScreen(motion.startAlpha);
    while (timer.Step()) {
        co_await NextStep {};
        const float e = Ease(r);
        Place(*popUp, motion.startScale + (motion.endScale - motion.startScale) * e,
            motion.startPosition + (motion.endPosition - motion.startPosition) * e);
        // The veil follows plain time, not the curve. Opening (delay 0) gives 0.5 at r = 0.25, an
        // alpha of 0.35 when the end value is 0.7, and is full from r = 0.5. Closing (delay 1)
        // gives 0 until r = 0.5, then 0.5 at r = 0.75, again an alpha of 0.35.
        const float veil = std::clamp(2 * r - motion.veilDelay, 0.0f, 1.0f);
        SetAlphaScreen(motion.startAlpha + (motion.endAlpha - motion.startAlpha) * veil);
    }
    Place(*popUp, motion.endScale, motion.endPosition);
}

FrameTask PopUpController::AlertStack()
{
    while (true) {
        if (AlertStackList && !AlertStackList->empty()) {
            // A notice page is over the game as a popup would be: alerts wait for it too.
            co_await WaitUntil { [] {
                return !_IsPopUpOpened()
                    && !(WebViewController::instance && WebViewController::instance->noticeWebView);
            } };
            // Read after the wait, as AddAlert may exchange an entry meanwhile. AddAlert never
            // leaves the queue shorter, so a front entry still exists.
            const AlertInfo entry = AlertStackList->front();
            PopUpController_Imp::Open_Alert(entry.Type, entry.IsPause);
            // Removed even when Open_Alert found no alert popup to show; otherwise the same entry
            // would be tried again without end.
            AlertStackList->pop_front();
            co_await WaitEndOfFrame {};
        }
        co_await WaitEndOfFrame {};
    }
}

FrameTask PopUpController::ResetWait()
{
    // Initialize also leads here through Reset, possibly before the web view controller exists,
    // and the decision below needs its noticeWebView.
    while (!WebViewController::instance)
        co_await NextStep {};
    // A notice web view keeps its own pause.
    if (!WebViewController::instance->noticeWebView)
        Main::UnPause();
}
