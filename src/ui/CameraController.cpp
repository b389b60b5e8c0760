/*
 * Drives the main camera from a resting position, a short-lived offset and an orthographic size.
 * SetStageWidth establishes the resting view; LateTick then refits after a size change, steps the
 * shake and grey tasks, and writes position plus offset to the transform. Both tasks advance from
 * LateTick, so neither moves while it is not called.
 */
#include "ui/CameraController.h"

#include "flow/Calculator.h"
#include "flow/CoroutineUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIRoot.h"
#include "ui/CameraLetterBox.h"
#include "ui/ColorConfigs.h"

#include <cmath>

namespace {

constexpr float kCameraDepth = -10;
constexpr float kMainFarClip = 1000;
// The interface camera's size on wide screens: the 1080-wide reference nearly fills the column.
constexpr float kWideUiCameraSize = 1.2f;

Vector3 RandomInsideUnitCircle()
{
    Random& random = Random::Shared();
    const float angle = random.Range(0.0f, 2 * Mathf::PI);
    // The square root spreads points evenly over the disc: a value of 0.25 gives radius 0.5, the
    // circle that holds a quarter of the area.
    const float radius = std::sqrt(random.Value());
    return { std::cos(angle) * radius, std::sin(angle) * radius, 0 };
}

} // namespace

CameraController::CameraController(GameObject& owner)
    : Component(owner)
{
}

void CameraController::Initialize()
{
    _mainCamera->luminosityRatio(1);
    _mainCamera->luminosityShift(0);
    _mainCamera->farClipPlane(kMainFarClip);
    _mainCamera->backgroundColor(ColorConfigs::_Color_Background);
    FitToScreen();
}

// The stage width and the fitted size survive a reset, and the transform takes the restored
// position at the next LateTick.
void CameraController::Reset()
{
    _mainCamera->luminosityAmount(0);
    _thread_Director_GrayScale.Reset();
    _thread_Director_Tilt.Reset();
    _cameraPosition = { 0, 0, kCameraDepth };
}

// A stage 10 wide puts the camera at y = 5 and gives it size 5 times the screen height ratio.
void CameraController::SetStageWidth(float stageWidth)
{
    _stageWidth = stageWidth;
    _cameraPosition = { 0, stageWidth / 2, kCameraDepth };
    // If the screen has no size now, FitToScreen returns early; with the old size forgotten,
    // LateTick fits the new stage once the window is back, even at its former size.
    _fittedWidth = 0;
    _fittedHeight = 0;
    FitToScreen();
    // Placed at once as well, so that a touch in the next frame already meets the new view.
    _mainCamera->transform().localPosition(_cameraPosition + _tiltPosition);
}

void CameraController::FitToScreen()
{
    const int width = Screen::width();
    const int height = Screen::height();
    if (width <= 0 || height <= 0)
        return;
    _fittedWidth = width;
    _fittedHeight = height;
    // The interface is sized before any game: the title shows it too.
    if (_uiCamera)
        _uiCamera->orthographicSize(CameraLetterBox::ColumnFraction(width, height) < 1 ? kWideUiCameraSize : 1);
    if (_stageWidth <= 0)
        return;
    _mainCamera->orthographicSize(_stageWidth / 2 * Calculator::GetScreenHeightRatio());
}

void CameraController::SetGrayScale(float startRatio, float endRatio, float duration, std::function<void()> endCallback)
{
    _thread_Director_GrayScale.Start(Director_GrayScale(startRatio, endRatio, duration), std::move(endCallback));
}

FrameTask CameraController::Director_GrayScale(float startRatio, float endRatio, float duration)
{
    _mainCamera->luminosityAmount(startRatio);
    float ratio = 0;
    FrameTask clock = CoroutineUtil::TimeThread(
        duration, [&ratio](float r) { ratio = r; }, nullptr);
    // The clock's callback writes into `ratio`, a local that lives in this coroutine's frame and
    // so outlasts each suspension.
    while (clock.Step()) {
        co_await NextStep {};
        _mainCamera->luminosityAmount(startRatio + (endRatio - startRatio) * Mathf::Clamp01(ratio));
    }
    _mainCamera->luminosityAmount(endRatio);
}

FrameTask CameraController::Tilt(
    float startAmplitude, float endAmplitude, float duration, std::function<void()> endCallback)
{
    float ratio = 0;
    FrameTask clock = CoroutineUtil::TimeThread(
        duration, [&ratio](float r) { ratio = r; }, nullptr);
    while (clock.Step()) {
        const float amplitude = startAmplitude + (endAmplitude - startAmplitude) * Mathf::Clamp01(ratio);
        _tiltPosition = RandomInsideUnitCircle() * amplitude;
        co_await NextStep {};
    }
    // Cleared before the callback, so that code run there already finds the shake over.
    _tiltPosition = {};
    if (endCallback)
        endCallback();
}

// Lasts for one LateTick, which clears the offset after use; a running shake task overwrites it
// first.
void CameraController::SetTilt(Vector3 tilt) { _tiltPosition = tilt; }

// Copies the palette's current background, so ColorConfigs::SetDarkMode has to run before this.
void CameraController::SetDarkMode() { _mainCamera->backgroundColor(ColorConfigs::_Color_Background); }

void CameraController::LateTick()
{
    // A resized window keeps the stage filling its width.
    if (Screen::width() != _fittedWidth || Screen::height() != _fittedHeight)
        FitToScreen();
    _thread_Director_Tilt.Step();
    // The end of the grey fade may reset this controller.
    _thread_Director_GrayScale.Step();
    _mainCamera->transform().localPosition(_cameraPosition + _tiltPosition);
    _tiltPosition = {};
}
