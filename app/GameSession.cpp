/*
 * Wraps the platform runtime as one game that can be driven frame by frame. RuntimeOptions
 * translates the command line into the runtime's settings and hooks, and the constructor hands
 * these over. The Queue methods only record input for a later frame, while Shoot and Click also
 * run the frames their gesture needs, so they advance the game themselves.
 */
#include "GameSession.h"

#include "AppIcon.h"
#include "StateDump.h"

#include "field/LayoutSeeds.h"
#include "flow/Main.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "scene/GameScene.h"
#include "scene/GameView.h"

#include <csignal>
#include <unistd.h>

namespace {

// The hook made here refers to `options` instead of copying it, so the caller's object must live
// until the hook has run.
Runtime::Options RuntimeOptions(const AppOptions& options)
{
    Runtime::Options runtime;
    runtime.display = options.headless ? Runtime::Display::Offscreen : Runtime::Display::Window;
    runtime.screenWidth = options.screenWidth;
    runtime.screenHeight = options.screenHeight;
    // Without `--data-dir` the runtime's own default is left in place.
    if (options.dataDir)
        runtime.dataDir = *options.dataDir;
    runtime.seed = options.seed;
    runtime.language = options.language;
    runtime.platform = options.platform;
    runtime.network = options.network;
    runtime.timeScale = Main::kRunningTimeScale;
    // The online options come after the reset, so where both touch the same state the command
    // line's choice stands.
    runtime.beforeScene = [&options] {
        Main::ResetProcessState();
        options.ApplyOnline();
    };
    if (options.headless) {
        // `true` is the standard Unix command that ignores its arguments and succeeds.
        runtime.urlOpener = "true"; // a script never starts a real browser
    } else {
        constexpr int kWindowIconSize = 64;
        runtime.iconSize = kWindowIconSize;
        runtime.iconRgba = AppIcon::Pixels(kWindowIconSize);
    }
    runtime.buildScene = [](Engine& engine) { GameScene::Build(engine); };
    return runtime;
}

} // namespace

GameSession::GameSession(const AppOptions& options)
    : _options(options)
    , _runtime(std::make_unique<Runtime>(RuntimeOptions(options)))
{
    // Headless runs stay reproducible by seed; a player's games each get their own rows.
    LayoutSeeds::Instance().UseSystemSeeds(!options.headless && !options.seedGiven);
}

// Defined here because unique_ptr needs the complete Runtime to delete it, and the header only
// declares that class.
GameSession::~GameSession() = default;

Engine& GameSession::engine() { return _runtime->engine(); }

void GameSession::Render() { _runtime->Render(); }

int GameSession::framesShown() const { return _runtime->framesShown(); }

void GameSession::RunFrame(float realDelta) { _runtime->RunFrame(realDelta); }

bool GameSession::QuitRequested() const { return _runtime->QuitRequested(); }

int GameSession::RunWindow() { return _runtime->RunWindow(); }

void GameSession::QueueTouch(Phase phase, float x, float y, int finger)
{
    switch (phase) {
    case Phase::Down:
        Input::QueueTouchDown(finger, { x, y });
        break;
    case Phase::Move:
        Input::QueueTouchMove(finger, { x, y });
        break;
    case Phase::Up:
        Input::QueueTouchUp(finger, { x, y });
        break;
    }
}

void GameSession::QueueMouse(Phase phase, float x, float y)
{
    switch (phase) {
    case Phase::Down:
        Input::QueueMouseDown(0, { x, y });
        break;
    case Phase::Move:
        Input::QueueMouseMove({ x, y });
        break;
    case Phase::Up:
        Input::QueueMouseUp(0, { x, y });
        break;
    }
}

void GameSession::QueueBackKey() { Input::QueueBackKey(); }

// Each phase gets a frame of its own, so the game sees press, drag and release one after the
// other. True means the drag was played, not that the game took it as a shot.
bool GameSession::Shoot(float angle, std::string& error)
{
    const auto from = GameView::LaunchScreenPosition();
    if (!from) {
        error = "no launcher on the screen";
        return false;
    }
    const auto [mid, to] = GameView::DragScreenPositions(angle, 3.0f);
    Input::QueueTouchDown(0, *from);
    RunFrame();
    Input::QueueTouchMove(0, mid);
    RunFrame();
    Input::QueueTouchUp(0, to);
    RunFrame();
    return true;
}

// On failure no frame is run, and `error` comes from the button lookup.
bool GameSession::Click(const std::string& name, std::string& error)
{
    const auto centre = GameView::ButtonScreenCentre(name, error);
    if (!centre)
        return false;
    Input::QueueTouchDown(0, *centre);
    RunFrame();
    Input::QueueTouchUp(0, *centre);
    RunFrame();
    return true;
}

nlohmann::ordered_json GameSession::Dump() const { return StateDump::Build(); }

nlohmann::ordered_json GameSession::Look() const { return StateDump::Build(StateDump::Events::Leave); }

bool GameSession::Screenshot(const std::filesystem::path& file, std::string& error)
{
    // Headless, the scene is drawn now so that the file shows its present state; with a window
    // nothing is drawn here.
    if (_options.headless)
        Render();
    if (!_runtime->SavePNG(file)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

void GameSession::Crash()
{
    // As a kill would: no destructors, no flushing of anything but what is already on disk.
    std::signal(SIGKILL, SIG_DFL);
    ::kill(::getpid(), SIGKILL);
    // Keeps the promise of [[noreturn]] should kill come back; 137 is 128 + 9, the code a shell
    // reports for SIGKILL.
    _exit(137);
}
