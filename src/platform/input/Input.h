#pragma once

#include "platform/core/Vector.h"

#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position; // pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

// The input of the current frame: touches, the mouse and the back key. Events arrive from the
// platform (SDL) or a script at any time and take effect at the next `BeginFrame`. A finger or
// button changes phase at most once per frame, so a press and release queued together show as
// two frames.
class Input {
public:
    static constexpr int kMouseId = -1;

    // Reading (game side).
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static bool GetBackKeyDown();

    // Every pointer of this frame, taken ones included (the UI's side).
    static const std::vector<Touch>& AllTouches();
    struct MouseEdges {
        bool down = false;
        bool held = false;
        bool up = false;
    };
    static MouseEdges RawMouseButton(int button);
    // A pointer taken by the UI is hidden from the reading functions until it ends. Mouse: kMouseId.
    static void SetTaken(int pointerId, bool taken);

    // Feeding (platform or script side).
    static void QueueTouchDown(int finger, Vector2 position);
    static void QueueTouchMove(int finger, Vector2 position);
    static void QueueTouchUp(int finger, Vector2 position);
    static void QueueTouchCancel(int finger);
    static void QueueMouseDown(int button, Vector2 position);
    static void QueueMouseMove(Vector2 position);
    static void QueueMouseUp(int button, Vector2 position);
    static void QueueBackKey();

    // Engine side, once per frame before anything reads input.
    static void BeginFrame();
    static void Reset();
};
