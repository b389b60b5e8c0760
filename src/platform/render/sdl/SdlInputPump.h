#pragma once

union SDL_Event;

// Turns SDL's input events into `Input` events; the window backend reads the queue and hands
// each event here.
class SdlInputPump {
public:
    // Window and drawable sizes map window coordinates to drawable pixels (high-DPI screens).
    static void Handle(
        const SDL_Event& event, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
};
