#pragma once

#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

class GameObject;
class PopUp;

// The account popups' swap between their main panel and their inner alert: the panel moves between
// the popup's close-end and open-end pivots while it scales between 0.125 and 1, over 0.3 s of game
// time on the accelerated-rising curve.
class PanelSwap {
public:
    // Opens one panel while the other closes; an earlier swap still running stops.
    void Swap(PopUp& popUp, GameObject* opening, GameObject* closing);
    // At each opening: the main panel shown whole, the alert hidden.
    void ShowMain(GameObject* mainPanel, GameObject* alertPanel);

    static constexpr float kSeconds = 0.3f;
    static constexpr float kSmallScale = 0.125f;

    static FrameTask Open(const PopUp& popUp, GameObject& panel);
    // Deactivates the panel at the end.
    static FrameTask Close(const PopUp& popUp, GameObject& panel);

private:
    TaskHandle _openTask;
    TaskHandle _closeTask;

    static FrameTask Move(const PopUp& popUp, GameObject& panel, bool opening);
};
