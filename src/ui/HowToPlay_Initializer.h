#pragma once

#include "platform/scene/Component.h"

#include <vector>

class HowToPlay_Ball;
class HowToPlay_BreakEffect;
class HowToPlay_Brick;
class HowToPlay_PickUp;
class HowToPlay_Trail;
class Transform;
class UILabel;
class UISprite;

// The parts of the guide's pictures: coloured and placed once, when the guide is set up.
class HowToPlay_Initializer : public Component {
public:
    explicit HowToPlay_Initializer(GameObject& owner)
        : Component(owner)
    {
    }

    void Initialize();
    void Initialize_Text();
    void Initialize_Image();

    // Wired in the scene.
    UILabel* _label_Guide_1 = nullptr;
    UILabel* _label_Guide_2 = nullptr;
    UILabel* _label_Guide_3 = nullptr;
    UILabel* _label_Guide_4 = nullptr;
    UILabel* _label_Guide_5 = nullptr;
    std::vector<Transform*> _transform_GuideFinger_List;
    UISprite* _texture_SwipeArrow = nullptr;
    std::vector<UISprite*> _texture_GuideArrow_List;
    std::vector<HowToPlay_Ball*> _ball_List;
    std::vector<HowToPlay_Trail*> _trail_List;
    std::vector<HowToPlay_PickUp*> _pickUp_List;
    std::vector<HowToPlay_Brick*> _phase_1_brick_1_List;
    std::vector<HowToPlay_Brick*> _phase_1_brick_2_List;
    std::vector<HowToPlay_BreakEffect*> _breakEffect_List;
    // Index k - 1 holds the bricks numbered k, k = 1 ... 8.
    std::vector<HowToPlay_Brick*> _phase_4_brick_List[8];

    // The swipe of the first picture, in UI units: the fingers trace its second half.
    static constexpr float kSwipeStartX = 0, kSwipeStartY = -614.5f;
    static constexpr float kSwipeEndX = 256, kSwipeEndY = -171;
    // The breaking brick's pieces fly apart from this point.
    static constexpr float kBreakCentreX = 0, kBreakCentreY = -68;
};
