/*
 * Keeps the lists of active renderers and cameras and turns them into a frame. Components add and
 * remove themselves, and the lists hold plain pointers, so a component must be removed before it
 * dies. Update advances each renderer and notes the frame number; Render uses that number to catch
 * up if needed, then sorts the cameras by depth and draws them one after another. For each camera
 * the visible renderers are collected, sorted and drawn into the same canvas.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <vector>

namespace {
// The sort keys are copied out once per camera, so comparisons need not go back to the renderers.
struct DrawItem {
    int sortingOrder;
    float z;
    std::uint64_t creationOrder;
    Renderer* renderer;
};

struct State {
    // Room for the late game's scene, so that objects coming into play do not allocate.
    static constexpr std::size_t kReservedRenderers = 4096;
    State()
    {
        renderers.reserve(kReservedRenderers);
        drawList.reserve(kReservedRenderers);
    }
    std::vector<Renderer*> renderers; // active and enabled, in no particular order
    std::vector<Camera*> cameras; // active and enabled
    std::vector<Camera*> cameraOrder; // reused each frame
    std::vector<DrawItem> drawList; // reused each frame
    std::uint64_t nextCreationOrder = 1;
    // The frame whose time the renderers have taken: a frame drawn twice (a window compares a
    // frame's fingerprint before drawing it) moves trails and particles once.
    long updatedFrame = -1;
};

// Built on first use, so a component created during static initialisation still finds it ready.
State& S()
{
    static State state;
    return state;
}

// Order 0 at z 10 comes before order 0 at z 2, and order 1 at z 50 after both. Creation order
// settles ties because std::sort is not stable and Remove shuffles the list; without it,
// overlapping objects at one depth could swap places between frames.
bool FarToNear(const DrawItem& a, const DrawItem& b)
{
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.z != b.z)
        return a.z > b.z;
    return a.creationOrder < b.creationOrder;
}
} // namespace

std::uint64_t RenderSystem::NextCreationOrder() { return S().nextCreationOrder++; }

void RenderSystem::Add(Renderer& renderer)
{
    // The index doubles as the "already listed" mark, so a second Add does nothing.
    if (renderer._activeIndex >= 0)
        return;
    renderer._activeIndex = static_cast<int>(S().renderers.size());
    S().renderers.push_back(&renderer);
}

void RenderSystem::Remove(Renderer& renderer)
{
    if (renderer._activeIndex < 0)
        return;
    auto& list = S().renderers;
    const auto index = static_cast<std::size_t>(renderer._activeIndex);
    // Fills the gap with the last entry instead of shifting the rest: removing B from A, B, C
    // leaves A, C, with C's index now 1. If the renderer is itself the last, these lines only
    // rewrite its own entry, which is why its index becomes -1 after them.
    list[index] = list.back();
    list[index]->_activeIndex = static_cast<int>(index);
    list.pop_back();
    renderer._activeIndex = -1;
}

void RenderSystem::Add(Camera& camera)
{
    auto& list = S().cameras;
    if (std::find(list.begin(), list.end(), &camera) == list.end())
        list.push_back(&camera);
}

void RenderSystem::Remove(Camera& camera)
{
    auto& list = S().cameras;
    list.erase(std::remove(list.begin(), list.end(), &camera), list.end());
}

std::size_t RenderSystem::activeRendererCount() { return S().renderers.size(); }

std::size_t RenderSystem::activeCameraCount() { return S().cameras.size(); }

int RenderSystem::screenWidth() { return Screen::width(); }

int RenderSystem::screenHeight() { return Screen::height(); }

void RenderSystem::SetScreenSize(int width, int height) { Screen::Set(std::max(width, 1), std::max(height, 1)); }

void RenderSystem::Update() { Update(Time::deltaTime()); }

void RenderSystem::Update(float deltaTime)
{
    // Marked even when the caller passes its own time step, so Render does not advance the same
    // frame again.
    S().updatedFrame = Time::frameCount();
    // Index loop: an Advance never changes activity, but stays safe if one did.
    auto& list = S().renderers;
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->Advance(deltaTime);
}

void RenderSystem::Render(Canvas& canvas)
{
    State& s = S();
    if (s.updatedFrame != Time::frameCount())
        Update();
    // Comes after the update, so trails and particles keep time even when the canvas has no area.
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return;
    // Done before the cameras are asked for rectangles and views, since they fit to the screen
    // size.
    if (canvas.width() != Screen::width() || canvas.height() != Screen::height())
        SetScreenSize(canvas.width(), canvas.height());
    // Sorts a copy that keeps its storage between frames. Lower depth is drawn first, so later
    // cameras paint over it.
    s.cameraOrder.assign(s.cameras.begin(), s.cameras.end());
    std::sort(s.cameraOrder.begin(), s.cameraOrder.end(), [](const Camera* a, const Camera* b) {
        if (a->depth() != b->depth())
            return a->depth() < b->depth();
        return a->creationOrder() < b->creationOrder();
    });
    // Whatever no viewport covers is black, not the last frame's picture.
    const bool firstCoversScreen = !s.cameraOrder.empty()
        && s.cameraOrder.front()->clearFlags() == Camera::ClearFlags::SolidColor
        && s.cameraOrder.front()->pixelRect() == RectInt { 0, 0, canvas.width(), canvas.height() };
    if (!firstCoversScreen)
        canvas.Clear(Color::Black());
    for (Camera* camera : s.cameraOrder)
        DrawCamera(*camera, canvas);
}

void RenderSystem::DrawCamera(Camera& camera, Canvas& canvas)
{
    State& s = S();
    canvas.SetDesaturation(0);
    // An opaque background over the whole canvas paints every pixel the clear would.
    const bool paintsWholeCanvas = camera.clearFlags() == Camera::ClearFlags::SolidColor
        && camera.backgroundColor().a >= 1 && camera.pixelRect() == RectInt { 0, 0, canvas.width(), canvas.height() };
    if (camera.clearScreenFirst() && !paintsWholeCanvas) {
        // The clear needs a view of the whole canvas, because the camera's own viewport may cover
        // only part of it.
        canvas.SetView(CanvasView::Pixels(canvas.width(), canvas.height()));
        canvas.Clear(Color::Black());
    }
    const CanvasView view = camera.View();
    if (view.viewport.empty())
        return;
    canvas.SetView(view);
    // Set before the background fill, so the fill and the renderers are drawn under the same
    // setting.
    canvas.SetDesaturation(camera.luminosityAmount(), camera.luminosityRatio(), camera.luminosityShift());
    if (camera.clearFlags() == Camera::ClearFlags::SolidColor)
        canvas.FillView(camera.backgroundColor());

    const float cameraZ = camera.transform().position().z;
    s.drawList.clear();
    for (Renderer* renderer : s.renderers) {
        if (!camera.Sees(renderer->gameObject().layer()))
            continue;
        const float z = renderer->transform().position().z;
        // Measured along z only, with both limits included. For a camera at z -10 with clip planes
        // 1 and 100, an object at z 0 is 10 away and kept, while one at z -9.5 is dropped.
        const float distance = z - cameraZ;
        if (distance < camera.nearClipPlane() || distance > camera.farClipPlane())
            continue;
        s.drawList.push_back({ renderer->sortingOrder(), z, renderer->creationOrder(), renderer });
    }
    std::sort(s.drawList.begin(), s.drawList.end(), FarToNear);
    for (const DrawItem& item : s.drawList)
        item.renderer->Draw(canvas);
    // Flushed while this camera's view and desaturation are still set; the reset then leaves a
    // neutral canvas for whatever draws next in the frame.
    canvas.Flush();
    canvas.SetDesaturation(0);
}
