#pragma once

#include "AppOptions.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

class Engine;
class Runtime;

// The whole game in one process: the platform brought up for a window or headless, the scene
// built, and one frame at a time.
class GameSession {
public:
    enum class Phase { Down, Move, Up };

    explicit GameSession(const AppOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Headless: exactly 1/60 s of real time. The window loop passes its measured time.
    void RunFrame(float realDelta = 1.0f / 60);
    // The window's own loop until it is closed or the game quits.
    int RunWindow();
    bool QuitRequested() const;

    void QueueTouch(Phase phase, float x, float y, int finger);
    void QueueMouse(Phase phase, float x, float y);
    void QueueBackKey();
    // Drags 3 world units from the launcher along `angle` degrees and releases, over 3 frames.
    bool Shoot(float angle, std::string& error);
    // Presses the named visible UI button: down in one frame, up in the next.
    bool Click(const std::string& name, std::string& error);

    nlohmann::ordered_json Dump() const;
    // The dump without taking its events.
    nlohmann::ordered_json Look() const;
    bool Screenshot(const std::filesystem::path& file, std::string& error);
    [[noreturn]] void Crash();

    Engine& engine();
    // Draws the scene into the window or, headless, into the picture in memory.
    void Render();
    // Frames the window has shown (a picture like the last one shown is not shown again).
    int framesShown() const;

private:
    AppOptions _options;
    std::unique_ptr<Runtime> _runtime;
};
