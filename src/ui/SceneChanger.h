#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/TaskSlot.h"

#include <functional>

class UISprite;

// The full-screen fade to black and back, on real time so that it runs while the game is paused.
class SceneChanger : public Component {
public:
    explicit SceneChanger(GameObject& owner);

    // Opaque black, no callbacks, no fade.
    void Initialize();
    void FadeOut(std::function<void()> endCallback);
    void FadeIn(std::function<void()> endCallback);
    void FadeOutAndIn(std::function<void()> outEndCallback, std::function<void()> inEndCallback);
    // From Main's frame tick: advances the running fade.
    void FrameStep();
    bool _OnChanging() const { return _thread.Running(); }

    // Wired by the scene builder.
    UISprite* _blackScreen = nullptr;
    float _directDuration = 0.3f;

private:
    // Starting a fade replaces a running one; `endStep` runs when it completes.
    void StartFade(float startAlpha, float endAlpha, std::function<void()> endStep);
    FrameTask Thread_Fade(float startAlpha, float endAlpha);
    static void CallOnce(std::function<void()>& callback);

    std::function<void()> _callback_FadeOutEnd;
    std::function<void()> _callback_FadeInEnd;
    TaskSlot _thread;
};
