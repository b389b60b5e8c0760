#include "platform/engine/Runtime.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InstanceLock.h"
#include "platform/engine/WindowPlacementFile.h"
#include "platform/input/Input.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Canvas.h"
#include "platform/render/FontLocator.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/sdl/OffscreenBackend.h"
#include "platform/render/sdl/SdlWindowBackend.h"
#include "platform/share/PicturesFolder.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/UIInputBridge.h"
#include "platform/ui/UIRenderer.h"
#include "platform/ui/UIRoot.h"
#include "platform/webview/ProcessWebView.h"
#include "platform/webview/WebViewFactory.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

std::filesystem::path PlacementFile() { return AppFolders::Config() / "window"; }

void TakeLock(InstanceLock& lock)
{
    std::string reason;
    switch (lock.Acquire(AppFolders::Data(), reason)) {
    case InstanceLock::Outcome::Taken:
        return;
    case InstanceLock::Outcome::Held:
        throw InstanceLock::Held("another Tumbleshot is already running on " + AppFolders::Data().string());
    case InstanceLock::Outcome::Unusable:
        break;
    }
    throw Runtime::Refused(reason + "; a second game on this folder would not be noticed");
}

void BringUpPlatform(const Runtime::Options& options, InstanceLock& lock)
{
    const bool foldersUsable = AppFolders::Initialize(options.dataDir);
    PicturesFolder::Initialize(options.dataDir);
    if (options.keepFiles) {
        // A game that could save nothing would look like it plays and lose every turn.
        if (!foldersUsable)
            throw Runtime::Refused("the data folders under "
                + (options.dataDir ? options.dataDir->string() : AppFolders::Data().parent_path().string())
                + " cannot be made or written");
        TakeLock(lock);
        Log::OpenFile(AppFolders::State() / "game.log");
        FontLocator::UseCache(AppFolders::Cache() / "fonts");
        Settings::Load(AppFolders::Data() / "settings");
    }
    // Saves leave the frame's thread; headless frames end with theirs on disk, as tests expect.
    SaveWriter::Instance().SetMode(
        options.display == Runtime::Display::Window ? SaveWriter::Mode::Background : SaveWriter::Mode::EachFrame);
    PreferenceStore::Instance().Open(AppFolders::Config() / "prefs");
    Random::SeedShared(options.seed);
    Device::Reset();
    if (!options.language.empty())
        Device::OverrideLanguage(options.language);
    Device::SetPlatform(options.platform);
    Network::Reset();
    if (options.network)
        Network::SetReachable(*options.network);
    Input::Reset();
    if (!options.urlOpener.empty())
        Device::SetURLOpener(options.urlOpener);
}

// Views in their own helper process, over the game window and following it. While one is open the
// game does not count as in the background (the page has the keyboard); when the last one goes,
// the game window takes the keyboard back, as a window manager may not hand it over.
void UseHelperViews(SdlWindowBackend& window)
{
    auto open = std::make_shared<int>(0);
    WebViewFactory::Use([&window, open](const std::string& name) -> std::unique_ptr<WebView> {
        ProcessWebView::Options options;
        options.title = name;
        ++*open;
        Device::OwnWindowFocused(true);
        options.gone = [&window, open] {
            if (--*open > 0)
                return;
            Device::OwnWindowFocused(false);
            window.TakeFocus();
        };
        auto parent = [&window] {
            const SdlWindowBackend::NativeWindow native = window.nativeWindow();
            return WebViewParent { native.x11Window, native.x, native.y, window.windowWidth(), window.windowHeight(),
                window.width(), window.height() };
        };
        return std::make_unique<ProcessWebView>(parent, WebViewMargins {}, options);
    });
}

} // namespace

Runtime::Runtime(const Options& options)
    : _display(options.display)
    , _keepFiles(options.keepFiles)
    , _lock(std::make_unique<InstanceLock>())
{
    BringUpPlatform(options, *_lock);
    if (options.beforeScene)
        options.beforeScene();
    if (_display == Display::Window) {
        SdlWindowBackend::Options window;
        window.width = options.screenWidth;
        window.height = options.screenHeight;
        if (options.keepFiles)
            window.placement = WindowPlacementFile::Load(PlacementFile());
        window.iconSize = options.iconSize;
        window.iconRgba = options.iconRgba;
        auto backend = std::make_unique<SdlWindowBackend>(window);
        _window = backend.get();
        Device::OnScreenAwakeChanged([this](bool awake) { _window->KeepScreenAwake(awake); });
        _backend = std::move(backend);
        _audio = AudioDevice::Open(AudioDevice::Backend::OpenAL);
        UseHelperViews(*_window);
    } else {
        WebViewFactory::Use({});
        if (_display == Display::Offscreen)
            _backend = std::make_unique<OffscreenBackend>(options.screenWidth, options.screenHeight);
        _audio = AudioDevice::Open(AudioDevice::Backend::Null);
    }
    if (_backend)
        Screen::Set(_backend->width(), _backend->height());
    else
        Screen::Set(options.screenWidth, options.screenHeight);

    _engine = std::make_unique<Engine>(options.timeScale);
    _physics = std::make_unique<PhysicsWorld>();
    _uiInput = std::make_unique<UIInputBridge>();
    _engine->audio(_audio.get());
    InstallHooks();
    if (options.buildScene)
        options.buildScene(*_engine);
    SaveWriter::Instance().EndFrame();
}

Runtime::~Runtime()
{
    if (_window)
        Device::OnScreenAwakeChanged({});
    _engine->DestroyScene();
    WebViewFactory::Use({});
    _engine.reset();
    _physics.reset();
    // Every way out but a kill comes here: what is queued reaches the disk first.
    SaveWriter::Instance().SetMode(SaveWriter::Mode::Immediate);
    Log::CloseFile();
}

void Runtime::InstallHooks()
{
    Engine::Hooks& hooks = _engine->hooks();
    hooks.beginFrame = [this] {
        if (_window)
            _window->PumpEvents();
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
        if (_window)
            ShowIfChanged();
    };
    if (_backend)
        hooks.captureScreen
            = [this](int& width, int& height, std::vector<std::uint8_t>& rgba) { return Capture(width, height, rgba); };
}

bool Runtime::Capture(int& width, int& height, std::vector<std::uint8_t>& rgba)
{
    // Drawn again and read before it is shown: a window's presented picture cannot be read
    // back, and headless frames are drawn only when a picture is asked for.
    Draw();
    width = _backend->width();
    height = _backend->height();
    return _backend->ReadPixels(rgba);
}

void Runtime::Render()
{
    if (!_backend)
        return;
    Draw();
    _backend->Present();
}

void Runtime::Draw()
{
    UIRoot* ui = UIRoot::Instance();
    DrawScene(_backend->canvas(), ui ? &ui->BuildDrawList() : nullptr);
}

void Runtime::DrawScene(Canvas& canvas, const UIDrawList* ui)
{
    canvas.BeginFrame();
    RenderSystem::Render(canvas);
    if (ui)
        UIRenderer::Draw(*ui, canvas);
    canvas.EndFrame();
}

void Runtime::ShowIfChanged()
{
    if (_window->minimized())
        return;
    const bool asked = _window->TakeRedrawRequest();
    // In the background the game stands still; only a picture the system lost is drawn again.
    if (_suspended && !asked)
        return;
    UIRoot* root = UIRoot::Instance();
    const UIDrawList* ui = root ? &root->BuildDrawList() : nullptr;
    Canvas& canvas = _backend->canvas();
    canvas.SetFingerprintOnly(true);
    DrawScene(canvas, ui);
    canvas.SetFingerprintOnly(false);
    const std::uint64_t fingerprint = canvas.fingerprint();
    if (!asked && _shownFingerprint == fingerprint)
        return;
    DrawScene(canvas, ui);
    _backend->Present();
    _shownFingerprint = fingerprint;
    ++_framesShown;
}

bool Runtime::SavePNG(const std::filesystem::path& file) { return _backend && _backend->SavePNG(file); }

void Runtime::RunFrame(float realDelta)
{
    _engine->RunFrame(realDelta);
    _audio->Update(realDelta);
    SaveWriter::Instance().EndFrame();
}

void Runtime::ShowRefusal(const std::string& text)
{
    constexpr int kShownSeconds = 10;
    SdlWindowBackend::ShowMessage("Tumbleshot", text, kShownSeconds);
}

bool Runtime::QuitRequested() const { return _engine->QuitRequested() || Device::QuitRequested(); }

int Runtime::RunWindow()
{
    if (!_window || !_window->valid()) {
        Log::Error("Runtime.RunWindow() / no window could be opened");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto last = Clock::now();
    while (!QuitRequested() && !_window->closeRequested()) {
        const auto now = Clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        // A phone in the background stops game time and sound; the window does the same.
        const bool suspended = _window->suspended() && !Device::OwnWindowFocused();
        if (suspended != _suspended) {
            _suspended = suspended;
            suspended ? _audio->Pause() : _audio->Resume();
            Log::Info(suspended ? "Runtime.RunWindow() / in the background: game time and sound stop"
                                : "Runtime.RunWindow() / in front again");
        }
        RunFrame(suspended ? 0.0f : std::min(delta, 0.25f));
        if (suspended) {
            WaitWhileSuspended();
            last = Clock::now();
            continue;
        }
        // The loop keeps to 60 frames per second: the window is drawn in software, without vsync.
        const auto spent = Clock::now() - now;
        if (spent + std::chrono::milliseconds(2) < kFrame)
            std::this_thread::sleep_for(kFrame - spent);
    }
    SavePlacement();
    return 0;
}

void Runtime::WaitWhileSuspended()
{
    // Window events are noticed at least this often while a request runs (milliseconds).
    constexpr int kNetworkSlice = 50;
    // Nothing moves in the background without an event; the bound only keeps the loop honest.
    constexpr int kLongestSleep = 500;
    if (HttpClient::HasActiveRequests()) {
        if (!_window->WaitForEvent(0))
            HttpClient::Poll(kNetworkSlice);
        return;
    }
    _window->WaitForEvent(kLongestSleep);
}

void Runtime::SavePlacement()
{
    if (_keepFiles && _window && _window->valid())
        WindowPlacementFile::Save(PlacementFile(), _window->placement());
}
