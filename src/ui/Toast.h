#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <string>

class UILabel;
class UIPanel;
class UISprite;

// A short note over the game and its popups, low on the screen, for two seconds of real time
// (it shows while the game is paused too), then fading out. A new note replaces the one shown.
class Toast : public Component {
public:
    explicit Toast(GameObject& owner);
    ~Toast() override;

    static Toast* _instance;
    // Shows `text`; the note is made under the UI root the first time. Nothing without a UI.
    static void Show(const std::string& text);
    // Takes the note off the screen at once (nothing when none is shown).
    static void Hide();

    const std::string& text() const;
    bool shown() const;

    static constexpr float kShownSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.3f;

private:
    void Build();
    FrameTask Thread_Show();

    UIPanel* _panel = nullptr;
    UISprite* _back = nullptr;
    UILabel* _label = nullptr;
    TaskHandle _task;
};
