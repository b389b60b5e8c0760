/*
 * Translates one SDL event at a time into queued Input calls, keeping no state between events.
 * Mouse positions are scaled from window units and finger positions from fractions, so both end up
 * in drawable pixels with y up. Events of other types are ignored.
 */
#include "platform/render/sdl/SdlInputPump.h"

#include "platform/input/Input.h"

#include <SDL2/SDL.h>

void SdlInputPump::Handle(const SDL_Event& e, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight)
{
    // With an 800x600 window on a 1600x1200 drawable both scales are 2, so a click at (100, 50)
    // becomes (200, 1100). A zero window size falls back to a scale of 1.
    const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1;
    const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1;
    // Window coordinates have y down; the game's pixels have y up.
    auto mouse = [&](int x, int y) { return Vector2 { x * sx, drawableHeight - y * sy }; };
    // SDL gives fingers as fractions of the window: (0.25, 0.25) on that drawable becomes (400,
    // 900).
    auto finger = [&](float nx, float ny) { return Vector2 { nx * drawableWidth, (1 - ny) * drawableHeight }; };
    // SDL numbers the buttons left 1, middle 2, right 3; these become 0, 2 and 1. The callers let
    // only 1 to 3 through, or side buttons would count as middle.
    auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : (b == SDL_BUTTON_RIGHT ? 1 : 2); };
    switch (e.type) {
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            Input::QueueBackKey();
        break;
    // Touches also arrive as synthetic mouse events; take them once, as touches.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button >= 1 && e.button.button <= 3)
            Input::QueueMouseDown(button(e.button.button), mouse(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button >= 1 && e.button.button <= 3)
            Input::QueueMouseUp(button(e.button.button), mouse(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Input::QueueMouseMove(mouse(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN:
        // The 64-bit finger id is cut to its low 31 bits to give a non-negative int. Down, move
        // and up must use the same mask so that one finger keeps one id.
        Input::QueueTouchDown(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), finger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        Input::QueueTouchMove(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), finger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        Input::QueueTouchUp(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), finger(e.tfinger.x, e.tfinger.y));
        break;
    default:
        break;
    }
}
