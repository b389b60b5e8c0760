#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/TaskSlot.h"

#include <functional>

class Camera;
class UIRoot;

// Sizes and places the playfield camera, shakes it and fades the picture to grey. The grey
// fade is the main camera's own luminosity amount, which desaturates everything it draws.
class CameraController : public Component {
public:
    explicit CameraController(GameObject& owner);

    void Initialize();
    void Reset();
    void SetStageWidth(float stageWidth);
    void SetGrayScale(float startRatio, float endRatio, float duration, std::function<void()> endCallback);
    // The shake task; the caller puts it into `_thread_Director_Tilt`.
    FrameTask Tilt(float startAmplitude, float endAmplitude, float duration, std::function<void()> endCallback);
    void SetTilt(Vector3 tilt);
    void SetDarkMode();
    // Advances shake and grey fade, then places the camera.
    void LateTick() override;

    // Wired by the scene builder.
    Camera* _mainCamera = nullptr;
    UIRoot* _uiCamera = nullptr;

    Vector3 _cameraPosition { 0, 0, -10 };
    Vector3 _tiltPosition;
    TaskSlot _thread_Director_GrayScale;
    TaskSlot _thread_Director_Tilt;

private:
    FrameTask Director_GrayScale(float startRatio, float endRatio, float duration);
    // Sizes the cameras for `_stageWidth` and the current screen; waits while the screen has no size.
    void FitToScreen();

    float _stageWidth = 0;
    int _fittedWidth = 0;
    int _fittedHeight = 0;
};
