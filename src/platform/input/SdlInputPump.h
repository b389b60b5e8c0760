#pragma once

// Reads SDL's event queue once per frame: input goes to `Input`, window events come back.
class SdlInputPump {
public:
    struct WindowEvents {
        bool quit = false;
        bool focusLost = false;
        bool focusGained = false;
        bool resized = false;
    };

    // Window and drawable sizes map window coordinates to drawable pixels (high-DPI screens).
    static WindowEvents Pump(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
};
