#include "GameHarness.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickGenerator.h"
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
#include "shoot/TouchInputRecognizer.h"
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
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

struct Fnv {
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) { Bytes(&v, sizeof v); }
};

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

    // Game-wide state starts as a fresh run's.
    TouchInputRecognizer::Clear();
    Main::isAdSkip = false;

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
    runtime.beforeScene = [&options] {
        PreferenceStore& prefs = PreferenceStore::Instance();
        prefs.SetInt(PlayerPrefs_Config::SetStateSpeedMode, 1);
        prefs.SetInt(PlayerPrefs_Config::ActiveSpeedMode, options.speedMode ? 1 : 0);
        prefs.SetInt(PlayerPrefs_Config::ActivePowerMode, options.powerMode ? 1 : 0);
        prefs.SetInt(PlayerPrefs_Config::ReviveCount, options.reviveCount);

        // The records the game finds at start-up.
        FN::Initialize();
        UserData::Initialize();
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
    _runtime.reset();
    TouchInputRecognizer::Clear();
    Input::Reset();
    PreferenceStore::Instance().Close();
    if (_ownsDataDir) {
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
}

void GameHarness::WaitForRepliesEachFrame()
{
    Engine::Hooks& hooks = Engine::Instance().hooks();
    hooks.afterFrameTicks = [previous = hooks.afterFrameTicks] {
        if (previous)
            previous();
        HttpClient::Poll(2);
    };
}

void GameHarness::RunFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        _runtime->RunFrame(_frameTime ? _frameTime() : kFrameSeconds);
        ++_frames;
    }
}

bool GameHarness::RunUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        RunFrames(1);
        if (done())
            return true;
    }
    return false;
}

bool GameHarness::RunUntilAiming(int maxFrames)
{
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
const std::vector<Ball*>& GameHarness::Balls() const { return shooter()._ball_List; }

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

std::uint64_t GameHarness::StateHash() const
{
    Fnv hash;
    hash.Bytes(State().data(), State().size());
    hash.Int(Turn());
    hash.Int(Score());
    hash.Int(BallCount());
    hash.Float(Launch().x);
    hash.Float(Launch().y);
    for (const BrickState& b : Bricks()) {
        hash.Int(b.column);
        hash.Int(b.row);
        hash.Int(b.hp);
    }
    for (const PickUpState& p : PickUps()) {
        hash.Int(p.column);
        hash.Int(p.row);
    }
    for (const Ball* ball : Balls()) {
        const Vector3 p = ball->transform().position();
        hash.Int(ball->gameObject().activeSelf());
        hash.Int(ball->_power);
        hash.Float(p.x);
        hash.Float(p.y);
    }
    return hash.value;
}
