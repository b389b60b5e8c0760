#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class AudioDevice;
class Canvas;
class InstanceLock;
class UIDrawList;
class Engine;
class PhysicsWorld;
class RenderBackend;
class SdlWindowBackend;
class UIInputBridge;

// The platform of one run, set up in one place: folders, device, engine, physics, audio, input,
// HTTP polling and the picture, with the engine's hooks in the frame order the game relies on.
// The app, the tests and the benchmarks all run the game through it.
class Runtime {
public:
    enum class Display {
        None, // nothing is drawn; trails and particles still keep time
        Offscreen, // a picture in memory, drawn only when it is asked for
        Window, // the desktop window, with sound
    };

    struct Options {
        Display display = Display::None;
        int screenWidth = 1080;
        int screenHeight = 1920;
        // None: the user's folders.
        std::optional<std::filesystem::path> dataDir;
        // The run's log, font cache, settings file, window placement and the lock that keeps a
        // second game off the same folders live in the data folders; a test's throwaway
        // folders keep none of them.
        bool keepFiles = true;
        std::uint64_t seed = 1;
        std::string language; // empty: from the environment
        std::string platform = "linux";
        // Forces the network's answer; none: measured against the service.
        std::optional<bool> network = true;
        std::string urlOpener; // empty: the system's
        // The game's running time scale, in force until the game first sets its own.
        float timeScale = 1;
        // The window's icon: RGBA rows of a square picture (empty: none).
        int iconSize = 0;
        std::vector<std::uint8_t> iconRgba;
        // Run once the data folders are open and before the scene is built (preset preferences, saves).
        std::function<void()> beforeScene;
        std::function<void(Engine&)> buildScene;
    };

    // The run cannot start: its data folders cannot be made or written, or their lock cannot be
    // made (so a second game on them would go unnoticed).
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws InstanceLock::Held, having touched no file, when another game runs on the folders,
    // and Refused when keepFiles is set and the folders or their lock cannot be used.
    explicit Runtime(const Options& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame of `realDelta` seconds of real time, sound included.
    void RunFrame(float realDelta);
    // The window's own loop until it is closed or the game quits; 1 when there is no window.
    int RunWindow();
    bool QuitRequested() const;
    // A start that was refused, told in a desktop message box that closes by itself after a while
    // (for a start from a menu, where nobody reads the console).
    static void ShowRefusal(const std::string& text);

    Engine& engine() { return *_engine; }
    // Draws the scene into the window or the picture in memory; nothing without a display.
    void Render();
    // The picture as drawn last; false without a display or when it cannot be written.
    bool SavePNG(const std::filesystem::path& file);
    // Frames the window has shown: a frame that looks like the last one shown is not shown again.
    int framesShown() const { return _framesShown; }

private:
    void InstallHooks();
    // The scene into the backend's canvas, not yet shown.
    void Draw();
    void DrawScene(Canvas& canvas, const UIDrawList* ui);
    // Shows the frame unless the window cannot be seen, the game is in the background, or the
    // picture is the one already shown.
    void ShowIfChanged();
    // In the background: sleeps until a window event or network activity, so requests go on.
    void WaitWhileSuspended();
    void SavePlacement();
    bool Capture(int& width, int& height, std::vector<std::uint8_t>& rgba);

    Display _display;
    bool _keepFiles;
    std::unique_ptr<InstanceLock> _lock;
    std::unique_ptr<RenderBackend> _backend;
    SdlWindowBackend* _window = nullptr;
    std::unique_ptr<AudioDevice> _audio;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<UIInputBridge> _uiInput;
    bool _suspended = false;
    std::optional<std::uint64_t> _shownFingerprint;
    int _framesShown = 0;
};
