#pragma once

#include <vector>

#include "platform/ui/UICamera.h"

// Hands this frame's touches and mouse to the UI camera and hides from the game every pointer
// the UI took. Runs right after the input is read, before any tick.
class UIInputBridge {
public:
    void Process();

private:
    std::vector<UICamera::Pointer> _pointers; // reused every frame
};
