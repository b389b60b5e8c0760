#pragma once

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

// The shared, coloured render materials, built from a few source materials. Every Initialize()
// makes new material objects; renderers keep the ones they were given until their owners
// assign the new ones (after a dark-mode change).
class MaterialHolder : public Component {
public:
    explicit MaterialHolder(GameObject& owner);
    ~MaterialHolder() override;

    // (Re)builds all shared materials from the current colours.
    static void Initialize();

    static MaterialHolder* _instance;

    // Source materials, scene settings.
    Material _source_Line;
    Material _source_Ball;
    Material _source_BallTrail;
    Material _source_Brick;
    Material _source_AlphaQuad;
    Material _source_PickUpOuter;
    Material _source_Arrow;
    Material _source_TouchGuideLine;

    static Material _Material_Line;
    static Material _Material_Arrow;
    static Material _Material_ArrowLine;
    static Material _Material_ShootDirectionLine;
    static Material _Material_CollisionGuideBall;
    static Material _Material_TouchGuideLine;
    static Material _Material_PlayerBall_Position;
    static Material _Material_PlayerBall;
    static Material _Material_BallTrail;
    static Material _Material_BallPickUp;
    static Material _Material_PickUpOuter;
    static Material _Material_Brick;
    static Material _Material_BreakEffect;
    static Material _Material_BallShadow_Position;
    static Material _Material_BallShadow;
    static Material _Material_BallPickUp_Shadow;
    static Material _Material_PickUpOuter_Shadow;
    static Material _Material_BrickShadow;
    static Material _Material_BreakEffect_Shadow;
    static Material _Material_BallTrailShadow;
};
