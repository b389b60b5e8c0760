#include "flow/GameState_Aiming.h"

#include <gtest/gtest.h>

namespace {

// The launcher at the start of a game.
constexpr Vector3 kBall { 0, 0.36f, 0 };

struct ShotCase {
    const char* what;
    Vector3 start;
    Vector3 end;
    float angle; // -1: no shot
};

const ShotCase kShots[] = {
    { "snapped straight up aims from the ball", { 0.5f, 0.5f }, { 0, 3.36f }, 90 },
    { "away from the launcher aims from the finger", { 4, 6 }, { 5, 7 }, 45 },
    { "straight down shoots flat to the left", { 2, 8 }, { 2, 5 }, 180 },
    { "just right of straight down shoots flat to the right", { 2, 8 }, { 2.0523f, 5.0005f }, 0 },
    { "down-left shoots flat to the left", { 2, 8 }, { 0, 7 }, 180 },
    { "a drag of 0.875 fires nothing", { 4, 6 }, { 4.875f, 6 }, -1 },
    { "a drag of 0.9375 fires", { 4, 6 }, { 4, 6.9375f }, 90 },
    { "a tap shorter than a ball radius fires nothing", { 0, 0.36f }, { 0, 0.6f }, -1 },
    { "a swipe begun below the selection area is ignored", { 0, -1.5f }, { 0, 4 }, -1 },
    { "a swipe begun at the lowest edge of the area counts", { 0, -1.43f }, { 0, 4 }, 90 },
    { "a swipe begun above the field is ignored", { 0, 18.5f }, { 0, 10 }, -1 },
};

} // namespace

TEST(AimRules, ReleaseAnglesFollowTheSwipe)
{
    for (const ShotCase& c : kShots) {
        SCOPED_TRACE(c.what);
        const float angle = GameState_Aiming::ShotAngle(c.start, c.end, kBall);
        if (c.angle < 0)
            EXPECT_LT(angle, 0);
        else
            EXPECT_NEAR(angle, c.angle, 0.05f);
    }
}

TEST(AimRules, SnappedSwipeMeasuresTheDragFromTheBallNotTheFinger)
{
    // The finger went down 1 unit right of the ball (snapped) and moved 3 up: the shot points
    // from the ball to the finger, a little right of vertical.
    const float angle = GameState_Aiming::ShotAngle({ 1, 0.36f }, { 1, 3.36f }, kBall);
    EXPECT_NEAR(angle, 71.565f, 0.01f);
    // 2 units away it is not snapped: straight up.
    EXPECT_NEAR(GameState_Aiming::ShotAngle({ 2, 0.36f }, { 2, 3.36f }, kBall), 90, 0.01f);
}
