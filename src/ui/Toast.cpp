/*
 * Shows one short message at a time on a panel that is built at the first Show() and then reused.
 * Each Show() replaces the text, resizes the background and restarts the task that waits, fades
 * the panel and deactivates the object. Hide() cuts this short but keeps the object for the next
 * message.
 */
#include "ui/Toast.h"

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "ui/FontHolder.h"

#include <algorithm>

namespace {
// Above the popups' layer (depth 100) and everything under it.
constexpr int kPanelDepth = 200;
constexpr int kFontSize = 38;
constexpr float kHeight = 88;
constexpr float kSidePadding = 56;
// Above the bottom edge: below the floor line on a 9:16 screen, above the launcher on a 3:4 one (UI units).
constexpr float kRaise = 354;
constexpr Color kBackColor { 0.12f, 0.12f, 0.14f, 0.88f };
} // namespace

Toast* Toast::_instance = nullptr;

Toast::Toast(GameObject& owner)
    : Component(owner)
{
}

Toast::~Toast()
{
    if (_instance == this)
        _instance = nullptr;
}

void Toast::Show(const std::string& text)
{
    if (!_instance) {
        UIRoot* root = UIRoot::Instance();
        if (!root)
            return;
        _instance = &root->gameObject().CreateChild("Toast").AddComponent<Toast>();
        _instance->Build();
    }
    Toast& toast = *_instance;
    toast._label->text(text);
    // Measured after the new text is set, so the width fits this message: a printed width of 200
    // gives 200 + 2 * 56 = 312.
    toast._back->SetDimensions(toast._label->printedSize().x + 2 * kSidePadding, kHeight);
    // A task left over from an earlier message would otherwise fade and hide the new one too soon.
    toast._task.Stop();
    toast.gameObject().SetActive(true);
    toast._task = Scheduler::Start(toast, toast.Thread_Show());
}

void Toast::Hide()
{
    if (!_instance)
        return;
    _instance->_task.Stop();
    _instance->gameObject().SetActive(false);
}

const std::string& Toast::text() const { return _label->text(); }

bool Toast::shown() const { return gameObject().activeSelf(); }

void Toast::Build()
{
    GameObject& object = gameObject();
    object.AddComponent<UIAnchor>(Vector2 { 0, -1 }, Vector2 { 0, kRaise });
    _panel = &object.AddComponent<UIPanel>();
    _panel->depth(kPanelDepth);
    _back = &object.CreateChild("_sprite_Back").AddComponent<UISprite>(UISprite::Shape::RoundedRect);
    _back->color(kBackColor);
    _back->cornerRadius(kHeight / 2);
    _label = &object.CreateChild("_label_Text").AddComponent<UILabel>();
    _label->font(FontHolder::GetFont());
    _label->fontSize(kFontSize);
    _label->depth(1);
}

FrameTask Toast::Thread_Show()
{
    // The previous run may have ended or been stopped part-way through its fade, leaving the panel
    // transparent.
    _panel->alpha(1);
    co_await WaitRealSeconds { kShownSeconds };
    // Counts unscaled time, so the game's time scale does not affect the fade. A quarter of the
    // way through, alpha is 0.75; the loop ends before setting 0, and deactivating the object
    // removes what remains.
    for (float elapsed = 0; elapsed < kFadeSeconds; elapsed += Time::unscaledDeltaTime()) {
        _panel->alpha(std::clamp(1 - elapsed / kFadeSeconds, 0.0f, 1.0f));
        co_await NextStep {};
    }
    gameObject().SetActive(false);
}
