#pragma once

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/TaskSlot.h"

#include <functional>
#include <vector>

class BrickBreakEffect;
class Renderer;
class Transform;

// The playing field's walls and its two field lines, with the lines' shatter (game over) and
// rebuild (next game) effects. Field frame: the stage's origin is the field centre (0, 9).
class Stage : public Component {
public:
    explicit Stage(GameObject& owner);

    void Initialize();
    // Returns every line piece to the pool.
    void Reset();
    // Places walls and lines for the width and builds the inactive line pieces.
    void SetStageWidth(float stageWidth);
    // Rebuilds broken lines; does nothing while they are whole.
    void Direct_CreateLine();
    // Shatters both lines.
    void Direct_BreakLine();
    // Advances the running line effect (game time).
    void FrameStep();

    bool IsEffectRunning() const { return _thread_Direct.Running(); }

    // Scene parts, wired by the stage builder.
    Transform* _transform = nullptr;
    Transform* _wall_Left = nullptr;
    Transform* _wall_Right = nullptr;
    Transform* _wall_Top = nullptr;
    Transform* _wall_Bottom = nullptr;
    Transform* _finishLine = nullptr;
    Renderer* _renderer_Line_Top = nullptr;
    Renderer* _renderer_Line_Bottom = nullptr;

    float _stageWidth = 0;
    // Owned by the stage while listed; same length, same x at the same index.
    std::vector<BrickBreakEffect*> _breakEffect_Top_List;
    std::vector<BrickBreakEffect*> _breakEffect_Bottom_List;
    TaskSlot _thread_Direct;
    bool _isLineBroken = false;

    static constexpr float kEffectSeconds = 1.5f;
    static constexpr float kBreakFadeStart = 0.75f;

private:
    FrameTask Thread_CreateLine(Material modelMat, Material shadowMat);
    FrameTask Thread_BreakLine(Material modelMat, Material shadowMat);
    void ReturnPiecesToPool();
    // Activates every line piece with these materials and hands each to `place`.
    void ActivatePieces(const Material& modelMat, const Material& shadowMat,
        const std::function<void(BrickBreakEffect&, float r1, float r2)>& place);
    float LineHeight(bool top) const;
    float SlotX(std::size_t index) const;
    void ShowLines(bool shown);
};
