/*
 * Turns queued pointer and key events into a snapshot of the current frame for the game and the UI
 * to read. The Queue functions only append to one shared state; BeginFrame ages the last snapshot,
 * applies the queue, holds back what has to wait and rebuilds the list of visible touches. Between
 * two calls of BeginFrame the readers see the same values, except that SetTaken changes what is
 * visible at once. Touches are filtered into a list beforehand, while the mouse buttons are
 * checked against the taken ids on each read.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>

namespace {

enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseMove, MouseUp, BackKey };

struct Event {
    EventKind kind;
    int id; // finger or mouse button
    Vector2 position;
};

struct MouseButton {
    bool held = false;
    bool down = false;
    bool up = false;
};

struct InputState {
    std::deque<Event> queue;
    std::deque<Event> later; // events waiting for the next frame; kept to reuse its storage
    std::vector<Touch> touches; // this frame
    std::vector<Touch> visible; // this frame, without the taken ones
    // Finger ids and kMouseId share this list, so a finger must not use the id -1.
    std::vector<int> taken;
    // Working storage of BeginFrame, which clears it at the start of its event pass.
    std::vector<int> blocked;
    std::array<MouseButton, 3> mouse;
    Vector2 mousePosition;
    bool backKey = false;
};

InputState& State()
{
    static InputState state;
    return state;
}

bool IsTaken(int id)
{
    const auto& taken = State().taken;
    return std::find(taken.begin(), taken.end(), id) != taken.end();
}

// The pointer goes into the `touches` vector, so adding or erasing a touch makes it invalid. Null
// when the finger has no touch in this frame.
Touch* FindTouch(int finger)
{
    for (Touch& t : State().touches)
        if (t.fingerId == finger)
            return &t;
    return nullptr;
}

void Push(EventKind kind, int id, Vector2 position) { State().queue.push_back({ kind, id, position }); }

} // namespace

int Input::touchCount() { return static_cast<int>(State().visible.size()); }

// An index out of range gives a default Touch, which reads as finger 0 in phase Began, so callers
// have to stay below touchCount().
Touch Input::GetTouch(int index)
{
    const auto& visible = State().visible;
    if (index < 0 || index >= static_cast<int>(visible.size()))
        return {};
    return visible[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button < 3 && State().mouse[button].down && !IsTaken(kMouseId);
}

bool Input::GetMouseButton(int button)
{
    return button >= 0 && button < 3 && State().mouse[button].held && !IsTaken(kMouseId);
}

bool Input::GetMouseButtonUp(int button)
{
    return button >= 0 && button < 3 && State().mouse[button].up && !IsTaken(kMouseId);
}

Vector3 Input::mousePosition() { return { State().mousePosition.x, State().mousePosition.y, 0 }; }
bool Input::GetBackKeyDown() { return State().backKey; }
const std::vector<Touch>& Input::AllTouches() { return State().touches; }

// Unlike the GetMouseButton functions, this ignores whether the mouse is taken.
Input::MouseEdges Input::RawMouseButton(int button)
{
    if (button < 0 || button >= 3)
        return {};
    const MouseButton& b = State().mouse[static_cast<std::size_t>(button)];
    return { b.down, b.held, b.up };
}

void Input::SetTaken(int pointerId, bool taken)
{
    auto& list = State().taken;
    const auto found = std::find(list.begin(), list.end(), pointerId);
    if (taken && found == list.end())
        list.push_back(pointerId);
    else if (!taken && found != list.end())
        list.erase(found);
    // Rebuilding the list here hides or shows the touch for readers later in the same frame,
    // without waiting for BeginFrame. Indexes passed to GetTouch may shift as a result.
    auto& visible = State().visible;
    visible.clear();
    for (const Touch& t : State().touches)
        if (!IsTaken(t.fingerId))
            visible.push_back(t);
}

void Input::QueueTouchDown(int finger, Vector2 position) { Push(EventKind::TouchDown, finger, position); }
void Input::QueueTouchMove(int finger, Vector2 position) { Push(EventKind::TouchMove, finger, position); }
void Input::QueueTouchUp(int finger, Vector2 position) { Push(EventKind::TouchUp, finger, position); }
void Input::QueueTouchCancel(int finger) { Push(EventKind::TouchCancel, finger, {}); }
void Input::QueueMouseDown(int button, Vector2 position) { Push(EventKind::MouseDown, button, position); }
void Input::QueueMouseMove(Vector2 position) { Push(EventKind::MouseMove, 0, position); }
void Input::QueueMouseUp(int button, Vector2 position) { Push(EventKind::MouseUp, button, position); }
void Input::QueueBackKey() { Push(EventKind::BackKey, 0, {}); }

// Ages the old touches first, then applies events in queue order. Finger 5 going down, moving and
// lifting before one call gives Began in this frame; the move and the lift wait, and the next
// frame shows Ended at the lift position. The frame after that drops the touch.
void Input::BeginFrame()
{
    InputState& s = State();
    // Touches that ended last frame are gone; the others stand still unless an event moves them.
    std::erase_if(
        s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches)
        t.phase = TouchPhase::Stationary;
    for (auto& b : s.mouse)
        b.down = b.up = false;
    s.backKey = false;

    // A pointer changes phase once per frame: after its down, up or cancel, its later events
    // wait for the next frame, in order.
    std::vector<int>& blocked = s.blocked; // finger ids; kMouseId for the mouse
    blocked.clear();
    std::deque<Event>& later = s.later;
    later.clear();
    auto isBlocked = [&](int key) { return std::find(blocked.begin(), blocked.end(), key) != blocked.end(); };
    for (const Event& e : s.queue) {
        const bool mouse
            = e.kind == EventKind::MouseDown || e.kind == EventKind::MouseUp || e.kind == EventKind::MouseMove;
        // All mouse buttons and moves share one key, so a press of one button also delays a
        // following move or a press of another button to the next frame.
        const int key = mouse ? kMouseId : e.id;
        // The back key carries id 0, which could equal a finger id; without the exemption, a
        // blocked finger 0 would delay it.
        if (e.kind != EventKind::BackKey && isBlocked(key)) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
        case EventKind::TouchDown:
            // A second down for a finger that is still present restarts its touch instead of
            // adding a duplicate with the same id.
            if (Touch* t = FindTouch(e.id)) {
                t->phase = TouchPhase::Began;
                t->position = e.position;
            } else {
                s.touches.push_back({ e.id, e.position, TouchPhase::Began });
            }
            blocked.push_back(key);
            break;
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            if (Touch* t = FindTouch(e.id)) {
                t->phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                // A cancel is queued with an empty position, so the touch keeps its last known
                // place.
                if (e.kind == EventKind::TouchUp)
                    t->position = e.position;
            }
            blocked.push_back(key);
            break;
        // Moves do not block the finger, so several in one frame collapse into the last position.
        // A move for an unknown finger is ignored.
        case EventKind::TouchMove:
            if (Touch* t = FindTouch(e.id)) {
                t->position = e.position;
                if (t->phase == TouchPhase::Stationary)
                    t->phase = TouchPhase::Moved;
            }
            break;
        case EventKind::MouseDown:
        case EventKind::MouseUp:
            // A button outside 0 to 2 is dropped whole: it neither moves the mouse position nor
            // holds back later mouse events.
            if (e.id >= 0 && e.id < 3) {
                MouseButton& b = s.mouse[static_cast<std::size_t>(e.id)];
                if (e.kind == EventKind::MouseDown) {
                    // Edges come from a real change of `held`: a repeated press gives no second
                    // `down`, and a release without a press gives no `up`.
                    b.down = !b.held;
                    b.held = true;
                } else {
                    b.up = b.held;
                    b.held = false;
                }
                s.mousePosition = e.position;
                blocked.push_back(key);
            }
            break;
        case EventKind::MouseMove:
            s.mousePosition = e.position;
            break;
        case EventKind::BackKey:
            s.backKey = true;
            break;
        }
    }
    // The delayed events become the next frame's queue, ahead of anything queued from now on. The
    // processed ones land in `later`, which is cleared before its next use.
    s.queue.swap(later);

    // A taken pointer is free again once it has ended.
    std::erase_if(s.taken, [&](int id) {
        if (id == kMouseId)
            return !s.mouse[0].held && !s.mouse[0].up;
        const Touch* t = FindTouch(id);
        return !t;
    });
    s.visible.clear();
    for (const Touch& t : s.touches)
        if (!IsTaken(t.fingerId))
            s.visible.push_back(t);
}

// Drops queued events and taken ids along with the snapshot, so a held button or finger is
// forgotten without an up or a cancel.
void Input::Reset() { State() = InputState {}; }
