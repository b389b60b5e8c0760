#include "ui/CameraLetterBox.h"

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRoot.h"

namespace {
// Width over height of the column the game is shown in on wide screens (9:20).
constexpr float kColumnShape = 0.45f;
// Screens wider than this (width over height) are wide.
constexpr float kWideRatio = 0.75f;
} // namespace

CameraLetterBox::CameraLetterBox(GameObject& owner, Camera& camera)
    : Component(owner)
    , _camera(&camera)
{
    Apply();
}

CameraLetterBox::CameraLetterBox(GameObject& owner, UIRoot& uiCamera)
    : Component(owner)
    , _uiCamera(&uiCamera)
{
    Apply();
}

float CameraLetterBox::ColumnFraction(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0)
        return 1;
    const float widthRatio = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    if (widthRatio <= kWideRatio)
        return 1;
    return kColumnShape / widthRatio;
}

void CameraLetterBox::Apply()
{
    const int width = Screen::width();
    const int height = Screen::height();
    // A window minimised to nothing keeps its last viewport until it has a size again.
    if (width <= 0 || height <= 0)
        return;
    _appliedWidth = width;
    _appliedHeight = height;
    const float fraction = ColumnFraction(width, height);
    const Rect column { (1 - fraction) / 2, 0, fraction, 1 };
    if (_camera) {
        _camera->rect(column);
        _camera->clearScreenFirst(fraction < 1);
    }
    if (_uiCamera)
        _uiCamera->rect(column);
}

void CameraLetterBox::LateTick()
{
    if (Screen::width() != _appliedWidth || Screen::height() != _appliedHeight)
        Apply();
}
