/*
 * Animates a popup's panels between a closed and an open position while scaling them. Swap()
 * starts Open() and Close() as two tasks, both of which are Move() with its ends exchanged;
 * ShowMain() sets its result without animating. Both stop the two stored tasks first, since a task
 * still running would go on writing position, scale and active state over the new ones.
 */
#include "popups/PanelSwap.h"

#include "flow/CurveHolder.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "popups/PopUp.h"

#include <algorithm>

FrameTask PanelSwap::Open(const PopUp& popUp, GameObject& panel) { return Move(popUp, panel, true); }

FrameTask PanelSwap::Close(const PopUp& popUp, GameObject& panel) { return Move(popUp, panel, false); }

// The coroutine keeps references to the popup and the panel across its waits, so both must outlive
// the task.
FrameTask PanelSwap::Move(const PopUp& popUp, GameObject& panel, bool opening)
{
    Transform& transform = panel.transform();
    // Without a pivot the panel's position at the start is used, so with neither pivot set only
    // the scale changes.
    const Vector3 closed
        = popUp._pivot_CloseEndTransform ? popUp._pivot_CloseEndTransform->position() : transform.position();
    const Vector3 open
        = popUp._pivot_OpenEndTransform ? popUp._pivot_OpenEndTransform->position() : transform.position();
    const Vector3 from = opening ? closed : open;
    const Vector3 to = opening ? open : closed;
    const float fromScale = opening ? kSmallScale : 1.0f;
    const float toScale = opening ? 1.0f : kSmallScale;
    if (opening)
        panel.SetActive(true);
    float elapsed = 0;
    while (elapsed < kSeconds) {
        // The clamp keeps an overshooting curve from passing either end. With e at 0.25, a move
        // from x 0 to 100 stands at 25.
        const float e = std::clamp(CurveHolder::_AcceleratedRising().Evaluate(elapsed / kSeconds), 0.0f, 1.0f);
        const float scale = fromScale + (toScale - fromScale) * e;
        transform.position(from + (to - from) * e);
        transform.localScale({ scale, scale, scale });
        co_await NextStep {};
        elapsed += Time::deltaTime();
    }
    // The last step drawn lies before kSeconds, so the exact end state is set here; a closing
    // panel is hidden only after that.
    transform.position(to);
    transform.localScale({ toScale, toScale, toScale });
    if (!opening)
        panel.SetActive(false);
}

void PanelSwap::Swap(PopUp& popUp, GameObject* opening, GameObject* closing)
{
    _openTask.Stop();
    _closeTask.Stop();
    // A closed popup has no frames to animate in: its panels take their end state at once.
    if (!popUp.gameObject().activeInHierarchy()) {
        if (closing)
            closing->SetActive(false);
        if (opening) {
            opening->SetActive(true);
            opening->transform().localScale({ 1, 1, 1 });
        }
        return;
    }
    if (opening)
        _openTask = Scheduler::Start(popUp, Open(popUp, *opening));
    if (closing)
        _closeTask = Scheduler::Start(popUp, Close(popUp, *closing));
}

void PanelSwap::ShowMain(GameObject* mainPanel, GameObject* alertPanel)
{
    _openTask.Stop();
    _closeTask.Stop();
    // Either panel may be null and is then skipped.
    if (alertPanel)
        alertPanel->SetActive(false);
    if (mainPanel) {
        mainPanel->SetActive(true);
        mainPanel->transform().localScale({ 1, 1, 1 });
    }
}
