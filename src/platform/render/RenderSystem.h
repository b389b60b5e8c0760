#pragma once

#include <cstddef>
#include <cstdint>

class Camera;
class Canvas;
class Renderer;

// The platform's renderer registry: every active camera and renderer, and the frame's drawing.
// Per frame the engine calls `Update` (drawn or not, so trails and particles keep time) and,
// when a picture is wanted, `Render`.
class RenderSystem {
public:
    // Advances trails and particles by the frame's game time.
    static void Update();
    static void Update(float deltaTime);
    // Draws the cameras in depth order, each one's renderers far to near. Called between the
    // canvas's BeginFrame and EndFrame, so that other passes (the UI) can draw in the same frame.
    // Takes the canvas size as the screen size. Runs `Update()` first when it was not called
    // since the last render.
    static void Render(Canvas& canvas);

    // The screen size cameras fit to, in pixels (the core's `Screen`).
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);

    static std::size_t activeRendererCount();
    static std::size_t activeCameraCount();

    // Registration by the components themselves.
    static void Add(Renderer& renderer);
    static void Remove(Renderer& renderer);
    static void Add(Camera& camera);
    static void Remove(Camera& camera);
    static std::uint64_t NextCreationOrder();

private:
    static void DrawCamera(Camera& camera, Canvas& canvas);
};
