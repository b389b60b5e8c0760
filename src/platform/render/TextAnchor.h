#pragma once

// Which point of a text block sits at the text's position.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How the lines of a block line up with each other.
enum class TextAlignment { Left, Center, Right };
