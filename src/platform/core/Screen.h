#pragma once

// The screen (window drawable, or the headless screen) in pixels, set by the platform.
class Screen {
public:
    static int width();
    static int height();
    static void Set(int width, int height);
};
