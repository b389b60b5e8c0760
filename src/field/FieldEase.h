#pragma once

// The two rising curves as the playfield's effects read them: argument and result clamped to [0, 1].
class FieldEase {
public:
    static float Accelerated(float t);
    static float Decelerated(float t);
};
