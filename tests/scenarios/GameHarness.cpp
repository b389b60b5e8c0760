/*
 * Runs the whole game inside a test process and steps it by hand. The constructor fills a data
 * folder with start-up records, builds the scene on a Runtime and runs one frame. From then on
 * touches are only queued, RunFrames lets the game take them in, and the accessors read what the
 * game's singletons hold afterwards; Click, Drag and Shoot are combinations of these steps.
 * Because the singletons and the preference store belong to the process, one harness has to be
 * destroyed before the next is built.
 */
#include "GameHarness.h"

#include "support/GameStateHash.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "field/Stage.h"
#include "flow/GameState.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "scene/GameScene.h"
#include "scene/GameView.h"
#include "shoot/Ball.h"
#include "shoot/Shooter.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"
#include "ui/CameraController.h"

#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

std::filesystem::path MakeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbleshot-scenario-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, so the string must be
    // writable and afterwards holds the real path. Test processes running side by side get
    // different folders.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

} // namespace

GameHarness::GameHarness()
    : GameHarness(Options {})
{
}

GameHarness::GameHarness(Options options)
{
    Log::SetEcho(false);
    _dataDir = options.dataDir;
    _ownsDataDir = true;
    if (_dataDir.empty())
        _dataDir = MakeTempDir();

    Main::ResetProcessState();

    Runtime::Options runtime;
    runtime.display = options.display;
    runtime.screenWidth = options.screenWidth;
    runtime.screenHeight = options.screenHeight;
    runtime.dataDir = _dataDir;
    runtime.keepFiles = false;
    runtime.seed = options.seed;
    runtime.network = options.network;
    runtime.platform = options.platform;
    runtime.language = options.language;
    runtime.timeScale = Main::kRunningTimeScale;
    // The hook holds a reference to the constructor's own parameter, so it may only run before the
    // constructor returns.
    runtime.beforeScene = [&options] {
        PreferenceStore& prefs = PreferenceStore::Instance();
        prefs.SetInt(PlayerPrefs_Config::SetStateSpeedMode, 1);
        prefs.SetInt(PlayerPrefs_Config::ActiveSpeedMode, options.speedMode ? 1 : 0);
        prefs.SetInt(PlayerPrefs_Config::ActivePowerMode, options.powerMode ? 1 : 0);
        prefs.SetInt(PlayerPrefs_Config::ReviveCount, options.reviveCount);

        // The records the game finds at start-up.
        FN::Initialize();
        UserData::Initialize();
        // A folder taken over from an earlier harness keeps its tutorial flag, and its best score
        // and saved game too unless the options give new ones. The modes and the revive count
        // above are overwritten in either case.
        if (options.dataDir.empty())
            UserData::_IsTutorialCleared(options.tutorialCleared);
        if (options.bestScore > 0)
            UserData::_Score_Best(options.bestScore);
        if (options.savedGame)
            UserData::_GameStatus(options.savedGame);
    };
    runtime.buildScene = [](Engine& engine) { GameScene::Build(engine); };
    _runtime = std::make_unique<Runtime>(runtime);
    // The first frame places the camera; touches are aimed at what the player sees.
    RunFrames(1);
}

GameHarness::~GameHarness()
{
    // The order matters: the game is torn down while its store and files still exist, and the
    // store is closed before its folder is deleted.
    _runtime.reset();
    Main::ResetProcessState();
    Input::Reset();
    PreferenceStore::Instance().Close();
    if (_ownsDataDir) {
        // With an error code, a failed delete is reported here instead of thrown out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
}

void GameHarness::WaitForRepliesEachFrame()
{
    Engine::Hooks& hooks = Engine::Instance().hooks();
    // The hook already installed is kept and runs first. Calling this twice therefore chains two
    // polls, up to 4 ms a frame.
    hooks.afterFrameTicks = [previous = hooks.afterFrameTicks] {
        if (previous)
            previous();
        HttpClient::Poll(2);
    };
}

void GameHarness::RunFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        // The frame time source is asked exactly once per frame, so a generator with state moves
        // on one value each time.
        _runtime->RunFrame(_frameTime ? _frameTime() : kFrameSeconds);
        ++_frames;
    }
}

bool GameHarness::RunUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        // The frame comes before the check, so a condition that already holds still costs one.
        // `done` may run frames itself, as a Click does; those count in `_frames` but not against
        // `maxFrames`.
        RunFrames(1);
        if (done())
            return true;
    }
    return false;
}

bool GameHarness::RunUntilAiming(int maxFrames)
{
    // Checked first, so a game that is already aiming does not advance.
    return Aiming() || RunUntil([this] { return Aiming(); }, maxFrames);
}

void GameHarness::TouchDown(Vector2 screen, int finger) { Input::QueueTouchDown(finger, screen); }
void GameHarness::TouchMove(Vector2 screen, int finger) { Input::QueueTouchMove(finger, screen); }
void GameHarness::TouchUp(Vector2 screen, int finger) { Input::QueueTouchUp(finger, screen); }

Vector2 GameHarness::WorldToScreen(Vector3 world) const
{
    const Vector3 screen = InGameController::_instance->_cameras->_mainCamera->WorldToScreenPoint(world);
    return { screen.x, screen.y };
}

void GameHarness::Drag(Vector3 fromWorld, Vector3 toWorld)
{
    // Each phase gets a frame of its own, and each point is projected with the camera as it stands
    // at that moment.
    TouchDown(WorldToScreen(fromWorld));
    RunFrames(1);
    TouchMove(WorldToScreen(Vector3::Lerp(fromWorld, toWorld, 0.5f)));
    RunFrames(1);
    TouchUp(WorldToScreen(toWorld));
    RunFrames(1);
}

bool GameHarness::Click(const std::string& buttonName)
{
    std::string error;
    const std::optional<Vector2> at = GameView::ButtonScreenCentre(buttonName, error);
    // No frame has run yet, so a Click that finds no button can be retried as a RunUntil
    // condition.
    if (!at)
        return false;
    TouchDown(*at);
    RunFrames(1);
    TouchUp(*at);
    RunFrames(1);
    return true;
}

void GameHarness::Shoot(float angle, float distance)
{
    const Vector3 from = Launch();
    // Angles run counter-clockwise from the right: with distance 3, 90 degrees drags straight up
    // by 3, and 30 degrees by about (2.6, 1.5).
    const float a = angle * Mathf::Deg2Rad;
    Drag(from, from + Vector3 { std::cos(a) * distance, std::sin(a) * distance, 0 });
}

std::string GameHarness::State() const { return InGameController::_instance->StateName(); }
bool GameHarness::Aiming() const { return InGameController::_instance->IsAiming(); }
int GameHarness::Turn() const { return InGameController::_CurrentTurn(); }
int GameHarness::Score() const { return InGameController::_Score_Current(); }
int GameHarness::BestScore() const { return UserData::_Score_Best(); }
Shooter& GameHarness::shooter() const { return *InGameController::_instance->_shooter; }
int GameHarness::BallCount() const { return shooter().OriginBallCount(); }
Vector3 GameHarness::Launch() const { return shooter()._turnStartPosition; }
int GameHarness::BallsFlying() const { return shooter().BallsFlying(); }
bool GameHarness::Saved() const { return UserData::_GameStatus() != nullptr; }
// This is the shooter's live list, which can change with the next frame; copy it to compare across
// frames.
const std::vector<Ball*>& GameHarness::Balls() const { return shooter()._ball_List; }
int GameHarness::BallsBack() const { return shooter()._returnBallCount; }
Vector3 GameHarness::NextLaunch() const { return shooter()._turnEndPosition; }
int GameHarness::BallsWaiting() const { return static_cast<int>(shooter()._ball_ReadyToShoot_List.size()); }
bool GameHarness::VolleyFading() const { return !shooter()._thread_Skip.Done(); }
bool GameHarness::LinesBroken() const { return InGameController::_instance->_stage->_isLineBroken; }
bool GameHarness::GameOver() const { return BrickGenerator::_instance->_IsGameOver; }
float GameHarness::Greyness() const { return InGameController::_instance->_cameras->_mainCamera->luminosityAmount(); }

// A snapshot in the generator's list order, so comparing two results with == also compares that
// order.
std::vector<GameHarness::BrickState> GameHarness::Bricks() const
{
    std::vector<BrickState> bricks;
    for (const Brick* brick : BrickGenerator::_instance->_brick_List)
        bricks.push_back({ brick->_locationX(), brick->_locationY(), brick->_HP() });
    return bricks;
}

std::vector<GameHarness::PickUpState> GameHarness::PickUps() const
{
    std::vector<PickUpState> pickUps;
    for (const BallPickUp* pickUp : BrickGenerator::_instance->_pickUp_List)
        pickUps.push_back({ pickUp->_locationX(), pickUp->_locationY() });
    return pickUps;
}

std::uint64_t GameHarness::StateHash() const { return GameStateHash(); }
