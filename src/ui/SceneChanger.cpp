/*
 * Fades a black screen in and out and calls back when a fade ends. The fade methods store their
 * callback and pass StartFade an end step; Thread_Fade then moves the alpha as FrameStep steps it.
 * Initialize leaves the screen opaque, so it stays black until a fade changes it.
 */
#include "ui/SceneChanger.h"

#include "flow/CoroutineUtil.h"
#include "platform/core/Vector.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UISprite.h"

SceneChanger::SceneChanger(GameObject& owner)
    : Component(owner)
{
}

void SceneChanger::Initialize()
{
    _callback_FadeOutEnd = nullptr;
    _callback_FadeInEnd = nullptr;
    _thread.Reset();
    _blackScreen->color({ 0, 0, 0, 1 });
    _blackScreen->gameObject().SetActive(true);
}

void SceneChanger::FadeOut(std::function<void()> endCallback)
{
    _callback_FadeOutEnd = std::move(endCallback);
    StartFade(0, 1, [this] { CallOnce(_callback_FadeOutEnd); });
}

void SceneChanger::FadeIn(std::function<void()> endCallback)
{
    _callback_FadeInEnd = std::move(endCallback);
    StartFade(1, 0, [this] {
        _blackScreen->gameObject().SetActive(false);
        CallOnce(_callback_FadeInEnd);
    });
}

void SceneChanger::FadeOutAndIn(std::function<void()> outEndCallback, std::function<void()> inEndCallback)
{
    _callback_FadeOutEnd = std::move(outEndCallback);
    _callback_FadeInEnd = std::move(inEndCallback);
    StartFade(0, 1, [this] {
        CallOnce(_callback_FadeOutEnd);
        FadeIn(std::move(_callback_FadeInEnd));
    });
}

// The end step may start the next fade.
void SceneChanger::FrameStep() { _thread.Step(); }

void SceneChanger::StartFade(float startAlpha, float endAlpha, std::function<void()> endStep)
{
    _thread.Start(Thread_Fade(startAlpha, endAlpha), std::move(endStep));
}

FrameTask SceneChanger::Thread_Fade(float startAlpha, float endAlpha)
{
    _blackScreen->gameObject().SetActive(true);
    _blackScreen->alpha(startAlpha);
    float ratio = 0;
    // `ratio` lives in the coroutine's frame, so the clock can write to it across the waits.
    FrameTask clock = CoroutineUtil::RealTimeThread(
        _directDuration, [&ratio](float r) { ratio = r; }, nullptr);
    while (clock.Step()) {
        co_await NextStep {};
        // Fading in, a ratio of 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
        _blackScreen->alpha(startAlpha + (endAlpha - startAlpha) * Mathf::Clamp01(ratio));
    }
    // Sets the exact end value, whatever ratio the last step drew.
    _blackScreen->alpha(endAlpha);
}

void SceneChanger::CallOnce(std::function<void()>& callback)
{
    // Emptied before the call, so a callback that starts another fade can store a new one here
    // without losing it.
    std::function<void()> call = std::move(callback);
    callback = nullptr;
    if (call)
        call();
}
