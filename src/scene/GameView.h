#pragma once

#include "platform/core/Vector.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

// The game as seen from outside (the headless runner, scenario tests): what is on the screen,
// where it is in pixels, and the names of what can be read and pressed.
class GameView {
public:
    // Pixels (origin bottom-left) of the launcher, and of the points 1/2 and 1 of `distance`
    // world units along `angle` degrees from it.
    static std::optional<Vector2> LaunchScreenPosition();
    static std::pair<Vector2, Vector2> DragScreenPositions(float angle, float distance);
    static std::optional<Vector2> WorldToScreen(Vector2 world);

    // The centre in pixels of the visible, pressable UI button whose scene object is `name`.
    static std::optional<Vector2> ButtonScreenCentre(const std::string& name, std::string& error);

    // TITLE, TUTORIAL, INGAME or GAMEOVER; null before the GUI exists.
    static nlohmann::ordered_json GuiStateName();
    // Class name of the current popup, or null.
    static nlohmann::ordered_json CurrentPopupName();
    static nlohmann::ordered_json QueuedAlertNames();
    // Every visible UI label as {scene object name: text}.
    static nlohmann::ordered_json VisibleLabels();
    // Names of the visible, pressable buttons.
    static nlohmann::ordered_json PressableButtons();
    // The same buttons' touch areas as {name: [x, y, w, h]} in screen pixels (origin bottom-left).
    static nlohmann::ordered_json PressableButtonRects();
};
