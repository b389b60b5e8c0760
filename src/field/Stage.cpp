/*
 * Sizes the walls and field lines from one width and plays two effects on pooled pieces that take
 * the lines' place while they break or rebuild. Initialize must come first because it sets
 * _transform, then SetStageWidth, which fills the two piece lists. Direct_BreakLine and
 * Direct_CreateLine hide the lines, prepare the pieces and start a coroutine in _thread_Direct,
 * which FrameStep moves on. A break hands its pieces back at the end, so SetStageWidth has to
 * refill the lists before a rebuild has anything to animate.
 */
#include "field/Stage.h"

#include "field/BrickBreakEffect.h"
#include "field/FieldEase.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"

#include <cmath>

namespace {
// Line thickness and piece length as parts of the stage width.
constexpr float kLineThickness = 0.0125f;
const Color kShadowGrey { 0.8f, 0.8f, 0.8f, 0.8f };

// Polar(270, 5) is (0, -5), straight down, which is why both effects build their angles around
// 270.
Vector2 Polar(float degrees, float length)
{
    const float radians = degrees * Mathf::Deg2Rad;
    return Vector2 { std::cos(radians), std::sin(radians) } * length;
}
} // namespace

Stage::Stage(GameObject& owner)
    : Component(owner)
{
}

void Stage::Initialize()
{
    _isLineBroken = false;
    _transform = &transform();
    if (_renderer_Line_Top)
        _renderer_Line_Top->material(MaterialHolder::_Material_Line);
    if (_renderer_Line_Bottom)
        _renderer_Line_Bottom->material(MaterialHolder::_Material_Line);
    if (_wall_Bottom)
        _wall_Bottom->gameObject().SetActive(false);
    if (_finishLine)
        _finishLine->gameObject().SetActive(false);
    _thread_Direct.Reset();
}

// _isLineBroken stays as it is, so Direct_CreateLine still rebuilds the lines after a Reset.
void Stage::Reset()
{
    // A running shattering would hand its pieces back a second time when it ends; a rebuilding
    // may go on, it works on whatever pieces the lists hold.
    if (_isLineBroken)
        _thread_Direct.Reset();
    ReturnPiecesToPool();
}

void Stage::ReturnPiecesToPool()
{
    ObjectPoolHolder::PutObjectList(_breakEffect_Top_List);
    ObjectPoolHolder::PutObjectList(_breakEffect_Bottom_List);
    _breakEffect_Top_List.clear();
    _breakEffect_Bottom_List.clear();
}

// Centre height of a line relative to the stage. Width 18 gives a thickness of 0.225 and y =
// 9.1125, so the line's inner edge lies at 9, on the field's border.
float Stage::LineHeight(bool top) const
{
    const float y = (_stageWidth * kLineThickness + _stageWidth) / 2;
    return top ? y : -y;
}

// Centre x of a piece, counted from the left edge. At width 18 a piece is 0.45 long, so index 0
// sits at -8.775 and index 39 at 8.775.
float Stage::SlotX(std::size_t index) const
{
    const float length = _stageWidth * kLineThickness * 2;
    return length / 2 - _stageWidth / 2 + length * static_cast<float>(index);
}

// Pieces are appended, so the lists must be empty on entry, or their indexes would no longer match
// SlotX.
void Stage::SetStageWidth(float stageWidth)
{
    _stageWidth = stageWidth;
    const float w = stageWidth;
    _transform->localPosition({ 0, w / 2, 0 });

    const float wall = 2 * w;
    for (Transform* t : { _wall_Left, _wall_Right, _wall_Top })
        if (t)
            t->localScale({ wall, wall, wall });
    // A wall is twice as wide as the field, so its centre lies 1.5 widths out: at width 18 the
    // offset is 27 and a unit-sized shape scaled to 36 has its inner face at 27 - 18 = 9.
    const float wallOffset = (wall + w) / 2;
    if (_wall_Left)
        _wall_Left->localPosition({ -wallOffset, 0, 0 });
    if (_wall_Right)
        _wall_Right->localPosition({ wallOffset, 0, 0 });
    if (_wall_Top)
        _wall_Top->localPosition({ 0, wallOffset, 0 });

    const float thickness = w * kLineThickness;
    for (Renderer* line : { _renderer_Line_Top, _renderer_Line_Bottom })
        if (line)
            line->transform().localScale({ w, thickness, 0 });
    if (_renderer_Line_Top)
        _renderer_Line_Top->transform().localPosition({ 0, LineHeight(true), 0 });
    if (_renderer_Line_Bottom)
        _renderer_Line_Bottom->transform().localPosition({ 0, LineHeight(false), 0 });

    // One piece more than fit in the width: the last one reaches half a piece past the edge.
    // The small allowance keeps 18 / 0.45 from rounding down to 39.
    const float length = thickness * 2;
    // At width 18 this is floor(40.0001) + 1 = 41 pieces per line.
    const auto count = static_cast<std::size_t>(std::floor(w / length + 1e-4f)) + 1;
    const Vector3 pieceSize { length, thickness, thickness };
    for (std::size_t i = 0; i < count; ++i) {
        for (bool top : { false, true }) {
            BrickBreakEffect* piece = ObjectPoolHolder::GetObject<BrickBreakEffect>(*_transform);
            if (!piece)
                continue;
            piece->Initialize();
            piece->SetScale(pieceSize);
            piece->_transform->localPosition({ SlotX(i), LineHeight(top), 0 });
            (top ? _breakEffect_Top_List : _breakEffect_Bottom_List).push_back(piece);
        }
    }
}

void Stage::ShowLines(bool shown)
{
    if (_renderer_Line_Top)
        _renderer_Line_Top->enabled(shown);
    if (_renderer_Line_Bottom)
        _renderer_Line_Bottom->enabled(shown);
}

void Stage::ActivatePieces(const Material& modelMat, const Material& shadowMat,
    const std::function<void(BrickBreakEffect&, float r1, float r2)>& place)
{
    // Top and bottom pieces alternate, each drawing its two random numbers in that order, so a
    // seed gives the same shatter and rebuild.
    const std::size_t count = std::min(_breakEffect_Top_List.size(), _breakEffect_Bottom_List.size());
    for (std::size_t i = 0; i < count; ++i) {
        for (BrickBreakEffect* piece : { _breakEffect_Top_List[i], _breakEffect_Bottom_List[i] }) {
            piece->SetMaterial(modelMat, shadowMat);
            piece->gameObject().SetActive(true);
            const float r2 = Random::Shared().Range(-1.0f, 1.0f);
            const float r1 = Random::Shared().Range(-1.0f, 1.0f);
            place(*piece, r1, r2);
        }
    }
}

void Stage::Direct_BreakLine()
{
    // Lets a later Direct_CreateLine run and tells Reset to stop this effect.
    _isLineBroken = true;
    ShowLines(false);
    const Material lineMaterial = _renderer_Line_Top ? _renderer_Line_Top->material() : MaterialHolder::_Material_Line;
    // The thread fades these copies, so the line material keeps its own colour for when the lines
    // show again.
    Material modelMat = lineMaterial.Copy();
    Material shadowMat = lineMaterial.CopyWithColor(kShadowGrey);

    const float halfWidth = _stageWidth / 2;
    ActivatePieces(modelMat, shadowMat, [halfWidth](BrickBreakEffect& piece, float r1, float r2) {
        const float x = piece._transform->localPosition().x;
        // Fans the pieces out downwards: with half width 9, x = 0 flies at 270 degrees and x =
        // -8.775 at 211.5, give or take 15, with a force of 54 to 66.
        const Vector2 force = Polar(270 + x * 60 / halfWidth + 15 * r1, 60 + 6 * r2);
        piece.AddForce(force, piece._transform->position().xy());
    });
    _thread_Direct.Start(Thread_BreakLine(modelMat, shadowMat));
}

FrameTask Stage::Thread_BreakLine(Material modelMat, Material shadowMat)
{
    // Read before the loop changes modelMat, since each fade step must start from the full colour.
    const Color lineColor = modelMat.color();
    for (float elapsed = 0; elapsed < kEffectSeconds; elapsed += Time::deltaTime()) {
        const float s = 1 - 0.5f * FieldEase::Accelerated(elapsed / kEffectSeconds);
        for (auto* list : { &_breakEffect_Top_List, &_breakEffect_Bottom_List })
            for (BrickBreakEffect* piece : *list)
                piece->_transform->localScale({ s, s, s });
        if (elapsed >= kBreakFadeStart) {
            // Stretches the last 0.75 seconds over 0 to 1: at 1.125 seconds the curve is read at
            // 0.5.
            const float t = FieldEase::Accelerated((elapsed - kBreakFadeStart) / (kEffectSeconds - kBreakFadeStart));
            modelMat.color(Color::Lerp(lineColor, lineColor.WithAlpha(0), t));
            shadowMat.color(Color::Lerp(kShadowGrey, kShadowGrey.WithAlpha(0), t));
        }
        co_await NextStep {};
    }
    // Reached only when the effect runs to its end; if Reset stops it earlier, Reset hands the
    // pieces back itself.
    ReturnPiecesToPool();
}

void Stage::Direct_CreateLine()
{
    if (!_isLineBroken)
        return;
    _isLineBroken = false;
    ShowLines(false);
    const Material lineMaterial = _renderer_Line_Top ? _renderer_Line_Top->material() : MaterialHolder::_Material_Line;
    Material modelMat = lineMaterial.CopyWithColor(lineMaterial.color().WithAlpha(0));
    Material shadowMat = lineMaterial.CopyWithColor(kShadowGrey.WithAlpha(0));

    const float halfWidth = _stageWidth / 2;
    ActivatePieces(modelMat, shadowMat, [halfWidth](BrickBreakEffect& piece, float r1, float r2) {
        const Vector3 slot = piece._transform->localPosition();
        // Starts a piece 4.5 to 5.5 away from its slot, fanned half as wide as in the break: slot
        // x = -8.775 at width 18 gives 240.75 degrees, give or take 15.
        const Vector2 away = Polar(270 + slot.x * 30 / halfWidth + 15 * r1, 5 + 0.5f * r2);
        piece._transform->localPosition(slot + Vector3(away));
    });
    _thread_Direct.Start(Thread_CreateLine(modelMat, shadowMat));
}

FrameTask Stage::Thread_CreateLine(Material modelMat, Material shadowMat)
{
    // modelMat arrives with alpha 0, so the opaque line colour has to be restored here as the
    // target.
    const Color lineColor = modelMat.color().WithAlpha(1);
    const Color shadowOpaque = kShadowGrey.WithAlpha(1);
    // Filled with the top list first, then the bottom one; place counts k in the same order.
    std::vector<Vector3> starts;
    for (auto* list : { &_breakEffect_Top_List, &_breakEffect_Bottom_List })
        for (BrickBreakEffect* piece : *list)
            starts.push_back(piece->_transform->localPosition());

    const auto place = [this, &starts](float scale, float along) {
        std::size_t k = 0;
        for (bool top : { true, false }) {
            auto& list = top ? _breakEffect_Top_List : _breakEffect_Bottom_List;
            for (std::size_t i = 0; i < list.size(); ++i, ++k) {
                const Vector3 slot { SlotX(i), LineHeight(top), 0 };
                // Reset and SetStageWidth may exchange the pieces while the rebuild runs; one
                // without a stored start rests in its slot.
                const Vector3 start = k < starts.size() ? starts[k] : slot;
                list[i]->_transform->localScale({ scale, scale, scale });
                list[i]->_transform->localPosition(Vector3::Lerp(start, slot, along));
            }
        }
    };
    for (float elapsed = 0; elapsed < kEffectSeconds; elapsed += Time::deltaTime()) {
        const float t = elapsed / kEffectSeconds;
        const float along = FieldEase::Decelerated(t);
        // Size and position follow different curves: at half time the built-in shapes give a scale
        // of 0.625 with three quarters of the way done.
        place(0.5f + 0.5f * FieldEase::Accelerated(t), along);
        modelMat.color(Color::Lerp(lineColor.WithAlpha(0), lineColor, along));
        shadowMat.color(Color::Lerp(kShadowGrey.WithAlpha(0), shadowOpaque, along));
        co_await NextStep {};
    }
    // The loop ends before drawing t = 1, so this puts the pieces exactly in their slots at full
    // size. They stay listed, ready for the next break.
    place(1, 1);
    for (auto* list : { &_breakEffect_Top_List, &_breakEffect_Bottom_List })
        for (BrickBreakEffect* piece : *list)
            piece->gameObject().SetActive(false);
    ShowLines(true);
}

void Stage::FrameStep() { _thread_Direct.Step(); }
