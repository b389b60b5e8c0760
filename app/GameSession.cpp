#include "GameSession.h"

#include "StateDump.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputPump.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Canvas.h"
#include "platform/render/FontLocator.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/sdl/OffscreenBackend.h"
#include "platform/render/sdl/SdlWindowBackend.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIInputBridge.h"
#include "platform/ui/UIRenderer.h"
#include "platform/ui/UIRoot.h"
#include "scene/GameScene.h"
#include "scene/GameView.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

void BringUpPlatform(const AppOptions& options)
{
    AppFolders::Initialize(options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
    Log::OpenFile(AppFolders::State() / "game.log");
    FontLocator::UseCache(AppFolders::Cache() / "fonts");
    Settings::Load(AppFolders::Data() / "settings");
    PreferenceStore::Instance().Open(AppFolders::Config() / "prefs");
    Random::SeedShared(options.seed);
    Device::Reset();
    if (!options.language.empty())
        Device::OverrideLanguage(options.language);
    Device::SetPlatform(options.platform);
    options.ApplyOnline();
    Input::Reset();
    if (options.headless)
        Device::SetURLOpener("true"); // a script never starts a real browser
}

} // namespace

GameSession::GameSession(const AppOptions& options)
    : _options(options)
{
    BringUpPlatform(options);
    if (options.headless) {
        _backend = std::make_unique<OffscreenBackend>(options.screenWidth, options.screenHeight);
        _audio = AudioDevice::Open(AudioDevice::Backend::Null);
    } else {
        SdlWindowBackend::Options window;
        window.width = options.screenWidth;
        window.height = options.screenHeight;
        _backend = std::make_unique<SdlWindowBackend>(window);
        _audio = AudioDevice::Open(AudioDevice::Backend::OpenAL);
    }
    Screen::Set(_backend->width(), _backend->height());

    _engine = std::make_unique<Engine>();
    _physics = std::make_unique<PhysicsWorld>();
    _uiInput = std::make_unique<UIInputBridge>();
    _engine->audio(_audio.get());

    Engine::Hooks& hooks = _engine->hooks();
    hooks.beginFrame = [this] {
        if (auto* window = dynamic_cast<SdlWindowBackend*>(_backend.get())) {
            window->PollEvents([window](const SDL_Event& e) {
                SdlInputPump::Handle(
                    e, window->windowWidth(), window->windowHeight(), window->width(), window->height());
            });
            Screen::Set(window->width(), window->height());
        }
        Input::BeginFrame();
        _uiInput->Process();
    };
    hooks.physicsStep = [this] {
        _physics->Step(Time::fixedDeltaTime());
        _physics->DispatchContacts();
    };
    hooks.afterFrameTicks = [] { HttpClient::Poll(); };
    // Trails and particles keep time every frame; the headless picture is only drawn when a
    // screenshot asks for it (a software frame at 1080x1920 costs far more than the game's work).
    hooks.render = [this] {
        RenderSystem::Update();
        if (!_options.headless)
            Render();
    };

    hooks.captureScreen = [this](int& width, int& height, std::vector<std::uint8_t>& rgba) {
        // Drawn again and read before it is shown: a window's presented picture cannot be read
        // back, and headless frames are drawn only when a picture is asked for.
        Draw();
        width = _backend->width();
        height = _backend->height();
        return _backend->ReadPixels(rgba);
    };

    GameScene::Build(*_engine);
}

GameSession::~GameSession()
{
    _engine->DestroyScene();
    _engine.reset();
    _physics.reset();
    Log::CloseFile();
}

void GameSession::Render()
{
    Draw();
    _backend->Present();
}

void GameSession::Draw()
{
    Canvas& canvas = _backend->canvas();
    canvas.BeginFrame();
    RenderSystem::Render(canvas);
    if (UIRoot* ui = UIRoot::Instance())
        UIRenderer::Draw(ui->BuildDrawList(), canvas);
    canvas.EndFrame();
}

void GameSession::RunFrame(float realDelta)
{
    _engine->RunFrame(realDelta);
    _audio->Update(realDelta);
}

bool GameSession::QuitRequested() const { return _engine->QuitRequested() || Device::QuitRequested(); }

int GameSession::RunWindow()
{
    auto* window = dynamic_cast<SdlWindowBackend*>(_backend.get());
    if (!window || !window->valid()) {
        Log::Error("GameSession.RunWindow() / no window could be opened");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto last = Clock::now();
    while (!QuitRequested() && !window->closeRequested()) {
        const auto now = Clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        // A phone in the background stops game time and sound; the window does the same.
        const bool suspended = window->suspended();
        if (suspended != _suspended) {
            _suspended = suspended;
            suspended ? _audio->Pause() : _audio->Resume();
        }
        RunFrame(suspended ? 0.0f : std::min(delta, 0.25f));
        // Vsync paces the loop; where it does not (no vsync, minimised), cap at 60 frames per second.
        const auto spent = Clock::now() - now;
        if (spent + std::chrono::milliseconds(2) < kFrame)
            std::this_thread::sleep_for(kFrame - spent);
    }
    return 0;
}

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

bool GameSession::Screenshot(const std::filesystem::path& file, std::string& error)
{
    if (_options.headless)
        Render();
    if (!_backend->SavePNG(file)) {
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
    _exit(137);
}
