/*
 * Turns a drag into the aim guide shown before a volley. SetShootInfo recomputes the whole picture
 * from its arguments: the raw drag angle turns the touch line, a clamped angle turns the shoot
 * line and arrow, and circle casts along the clamped angle place the guide ball and size the shoot
 * line. Line lengths are kept as the x scale of the line nodes, which FrameTick reads back when it
 * scrolls the dashes. Initialize must run first, since it supplies materials and the fixed layout.
 */
#include "shoot/ControlGuideLine.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "shoot/ShootRules.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/MaterialHolder.h"

#include <cmath>

namespace {

constexpr float kRadius = ShootRules::kBallRadius;

float StageWidth() { return static_cast<float>(InGameController::_CurrentStageWidth()); }

} // namespace

ControlGuideLine::ControlGuideLine(GameObject& owner)
    : Component(owner)
{
}

void ControlGuideLine::Initialize()
{
    _tiling_1 = _tiling_2 = { 1, 1 };
    _textureOffset_1 = _textureOffset_2 = { 0, 0 };

    _renderer_TouchLine->material(MaterialHolder::_Material_TouchGuideLine);
    _renderer_ShootLine->material(MaterialHolder::_Material_ShootDirectionLine);
    _renderer_Ball->material(MaterialHolder::_Material_CollisionGuideBall);
    _renderer_ShootArrow->material(MaterialHolder::_Material_Arrow);
    _renderer_ShootArrowLine->material(MaterialHolder::_Material_ArrowLine);

    // A line starts at its node's origin and lies in front of the field.
    _renderer_TouchLine->transform().localPosition({ 0.5f, 0, -0.55f });
    _renderer_ShootLine->transform().localPosition({ 0.5f, 0, -0.55f });

    _renderer_Ball->transform().localScale({ 2 * kRadius, 2 * kRadius, 2 * kRadius });
    _renderer_Ball->transform().localPosition({ 0, 0, -0.7f });

    // The shaft is a quarter of the stage width and is centred at half its length, so it starts at
    // the launch point. With a width of 8 it is 2 long and centred at x = 1, and the head sits one
    // ball radius beyond its end. The width is read here once.
    const float shaft = StageWidth() / 4;
    _renderer_ShootArrowLine->transform().localScale({ shaft, kRadius, 0 });
    _renderer_ShootArrowLine->transform().localPosition({ shaft / 2, 0, -0.6f });
    _renderer_ShootArrow->transform().localScale({ 2 * kRadius, 2 * kRadius, 2 * kRadius });
    _renderer_ShootArrow->transform().localPosition({ shaft + kRadius, 0, -0.6f });
    // Turns the head's local y axis onto the node's x axis, which is the aim direction.
    _renderer_ShootArrow->transform().localRotationZ(-90);

    SetOff();
}

void ControlGuideLine::ShowParts(bool touchLine, bool shootLine, bool ball, bool arrow)
{
    _transform_TouchLine->gameObject().SetActive(touchLine);
    _transform_ShootLine->gameObject().SetActive(shootLine);
    _transform_Ball->gameObject().SetActive(ball);
    _transform_ShootArrow->gameObject().SetActive(arrow);
}

void ControlGuideLine::SetOff() { ShowParts(false, false, false, false); }

// The arrow is on in every picture SetShootInfo draws and off after SetOff, so its flag answers
// for the whole guide.
bool ControlGuideLine::IsShown() const { return _transform_ShootArrow->gameObject().activeSelf(); }

void ControlGuideLine::SetShootInfo(
    Vector3 touchStartPosition, Vector3 touchCurrentPosition, Vector3 ballPosition, bool isSnaped)
{
    const bool showContact = UserData::_ShowContactPoint();
    const Vector2 drag = (touchCurrentPosition - touchStartPosition).xy();
    const float dragAngle = ShootRules::Angle360(drag);
    const float dragLength = drag.magnitude();
    // The two angles can differ: a drag at 200 degrees keeps the touch line at 200 while the shoot
    // line and arrow stay at 170.
    const float aim = ShootRules::GuideAimAngle(dragAngle);

    bool ballShown = false;
    // Without the contact setting no cast is made, and the shoot line is as long as the drag.
    float shootLength = dragLength;
    if (showContact) {
        const float radians = aim * Mathf::Deg2Rad;
        const Vector2 u { std::cos(radians), std::sin(radians) };
        // The cast starts one radius ahead of the ball along the aim, so a hit distance must have
        // that radius added back to give the ball's centre at contact. With radius 0.2 and a hit
        // at 3, the centre is 3.2 from the launch point.
        const Vector2 origin = ballPosition.xy() + u * kRadius;
        const float maxDistance = kCastDistanceFactor * StageWidth();
        const RaycastHit2D first
            = Physics2D::CircleCast(origin, kRadius, u, maxDistance, LayerMask::GetMask({ "Brick", "Stage" }));
        if (first) {
            const Vector2 at = ballPosition.xy() + u * (first.distance + kRadius);
            // Keeps the node's own z, so moving the guide ball in the plane does not change its
            // depth.
            _transform_Ball->position({ at.x, at.y, _transform_Ball->position().z });
            ballShown = true;
        } else {
            Log::Warning("Control RaycastInfo is NULL");
        }
        // The second cast leaves bricks out, so the line runs on to the wall even when the guide
        // ball rests against a brick before it. Its distance is used without the added radius,
        // which ends the line at the near edge of a ball touching the wall.
        const RaycastHit2D wall
            = Physics2D::CircleCast(origin, kRadius, u, maxDistance, LayerMask::GetMask({ "Stage" }));
        if (wall) {
            shootLength = wall.distance;
        } else {
            Log::Warning("Control Stage RaycastInfo is NULL");
            shootLength = maxDistance;
        }
    }
    // A snapped aim swaps the touch line for the shoot line. With the contact setting on, an
    // unsnapped drag shows both.
    ShowParts(!isSnaped, isSnaped || showContact, ballShown, true);

    _transform_ShootLine->position(ballPosition);
    _transform_ShootLine->rotationZ(aim);
    _transform_ShootLine->localScale({ shootLength, 1, 1 });

    _transform_TouchLine->position(touchStartPosition);
    _transform_TouchLine->rotationZ(dragAngle);
    _transform_TouchLine->localScale({ dragLength, 1, 1 });

    _transform_ShootArrow->position(ballPosition);
    _transform_ShootArrow->rotationZ(aim);
    _transform_ShootArrow->localScale({ 1, 1, 1 });

    const bool powerMode = PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0) == 1;
    const Color color = powerMode ? ColorConfigs::_Color_PowerBallGuideLine : ColorConfigs::_Color_BallGuideLine;
    // The touch line is left out and keeps the colour of its own material.
    for (Renderer* renderer :
        { static_cast<Renderer*>(_renderer_ShootLine), _renderer_Ball, _renderer_ShootArrow, _renderer_ShootArrowLine })
        renderer->materialInstance().color(color);
}

void ControlGuideLine::FrameTick()
{
    Scroll(_renderer_TouchLine, _transform_TouchLine, _tiling_1, _textureOffset_1);
    Scroll(_renderer_ShootLine, _transform_ShootLine, _tiling_2, _textureOffset_2);
}

void ControlGuideLine::Scroll(LineRenderer* renderer, const Transform* line, Vector2& tiling, Vector2& offset)
{
    tiling = { kDashesPerUnit * line->localScale().x, 0 };
    // The remainder keeps the offset between -1 and 0, and dropping a whole repeat is invisible in
    // a repeating pattern. From -0.98, a frame of 0.02 s gives -1.03, stored as -0.03.
    offset.x = std::fmod(offset.x - kDashesPerUnit * Time::deltaTime(), 1.0f);
    // The line's dashes are laid out in world units, so the repeat count follows its length.
    renderer->dashOffset(offset.x);
}
