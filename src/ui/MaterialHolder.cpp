/*
 * Builds the shared render materials by copying a few source materials with colours from the
 * colour model. Initialize() looks up the holder in the scene, picks its sources or a plain
 * fallback, derives the half-transparent and shadow colours, and then assigns every static
 * material. It reads the colours as they are at that moment, so a colour change must be complete
 * before it is called.
 */
#include "ui/MaterialHolder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "ui/ColorConfigs.h"

MaterialHolder* MaterialHolder::_instance = nullptr;

// Default-constructed until Initialize() runs; a renderer given one of these earlier would hold
// that default material instead of the coloured one.
Material MaterialHolder::_Material_Line;
Material MaterialHolder::_Material_Arrow;
Material MaterialHolder::_Material_ArrowLine;
Material MaterialHolder::_Material_ShootDirectionLine;
Material MaterialHolder::_Material_CollisionGuideBall;
Material MaterialHolder::_Material_TouchGuideLine;
Material MaterialHolder::_Material_PlayerBall_Position;
Material MaterialHolder::_Material_PlayerBall;
Material MaterialHolder::_Material_BallTrail;
Material MaterialHolder::_Material_BallPickUp;
Material MaterialHolder::_Material_PickUpOuter;
Material MaterialHolder::_Material_Brick;
Material MaterialHolder::_Material_BreakEffect;
Material MaterialHolder::_Material_BallShadow_Position;
Material MaterialHolder::_Material_BallShadow;
Material MaterialHolder::_Material_BallPickUp_Shadow;
Material MaterialHolder::_Material_PickUpOuter_Shadow;
Material MaterialHolder::_Material_BrickShadow;
Material MaterialHolder::_Material_BreakEffect_Shadow;
Material MaterialHolder::_Material_BallTrailShadow;

MaterialHolder::MaterialHolder(GameObject& owner)
    : Component(owner)
{
}

MaterialHolder::~MaterialHolder()
{
    // The shared materials are static and outlive the holder; just the pointer is cleared, and not
    // if it already names another holder.
    if (_instance == this)
        _instance = nullptr;
}

void MaterialHolder::Initialize()
{
    // Searched anew on each call, so the sources come from the holder found under the current
    // scene root, not from one remembered earlier.
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<MaterialHolder>();
    if (!_instance)
        Log::Error("MaterialHolder.Initialize() / no material holder in the scene; plain materials are used");
    // Without a holder the sources are plain materials, so that every renderer still draws.
    const Material plain;
    const MaterialHolder* h = _instance;
    // Both branches are const Material objects, so the references bind without a copy, either to
    // the holder's fields or to the local fallback, which lives until the function returns.
    const Material& line = h ? h->_source_Line : plain;
    const Material& ball = h ? h->_source_Ball : plain;
    const Material& ballTrail = h ? h->_source_BallTrail : plain;
    const Material& brick = h ? h->_source_Brick : plain;
    const Material& alphaQuad = h ? h->_source_AlphaQuad : plain;
    const Material& pickUpOuter = h ? h->_source_PickUpOuter : plain;
    const Material& arrow = h ? h->_source_Arrow : plain;
    const Material& touchGuideLine = h ? h->_source_TouchGuideLine : plain;

    using C = ColorConfigs;
    // One colour for the ball's aiming aids: the arrow, its line, the shoot direction and the
    // collision guide.
    const Color ballHalf = C::_Color_Ball.WithAlpha(0.5f);
    // The shadows share chroma and luma and differ by hue alone, so they match in strength; the
    // brick's shadow uses a constant hue of 0.
    const Color ballShadow = C::GetColor_From_HCL(C::_Hue_Ball, C::_Chroma_Shadow, C::_Luma_Shadow);
    const Color pickUpShadow = C::GetColor_From_HCL(C::_Hue_PickUpBall, C::_Chroma_Shadow, C::_Luma_Shadow);
    const Color brickShadow = C::GetColor_From_HCL(0, C::_Chroma_Shadow, C::_Luma_Shadow);

    _Material_Line = line.CopyWithColor(C::_Color_TextBlack);
    _Material_Arrow = arrow.CopyWithColor(ballHalf);
    _Material_ArrowLine = alphaQuad.CopyWithColor(ballHalf);
    _Material_ShootDirectionLine = touchGuideLine.CopyWithColor(ballHalf);
    _Material_CollisionGuideBall = ball.CopyWithColor(ballHalf);
    _Material_TouchGuideLine = touchGuideLine.CopyWithColor(C::_Color_TextOrange.WithAlpha(0.3f));
    // Same source and colour as the next material, but a separate copy, so each can be assigned on
    // its own.
    _Material_PlayerBall_Position = ball.CopyWithColor(C::_Color_Ball);
    _Material_PlayerBall = ball.CopyWithColor(C::_Color_Ball);
    _Material_BallTrail = ballTrail.CopyWithColor(C::_Color_BallTrail);
    _Material_BallPickUp = ball.CopyWithColor(C::_Color_PickUp);
    _Material_PickUpOuter = pickUpOuter.CopyWithColor(C::_Color_PickUp);
    // Bricks start from the minimum colour here; this shared material does not carry the colour
    // range of numbered bricks.
    _Material_Brick = brick.CopyWithColor(C::_Color_Brick_Min);
    _Material_BreakEffect = alphaQuad.CopyWithColor(C::_Color_PickUp);
    _Material_BallShadow_Position = ball.CopyWithColor(ballShadow);
    _Material_BallShadow = ball.CopyWithColor(ballShadow);
    _Material_BallPickUp_Shadow = ball.CopyWithColor(pickUpShadow);
    _Material_PickUpOuter_Shadow = pickUpOuter.CopyWithColor(pickUpShadow);
    _Material_BrickShadow = brick.CopyWithColor(brickShadow);
    _Material_BreakEffect_Shadow = alphaQuad.CopyWithColor(brickShadow);
    _Material_BallTrailShadow = ballTrail.CopyWithColor(ballShadow);
}
