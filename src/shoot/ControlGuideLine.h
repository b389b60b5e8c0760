#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

class LineRenderer;
class Renderer;
class Transform;

// The aim guide: touch line along the drag, shoot line from the launch point, arrow at the launch
// point and a guide ball where the first ball will first touch something.
class ControlGuideLine : public Component {
public:
    explicit ControlGuideLine(GameObject& owner);

    void Initialize();
    void SetShootInfo(Vector3 touchStartPosition, Vector3 touchCurrentPosition, Vector3 ballPosition, bool isSnaped);
    void SetOff();
    // Scrolls the dashes of both lines (also while hidden); game time.
    void FrameTick() override;

    // Read by the headless runner's dump.
    bool IsShown() const;

    // Scene parts, wired by the scene. Each line mesh spans one unit along local x.
    Transform* _transform_TouchLine = nullptr;
    LineRenderer* _renderer_TouchLine = nullptr;
    Transform* _transform_ShootLine = nullptr;
    LineRenderer* _renderer_ShootLine = nullptr;
    Transform* _transform_Ball = nullptr;
    Renderer* _renderer_Ball = nullptr;
    Transform* _transform_ShootArrow = nullptr;
    Renderer* _renderer_ShootArrow = nullptr;
    Renderer* _renderer_ShootArrowLine = nullptr;

    Vector2 _tiling_1 { 1, 1 };
    Vector2 _textureOffset_1;
    Vector2 _tiling_2 { 1, 1 };
    Vector2 _textureOffset_2;

    static constexpr float kCastDistanceFactor = 3.0f;
    // The dash pattern repeats this often per unit and scrolls this many repeats per second.
    static constexpr float kDashesPerUnit = 2.5f;

private:
    static void Scroll(LineRenderer* renderer, const Transform* line, Vector2& tiling, Vector2& offset);
    void ShowParts(bool touchLine, bool shootLine, bool ball, bool arrow);
};
