#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

#include <span>
#include <vector>

class UIButton;
class UICollider;
class UIRoot;

// The UI's event system: presses hit the topmost enabled collider; a release within the click
// threshold on the same collider clicks its button. A pointer that pressed on the UI is taken
// by it until released, so the playfield never sees it.
class UICamera : public Component {
public:
    struct Pointer {
        int id = 0; // touch finger id; the mouse is -1
        bool down = false; // went down this frame
        bool up = false; // went up (or was cancelled) this frame
        bool held = false;
        Vector2 screen; // pixels, origin bottom-left
    };

    explicit UICamera(GameObject& owner);
    ~UICamera() override;

    static UICamera* main() { return _main; }

    // Largest travel in pixels for which a press and release still count as a click.
    float mouseClickThreshold = 128;
    float touchClickThreshold = 128;

    // Once per frame, right after the platform read its input.
    void Process(std::span<const Pointer> pointers);
    // Clicks found by `Process`, delivered in the frame ticks (after the root's own tick).
    void DeliverClicks();
    bool IsTaken(int pointerId) const;
    // Whether the last `Process` gave the pointer to the UI (pressed, held or released on it).
    bool Consumed(int pointerId) const;
    // The topmost enabled collider under a point in pixels, or null.
    UICollider* HitTest(Vector2 screen);
    void ReleaseAll();

private:
    struct Press {
        int id;
        UICollider* target;
        Vector2 start;
        float travel;
    };

    static UICamera* _main;
    std::vector<Press> _presses;
    std::vector<UIButton*> _clicks;
    std::vector<int> _consumed;
    std::vector<UICollider*> _colliders; // reused by HitTest
};
