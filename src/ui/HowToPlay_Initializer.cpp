/*
 * Fills in the guide's texts, then colours and arranges its picture parts. The scene supplies the
 * parts in lists, and each part's own Initialize() does its painting, with brick numbers and
 * colours chosen here. Null entries in the part lists are skipped. Finger positions are computed
 * afresh, but the breaking pieces move from where they stand, so a second run would spread them
 * further.
 */
#include "ui/HowToPlay_Initializer.h"

#include "platform/scene/Transform.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "ui/ColorConfigs.h"
#include "ui/HowToPlay_Ball.h"
#include "ui/HowToPlay_BreakEffect.h"
#include "ui/HowToPlay_Brick.h"
#include "ui/HowToPlay_PickUp.h"
#include "ui/HowToPlay_Trail.h"
#include "ui/UIUtil.h"

#include <cmath>

void HowToPlay_Initializer::Initialize()
{
    Initialize_Text();
    Initialize_Image();
}

void HowToPlay_Initializer::Initialize_Text()
{
    // Labels and texts are paired by index, so both arrays must keep the same order and length.
    UILabel* labels[] = { _label_Guide_1, _label_Guide_2, _label_Guide_3, _label_Guide_4, _label_Guide_5 };
    const std::string* texts[] = { &TextConfigs::_HowToPlay_1(), &TextConfigs::_HowToPlay_2(),
        &TextConfigs::_HowToPlay_3(), &TextConfigs::_HowToPlay_4(), &TextConfigs::_HowToPlay_5() };
    for (int i = 0; i < 5; ++i) {
        UIUtil::Paint(labels[i], ColorConfigs::_Color_TextOrange);
        UIUtil::SetText(labels[i], *texts[i]);
    }
}

void HowToPlay_Initializer::Initialize_Image()
{
    // The fingers trace the second half of the swipe.
    const std::size_t fingers = _transform_GuideFinger_List.size();
    // One finger would make the divisor below zero, so fewer than two stay where the scene put
    // them.
    if (fingers >= 2) {
        const Vector3 p0 { kSwipeStartX, kSwipeStartY, 0 };
        const Vector3 p1 { kSwipeEndX, kSwipeEndY, 0 };
        for (std::size_t i = 0; i < fingers; ++i) {
            // Runs from 0.5 to 1 inclusive: three fingers get 0.5, 0.75 and 1, which puts them at
            // x 128, 192 and 256.
            const float t = 0.5f + 0.5f * static_cast<float>(i) / static_cast<float>(fingers - 1);
            if (Transform* finger = _transform_GuideFinger_List[i])
                finger->localPosition(p0 + (p1 - p0) * t);
        }
    }

    UIUtil::Paint(_texture_SwipeArrow, ColorConfigs::_Color_Ball.WithAlpha(0.5f));
    for (UISprite* arrow : _texture_GuideArrow_List)
        UIUtil::Paint(arrow, ColorConfigs::_Color_TextGray);

    for (HowToPlay_Ball* ball : _ball_List)
        if (ball)
            ball->Initialize();
    for (HowToPlay_Trail* trail : _trail_List)
        if (trail)
            trail->Initialize();
    for (HowToPlay_PickUp* pickUp : _pickUp_List)
        if (pickUp)
            pickUp->Initialize();

    for (HowToPlay_Brick* brick : _phase_1_brick_1_List)
        if (brick)
            brick->Initialize(ColorConfigs::_Color_Brick_Min, 1);
    for (HowToPlay_Brick* brick : _phase_1_brick_2_List)
        if (brick)
            brick->Initialize(ColorConfigs::_Color_Brick_Max, 2);

    // The pieces fly apart from the brick's centre, twice as far along y as along x.
    const Vector3 centre { kBreakCentreX, kBreakCentreY, 0 };
    for (HowToPlay_BreakEffect* piece : _breakEffect_List) {
        if (!piece)
            continue;
        piece->Initialize(ColorConfigs::_Color_Brick_Min);
        Transform& t = piece->transform();
        const Vector3 v = t.localPosition() - centre;
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        // A piece exactly on the centre has no direction to fly in, and dividing by its length
        // would fail; it is painted but not moved.
        if (length <= 0)
            continue;
        // Doubling y affects the distance, not the direction: an offset of (10, 0) moves 2 units
        // outward, (0, 10) moves 4.
        const float distance = 0.2f * std::sqrt(v.x * v.x + (2 * v.y) * (2 * v.y));
        t.localPosition(t.localPosition() + Vector3 { v.x / length, v.y / length, 0 } * distance);
    }

    for (int k = 1; k <= 8; ++k) {
        // Dividing by 7 makes brick 1 exactly the minimum colour and brick 8 exactly the maximum;
        // brick 4 lies 3/7 of the way.
        const Color color = Color::Lerp(
            ColorConfigs::_Color_Brick_Min, ColorConfigs::_Color_Brick_Max, static_cast<float>(k - 1) / 7.0f);
        for (HowToPlay_Brick* brick : _phase_4_brick_List[k - 1])
            if (brick)
                brick->Initialize(color, k);
    }
}
