#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>

class Ball;
class BoxCollider2D;
class Renderer;
class Rigidbody2D;
class TextRenderer;
class Transform;
struct BrickData;

// A numbered block. A ball hit lowers its durability by the ball's power; at 0 it breaks.
// Pooled: Initialize() brings a reused brick back to a fresh state for a cell.
class Brick : public Component {
public:
    // (the brick, the impact position in the field frame)
    using DestroyedCallback = std::function<void(Brick&, Vector3)>;

    // What one hit does, before any effect is shown.
    struct HitResult {
        int hp; // durability after the hit
        bool broken; // the hit took it to 0 or below
        bool bounce; // true: the ball reflects; false: it keeps its previous velocity
        int remainingPower; // the ball's power after the hit
    };
    // A brick already at 0 or below changes nothing and lets the ball through unchanged.
    static HitResult ResolveHit(int hp, int power);
    // The block colour for a durability in a turn.
    static Color ModelColorFor(int hp, int turn);

    explicit Brick(GameObject& owner);

    void Initialize(int locationX, int locationY, int hp, DestroyedCallback destroyedCallback);
    // Collider size (x, y); model and shadow scale.
    void SetScale(Vector3 scale);
    // Number and colours for the current durability and turn.
    void Refresh();
    // From a ball's contact during the fixed tick. True: the ball bounces.
    bool DealDamage(int power, Vector3 impactDirection, Vector3 impactPosition, Ball& ball, Vector2 previousVelocity);
    // Starts the hit flash, replacing a running one.
    void Direct_Hitted();
    // Advances the hit flash (game time).
    void FrameStep();

    int _HP() const;
    void _HP(int value);
    int _locationX() const;
    void _locationX(int value);
    int _locationY() const;
    void _locationY(int value);

    // The number's scale relative to its normal one (the pop-in grows it with the block).
    void SetNumberScale(float factor);

    Color ModelColor() const;
    Color ShadowColor() const;
    void SetModelColor(const Color& color);
    bool IsFlashing() const { return _thread_Director.running; }

    // Scene parts, wired by the brick template.
    Transform* _transform = nullptr;
    BoxCollider2D* _collider = nullptr;
    Rigidbody2D* _rigidbody = nullptr;
    Transform* _modelHolder = nullptr;
    Transform* _transform_Model = nullptr;
    Renderer* _renderer_Model = nullptr;
    Transform* _transform_Shadow = nullptr;
    Renderer* _renderer_Shadow = nullptr;
    TextRenderer* _textmesh = nullptr;

    // Owned for the brick's whole pooled life; the saved status refers to the same record.
    std::shared_ptr<BrickData> _data;
    DestroyedCallback _callback_Destroyed;

    static constexpr float kNumberScale = 0.15f;
    // Hit flash timing: switch after 4 nominal frames, 12 in all.
    static constexpr int kFlashSwitchFrames = 4;

private:
    // The hit flash is stepped state rather than a coroutine: it starts inside physics contacts,
    // where nothing may allocate.
    struct HitFlash {
        bool running = false;
        bool started = false;
        float elapsed = 0;
        Color modelStart, modelPick, modelEnd;
        Color shadowStart, shadowPick, shadowEnd;
    };

    void ShowNumber();
    void ApplyFlash(float elapsed);
    void SetShadowColor(const Color& color);

    HitFlash _thread_Director;
    // The brick's own copies of the shared brick materials, so each brick has its colour.
    Material _modelMaterial;
    Material _shadowMaterial;
};
