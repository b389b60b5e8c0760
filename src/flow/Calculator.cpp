/*
 * Converts between angles in degrees and plane vectors, and measures the window's shape.
 */
#include "flow/Calculator.h"

#include "platform/core/Screen.h"

#include <cmath>

// Vector2XYForce(90, 2) gives (0, 2), up to rounding.
Vector2 Calculator::Vector2XYForce(float angle, float power)
{
    const float a = angle * 0.017453292f;
    return { std::cos(a) * power, std::sin(a) * power };
}

// A zero vector gives 0.
float Calculator::XYMeter2Angle(Vector2 v) { return std::atan2(v.y, v.x) * 57.29578f; }

float Calculator::GetScreenWidthRatio()
{
    // A window minimised to nothing has no ratio; answer the portrait reference instead.
    if (Screen::height() <= 0 || Screen::width() <= 0)
        return 1080.0f / 1920.0f;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

float Calculator::GetScreenHeightRatio()
{
    if (Screen::height() <= 0 || Screen::width() <= 0)
        return 1920.0f / 1080.0f;
    const float wh = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // Windows wider than 3:4 get a fixed ratio: 1000 x 1000 answers 2.2222223, while 1080 x 1920
    // falls through to 1.7778.
    if (wh > 0.75f)
        return 2.2222223f;
    return static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
}
