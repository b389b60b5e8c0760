#pragma once

#include "platform/core/Vector.h"

#include <cstdint>

// One touch gesture, in screen pixels (origin bottom-left).
class Swipe {
public:
    enum class State : std::int32_t { START = 0, STAY = 1, END = 2 };

    State _State = State::START;
    Vector3 _StartPosition;
    // Unset (zero) until the first move.
    Vector3 _CurrentPosition;
    // Unset (zero) until the end.
    Vector3 _EndPosition;
};
