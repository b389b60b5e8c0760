/*
 * Runs a brick's life in its cell: setup, hits, breaking and the colour flash after a hit.
 * DealDamage asks ResolveHit for the outcome, stores the new durability, and then either starts
 * the flash or hides the brick and calls the destroyed callback. The flash is only recorded during
 * the contact; FrameStep plays it afterwards, frame by frame. Durability and cell live in the
 * shared `_data` record, while the colours live in the brick's own two materials.
 */
#include "field/Brick.h"

#include "ui/SoundController.h"

#include "field/FieldEase.h"
#include "flow/InGameController.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Transform.h"
#include "shoot/Ball.h"
#include "store/GameStatus.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/FontHolder.h"
#include "ui/MaterialHolder.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

namespace {
// Em size in the number's own units: 0.9 world units on a 1.9-high brick.
constexpr float kNumberEmSize = 6.0f;

// The hue follows durability and turn; the caller picks chroma and luma, so block and shadow share
// one hue.
Color BrickColor(int hp, int turn, float chroma, float luma)
{
    return ColorConfigs::GetColor_From_HCL(ColorConfigs::GetBrickHue(hp, turn), chroma, luma);
}

Color ShadowColorFor(int hp, int turn)
{
    return BrickColor(hp, turn, ColorConfigs::_Chroma_Shadow, ColorConfigs::_Luma_Shadow);
}

// A brick keeps its own material for the whole pooled life and takes the shared one's settings
// in place, so that a reused brick allocates nothing.
void AssignOwnMaterial(Renderer& renderer, Material& own, const Material& source)
{
    // Copies the values instead of pointing at the source, so recolouring one brick leaves the
    // shared material and the other bricks as they were.
    own.texture(source.texture());
    own.blend(source.blend());
    own.color(source.color());
    renderer.material(own);
}
} // namespace

// The record is made with the pooled object, not when it first comes into play.
Brick::Brick(GameObject& owner)
    : Component(owner)
    , _data(std::make_shared<BrickData>())
{
}

Color Brick::ModelColorFor(int hp, int turn)
{
    return BrickColor(hp, turn, ColorConfigs::GetBrickChroma(hp, turn), ColorConfigs::GetBrickLuma(hp, turn));
}

// Three outcomes for a living brick. Durability 5 hit with power 2 leaves 3, and the ball bounces.
// Durability 2 with power 2 leaves exactly 0: the brick breaks, yet the ball still bounces and
// keeps power 2. Durability 2 with power 5 gives -3: the brick breaks and the ball flies on with
// the 3 left over.
Brick::HitResult Brick::ResolveHit(int hp, int power)
{
    if (hp <= 0)
        return { hp, false, false, power };
    // A negative power counts as 0, so a hit can never raise the durability.
    power = std::max(power, 0);
    // hp >= 1 and power >= 0, so the difference stays inside the int range.
    const int after = hp - power;
    if (after > 0)
        return { after, false, true, power };
    if (after == 0)
        return { 0, true, true, power };
    return { after, true, false, -after };
}

// Without a record the durability reads as 0, which DealDamage treats as already broken.
int Brick::_HP() const { return _data ? _data->_hp : 0; }
void Brick::_HP(int value)
{
    if (_data)
        _data->_hp = value;
}
int Brick::_locationX() const { return _data ? _data->_locationX : 0; }
void Brick::_locationX(int value)
{
    if (_data)
        _data->_locationX = value;
}
int Brick::_locationY() const { return _data ? _data->_locationY : 0; }
void Brick::_locationY(int value)
{
    if (_data)
        _data->_locationY = value;
}

void Brick::Initialize(int locationX, int locationY, int hp, DestroyedCallback destroyedCallback)
{
    _callback_Destroyed = std::move(destroyedCallback);
    _data->_locationX = locationX;
    _data->_locationY = locationY;
    _data->_hp = hp;

    _transform->localScale({ 1, 1, 1 });
    _transform->localRotationZ(0);
    _transform->localPosition({ 0, 0, 0 });

    // The collider and the shadow stay off after this call, while the block and its number are
    // visible.
    _collider->enabled(false);
    _renderer_Model->enabled(true);
    _renderer_Shadow->enabled(false);
    _textmesh->enabled(true);

    _modelHolder->localScale({ 1, 1, 1 });
    _transform_Model->localScale({ 1, 1, 1 });
    AssignOwnMaterial(*_renderer_Model, _modelMaterial, MaterialHolder::_Material_Brick);
    _transform_Shadow->localScale({ 1, 1, 1 });
    _transform_Shadow->localPosition(Vector3 { 0, 0, 0.1f } + InGameController::_PositionModifier_Shadow());
    AssignOwnMaterial(*_renderer_Shadow, _shadowMaterial, MaterialHolder::_Material_BrickShadow);

    _textmesh->font(FontHolder::GetFont());
    _textmesh->size(kNumberEmSize);
    SetNumberScale(1);

    // Drops a flash left from the brick's former use, which FrameStep would otherwise go on
    // painting over the new colours.
    _thread_Director = {};
    // Comes last because it reads the durability set above and recolours the materials that were
    // just copied.
    Refresh();
}

void Brick::SetScale(Vector3 scale)
{
    _collider->size({ scale.x, scale.y });
    _transform_Model->localScale(scale);
    _transform_Shadow->localScale(scale);
}

void Brick::SetNumberScale(float factor)
{
    // A factor of 0.5 gives a scale of 0.075, half the normal 0.15.
    const float s = kNumberScale * factor;
    _textmesh->transform().localScale({ s, s, s });
}

void Brick::ShowNumber()
{
    // Formatted in place: a hit inside a physics contact must not allocate.
    char digits[16];
    // The longest int, "-2147483648", has 11 characters, so 16 always suffice and the error code
    // needs no check.
    const auto end = std::to_chars(digits, digits + sizeof digits, _HP()).ptr;
    _textmesh->text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// While a flash is running, its next FrameStep writes over the two block colours set here, but not
// over the number.
void Brick::Refresh()
{
    ShowNumber();
    _textmesh->color(UserData::_OnDarkMode() ? ColorConfigs::_Color_Background : ColorConfigs::_Color_TextWhite);
    const int hp = _HP();
    const int turn = InGameController::_CurrentTurn();
    SetModelColor(ModelColorFor(hp, turn));
    SetShadowColor(ShadowColorFor(hp, turn));
}

Color Brick::ModelColor() const { return _modelMaterial.color(); }
Color Brick::ShadowColor() const { return _shadowMaterial.color(); }
void Brick::SetModelColor(const Color& color) { _modelMaterial.color(color); }
void Brick::SetShadowColor(const Color& color) { _shadowMaterial.color(color); }

// The result tells the ball what to do: true reflects it, false lets it go on. Power and velocity
// of the ball are changed only when it breaks through with power to spare.
bool Brick::DealDamage(int power, Vector3 impactDirection, Vector3 impactPosition, Ball& ball, Vector2 previousVelocity)
{
    (void)impactDirection;
    // Broken earlier in this physics step: the ball goes straight on.
    if (_HP() <= 0)
        return false;
    SoundController::Play_Impact_Brick();
    const HitResult hit = ResolveHit(_HP(), power);
    // Stored before the callback, so the callback sees the final value, which is below 0 after an
    // overpowered hit. A further contact in the same step then stops at the check above.
    _HP(hit.hp);
    ShowNumber();
    if (!hit.broken) {
        Direct_Hitted();
        return true;
    }
    _renderer_Model->enabled(false);
    _renderer_Shadow->enabled(false);
    _textmesh->enabled(false);
    // Off at once: a ball passing through must not meet this face again in the next step.
    _collider->enabled(false);
    if (_callback_Destroyed)
        _callback_Destroyed(*this, impactPosition);
    if (hit.bounce)
        return true;
    // With durability 2 and power 5 the ball goes on with power 3. Its velocity from before the
    // contact is put back so that the hit does not deflect it.
    ball._power = hit.remainingPower;
    ball._rigidbody->velocity(previousVelocity);
    return false;
}

void Brick::Direct_Hitted()
{
    const int hp = _HP();
    const int turn = InGameController::_CurrentTurn();
    // What the brick showed before the hit (kept inside the int range).
    const int before = hp < INT_MAX ? hp + 1 : hp;
    using C = ColorConfigs;
    // A third of the way from the earlier value to the new one: from 30 to 60 this gives 40.
    const float pickHue = C::GetBrickHue(before, turn) + (C::GetBrickHue(hp, turn) - C::GetBrickHue(before, turn)) / 3;
    const float pickChroma
        = C::GetBrickChroma(before, turn) + (C::GetBrickChroma(hp, turn) - C::GetBrickChroma(before, turn)) / 3;

    HitFlash& f = _thread_Director;
    // Starts halfway from the colour now on screen, so a hit during a running flash blends in
    // instead of jumping.
    f.modelStart = Color::Lerp(ModelColor(), ModelColorFor(before, turn), 0.5f);
    f.modelPick = C::GetColor_From_HCL(pickHue, pickChroma, C::_Luma_Hit);
    f.modelEnd = ModelColorFor(hp, turn);
    f.shadowStart = ShadowColor();
    f.shadowPick = C::GetColor_From_HCL(pickHue, C::_Chroma_Shadow, C::_Luma_Shadow);
    f.shadowEnd = ShadowColorFor(hp, turn);
    f.elapsed = 0;
    f.started = false;
    f.running = true;
}

void Brick::ApplyFlash(float elapsed)
{
    const HitFlash& f = _thread_Director;
    // The first 4 frames go from start to pick, the other 8 from pick to end. At frame 8 the
    // second part stands at (8 - 4) / (12 - 4) = 0.5 before easing.
    const float p = kFlashSwitchFrames * InGameController::_SecPerFrame();
    const float d = 3 * p;
    if (elapsed < p) {
        const float t = FieldEase::Decelerated(elapsed / p);
        SetModelColor(Color::Lerp(f.modelStart, f.modelPick, t));
        SetShadowColor(Color::Lerp(f.shadowStart, f.shadowPick, t));
    } else {
        const float t = FieldEase::Accelerated((elapsed - p) / (d - p));
        SetModelColor(Color::Lerp(f.modelPick, f.modelEnd, t));
        SetShadowColor(Color::Lerp(f.shadowPick, f.shadowEnd, t));
    }
}

void Brick::FrameStep()
{
    HitFlash& f = _thread_Director;
    if (!f.running)
        return;
    // The first step after a hit adds no time, so the flash is drawn from its very start however
    // long that frame took.
    if (f.started)
        f.elapsed += Time::deltaTime();
    f.started = true;
    const float d = 3 * kFlashSwitchFrames * InGameController::_SecPerFrame();
    // The length is worked out again at each step, so a change in the frame time also affects a
    // running flash.
    if (f.elapsed < d) {
        ApplyFlash(f.elapsed);
        return;
    }
    f.running = false;
    SetModelColor(f.modelEnd);
    SetShadowColor(f.shadowEnd);
    // Reads durability and turn again, so a turn that changed during the flash shows in the final
    // colours.
    Refresh();
}
