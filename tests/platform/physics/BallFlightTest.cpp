/*
 * Checks how a ball without friction or loss flies, bounces and reports contacts, once with the
 * ball solver and once with Box2D. Each BallFlight test builds a PhysicsScene for the engine its
 * parameter picks, puts a ContactLog on the ball before the first tick, ticks the scene and
 * compares the logged contacts, velocity and position with plain geometry. Where Box2D is only
 * approximate, the tighter checks run for the solver alone. The last test takes no parameter: it
 * flies the same balls through both engines and compares their hit lists.
 */
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kSpeed = 17.28f; // the game's normal ball speed
constexpr float r = PhysicsScene::kBallRadius;
constexpr float dt = PhysicsScene::kDt;

// Mirrors v at a surface with unit normal n by taking away twice the part of v along n. With v =
// (3, 4) and n = (0, -1), vn is -4 and the result is (3, -4). A v that already points away from
// the surface comes back unchanged, so reflecting twice at the same normal does not turn it back
// in.
Vector2 Reflect(Vector2 v, Vector2 n)
{
    const float vn = Vector2::Dot(v, n);
    return vn < 0 ? v - n * (2 * vn) : v;
}

// Folds a free coordinate back into [lo, hi] as a mirror would.
float Fold(float x, float lo, float hi)
{
    const float span = hi - lo;
    // One there-and-back trip is twice the span. With lo = 0 and hi = 10, x = 13 gives u = 13 and
    // folds to 20 - 13 = 7.
    float u = std::fmod(x - lo, 2 * span);
    // fmod keeps the sign of its first argument, so x = -3 gives -3; adding the period makes it
    // 17, which folds to 3.
    if (u < 0)
        u += 2 * span;
    return lo + (u <= span ? u : 2 * span - u);
}

class BallFlight : public ::testing::TestWithParam<bool> { };
INSTANTIATE_TEST_SUITE_P(Engines, BallFlight, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? "BallSolver" : "Box2D"; });
} // namespace

// Ten thousand steps cover 2880 units, so even a tiny loss or gain per bounce would add up to
// something visible. The test compares every step with the one before it and keeps the worst
// error, which gives one clear failure at the end instead of thousands.
TEST_P(BallFlight, KeepsItsSpeedAndReflectsLikeAMirrorForTenThousandSteps)
{
    PhysicsScene scene(GetParam());
    scene.FieldWalls();
    const Vector2 start { -3.1f, 4.7f };
    const Vector2 v0 = Vector2 { std::cos(37 * Mathf::Deg2Rad), std::sin(37 * Mathf::Deg2Rad) } * kSpeed;
    GameObject& ball = scene.Ball(start, v0);
    auto& body = *ball.GetComponent<Rigidbody2D>();
    auto& log = ball.AddComponent<ContactLog>();
    EXPECT_EQ(body.simulatedByBallSolver(), GetParam());

    int bounces = 0;
    float worstSpeedError = 0;
    float worstMirrorError = 0;
    for (int step = 0; step < 10000; ++step) {
        const Vector2 before = body.velocity();
        // Cleared before each tick so that the log holds just the contacts of this step, which are
        // the ones that explain the change from before to after.
        log.collisions.clear();
        scene.Tick();
        const Vector2 after = body.velocity();
        Vector2 expected = before;
        // A step that meets two walls logs two contacts; reflecting at each in turn gives the
        // velocity after both.
        for (const Collision2D& c : log.collisions)
            expected = Reflect(expected, c.GetContact(0).normal);
        bounces += static_cast<int>(log.collisions.size());
        worstSpeedError = std::max(worstSpeedError, std::fabs(after.magnitude() - kSpeed) / kSpeed);
        worstMirrorError = std::max(worstMirrorError, (after - expected).magnitude() / kSpeed);
        const Vector3 p = ball.transform().position();
        // The centre must stay a radius away from every wall: |x| <= 8.64 and y from 0.36 to
        // 17.64, with 0.02 of slack for slight penetration. ASSERT stops at the first escape,
        // since later steps would say nothing more.
        ASSERT_TRUE(std::fabs(p.x) <= 9 - r + 0.02f && p.y >= r - 0.02f && p.y <= 18 - r + 0.02f)
            << "left the box at step " << step << ": " << p.x << ", " << p.y;
    }
    // Guards against passing without bounces. The centre has 17.28 units of room on both axes and
    // travels about 2300 in x and 1733 in y, so some 133 + 100 bounces are due.
    EXPECT_GT(bounces, 200);
    EXPECT_LT(worstSpeedError, 1e-4f);
    EXPECT_LT(worstMirrorError, 1e-4f);

    if (GetParam()) {
        // Exact reflection: the ball is where the unfolded straight line says.
        const float t = 10000 * dt;
        const Vector3 p = ball.transform().position();
        // The limits are those of the ball's centre, not the wall faces, because it is the centre
        // that turns back a radius before each wall.
        EXPECT_NEAR(p.x, Fold(start.x + v0.x * t, -9 + r, 9 - r), 0.02f);
        EXPECT_NEAR(p.y, Fold(start.y + v0.y * t, r, 18 - r), 0.02f);
    }
}

// The ball has 0.64 to go to the right wall at 10 units a second, so it hits in the fourth tick.
// The callback reads the velocity and replaces it; the test then checks that the bounce was
// already applied when the callback ran, and that the replacement is what the next step uses.
TEST_P(BallFlight, CollisionCallbackSeesThePostStepVelocityAndMaySetANewOne)
{
    PhysicsScene scene(GetParam());
    scene.FieldWalls();
    GameObject& ball = scene.Ball({ 8, 5 }, { 10, 0 });
    auto& body = *ball.GetComponent<Rigidbody2D>();
    auto& log = ball.AddComponent<ContactLog>();
    Vector2 seen;
    log.onCollision = [&](Collision2D& c) {
        seen = c.otherRigidbody->velocity();
        c.otherRigidbody->velocity({ 0, 5 });
    };

    int step = 0;
    // The loop ends with the tick that logs the first collision; the limit of 30 keeps a ball that
    // never hits from hanging the test.
    while (log.collisions.empty() && step++ < 30)
        scene.Tick();
    ASSERT_EQ(log.collisions.size(), 1u);
    const Collision2D& c = log.collisions[0];
    EXPECT_EQ(c.collider->gameObject().name(), "wall_Right");
    // Seen from the ball's receiver, collider and rigidbody belong to the thing hit, and the
    // fields with "other" belong to the ball itself.
    EXPECT_EQ(c.otherCollider, ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.otherRigidbody, &body);
    // Walls are colliders without a Rigidbody2D, so there is no body to report.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Still the approach velocity of +10, although the body's own velocity already reads -10 in
    // the callback.
    EXPECT_NEAR(c.relativeVelocity.x, 10, 1e-3f);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.GetContact(0).normal.x, -1, 1e-4f);
    EXPECT_NEAR(c.GetContact(0).point.x, 9, 0.02f);
    EXPECT_NEAR(c.GetContact(0).point.y, 5, 0.02f);
    EXPECT_NEAR(seen.x, -10, 1e-3f);
    EXPECT_NEAR(seen.y, 0, 1e-3f);

    const Vector3 p0 = ball.transform().position();
    scene.Tick();
    const Vector3 p1 = ball.transform().position();
    // The ball now slides up along the wall it touches: x stays, y rises by 5/60, and the lasting
    // touch must not be logged as a second collision.
    EXPECT_NEAR(p1.x, p0.x, 1e-3f);
    EXPECT_NEAR(p1.y - p0.y, 5 * dt, 1e-4f);
    EXPECT_EQ(log.collisions.size(), 1u);
}

// The radii add up to 1.08, so a ball rising from y = 1 overlaps the pickup between y = 4.92 and y
// = 7.08. At 0.288 a tick it enters in tick 14 and leaves in tick 22. There are no walls, so
// nothing sends it back for a second pass within the 60 ticks.
TEST_P(BallFlight, TriggersReportOneEnterAndOneExitToBothSides)
{
    PhysicsScene scene(GetParam());
    GameObject& pickup = scene.root->CreateChild("pickup");
    pickup.layer(LayerMask::NameToLayer("Pickup"));
    pickup.transform().position(Vector3 { 0, 6, 0 });
    auto& trigger = pickup.AddComponent<CircleCollider2D>(0.72f);
    trigger.isTrigger(true);
    auto& pickupLog = pickup.AddComponent<ContactLog>();

    GameObject& ball = scene.Ball({ 0, 1 }, { 0, kSpeed });
    auto& ballLog = ball.AddComponent<ContactLog>();
    auto& ballCollider = *ball.GetComponent<CircleCollider2D>();

    bool sawInside = false;
    for (int i = 0; i < 60; ++i) {
        scene.Tick();
        // Latches once a tick ends with the enter reported and the exit still to come, which
        // proves that the two are not delivered together.
        sawInside |= ballLog.Count("enter") == 1 && ballLog.Count("exit") == 0;
    }
    EXPECT_TRUE(sawInside);
    ASSERT_EQ(ballLog.entries.size(), 2u);
    EXPECT_EQ(ballLog.entries[0].kind, "enter");
    EXPECT_EQ(ballLog.entries[1].kind, "exit");
    EXPECT_EQ(ballLog.entries[0].other, &trigger);
    ASSERT_EQ(pickupLog.entries.size(), 2u);
    EXPECT_EQ(pickupLog.entries[0].kind, "enter");
    EXPECT_EQ(pickupLog.entries[1].kind, "exit");
    EXPECT_EQ(pickupLog.entries[0].other, &ballCollider);
}

// The ball starts inside the trigger and creeps 0.015 units over the nine ticks, so it never
// leaves by moving. Every enter and exit counted here therefore comes from the overlap at the
// start or from switching the trigger.
TEST_P(BallFlight, DisablingATriggerWithABallInsideExitsOnceAndReEnablingEntersAgain)
{
    PhysicsScene scene(GetParam());
    GameObject& pickup = scene.root->CreateChild("pickup");
    pickup.transform().position(Vector3 { 0, 6, 0 });
    auto& trigger = pickup.AddComponent<CircleCollider2D>(0.72f);
    trigger.isTrigger(true);
    GameObject& ball = scene.Ball({ 0, 5.9f }, { 0, 0.1f });
    auto& log = ball.AddComponent<ContactLog>();

    for (int i = 0; i < 3; ++i)
        scene.Tick();
    // Three ticks inside still give one enter: it is reported when the overlap begins, not for
    // each step it lasts.
    ASSERT_EQ(log.Count("enter"), 1);

    // As a collected pickup does from inside the callback.
    trigger.enabled(false);
    for (int i = 0; i < 3; ++i)
        scene.Tick();
    EXPECT_EQ(log.Count("enter"), 1);
    EXPECT_EQ(log.Count("exit"), 1);

    trigger.enabled(true);
    for (int i = 0; i < 3; ++i)
        scene.Tick();
    EXPECT_EQ(log.Count("enter"), 2);
    EXPECT_EQ(log.Count("exit"), 1);
}

TEST_P(BallFlight, AGapBetweenTwoBricksIsHitOnBothSidesAndBouncesLikeOneSurface)
{
    // Bricks 0.1 apart; balls aimed at points across the gap, where both bricks are met at once.
    for (float offset : { -0.03f, 0.0f, 0.02f }) {
        SCOPED_TRACE(offset);
        PhysicsScene scene(GetParam());
        GameObject& left = scene.Brick({ -1.5f, 5 });
        GameObject& right = scene.Brick({ 1.5f, 5 });
        const Vector2 dir { std::cos(80 * Mathf::Deg2Rad), std::sin(80 * Mathf::Deg2Rad) };
        // Starts 3 units back along dir, so that the centre heads for (offset, 3.69), where the
        // ball's top touches the bricks' lower plane y = 4.05 inside the gap from x = -0.05 to
        // 0.05. That takes between 10 and 11 ticks of the 20.
        GameObject& ball = scene.Ball(Vector2 { offset, 4.05f - r } - dir * 3, dir * kSpeed);
        auto& log = ball.AddComponent<ContactLog>();
        for (int i = 0; i < 20; ++i)
            scene.Tick();
        ASSERT_EQ(log.collisions.size(), 2u);
        const Collider2D* hit[2] = { log.collisions[0].collider, log.collisions[1].collider };
        // Both bricks must be hit once each, but which is reported first is left open.
        EXPECT_TRUE((hit[0] == left.GetComponent<BoxCollider2D>() && hit[1] == right.GetComponent<BoxCollider2D>())
            || (hit[1] == left.GetComponent<BoxCollider2D>() && hit[0] == right.GetComponent<BoxCollider2D>()));
        const Vector2 v = ball.GetComponent<Rigidbody2D>()->velocity();
        EXPECT_LT(v.y, 0);
        if (GetParam()) {
            // As off a flat ceiling; Box2D's iterations land within some degrees of it.
            EXPECT_NEAR(v.x, dir.x * kSpeed, 1e-3f);
            EXPECT_NEAR(v.y, -dir.y * kSpeed, 1e-3f);
        }
    }
}

// The centre reaches the limits of both walls at the same moment. Both contacts must count in that
// step: x and y each flip, and the ball retraces its diagonal, on which y - x stays 17.64 - 8.64 =
// 9. Of the 5.76 units flown, 3 lead in and 2.76 back out.
TEST_P(BallFlight, AConcaveCornerSendsTheBallStraightBack)
{
    PhysicsScene scene(GetParam());
    scene.FieldWalls();
    const Vector2 dir = Vector2 { 1, 1 }.normalized();
    const Vector2 corner { 9 - r, 18 - r };
    GameObject& ball = scene.Ball(corner - dir * 3, dir * kSpeed);
    auto& log = ball.AddComponent<ContactLog>();
    for (int i = 0; i < 20; ++i)
        scene.Tick();
    EXPECT_EQ(log.collisions.size(), 2u);
    const Vector2 v = ball.GetComponent<Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, -dir.x * kSpeed, 1e-3f);
    EXPECT_NEAR(v.y, -dir.y * kSpeed, 1e-3f);
    const Vector3 p = ball.transform().position();
    EXPECT_NEAR(p.y - p.x, corner.y - corner.x, 1e-3f);
}

// What the game steers (speed re-imposed every tick) flies alike in both engines: the same hits,
// in order, at nearly the same points. Box2D meets a surface a little early (its contact skin),
// so the two part at the first convex corner, where a tiny offset turns the bounce; each side is
// still an exact mirror of its own path, so the comparison ends there.
TEST(BallFlightEngines, BallSolverAndBox2DAgreeHitForHitUntilTheFirstCorner)
{
    constexpr int kBalls = 20;
    struct Hit {
        std::string name;
        Vector2 point;
        Vector2 normal;
    };
    // Flies all balls with one engine and returns, for each ball, its hits in order. Everything
    // else is the same in both calls, so differences come from the engine alone.
    auto fly = [](bool solver) {
        PhysicsScene scene(solver);
        scene.FieldWalls();
        // Six bricks, at x = -7.5, -1.5 and 4.5 in rows at y = 9 and 15. Their names carry column
        // and row, so that hits can be matched between two scenes that share no objects.
        for (int column = 0; column < 6; column += 2)
            for (int row = 4; row < 8; row += 3)
                scene.Brick({ -7.5f + 3 * column, 1.0f + 2 * row })
                    .name("brick" + std::to_string(column) + std::to_string(row));
        std::vector<std::vector<Hit>> hits(kBalls);
        std::vector<Rigidbody2D*> bodies;
        for (int i = 0; i < kBalls; ++i) {
            // Launch angles run from 35 to 139.5 degrees, and the starting points spread along the
            // floor from x = -2 to 1.8.
            const float angle = (35 + 110.0f * i / kBalls) * Mathf::Deg2Rad;
            GameObject& ball
                = scene.Ball({ -2.0f + 4.0f * i / kBalls, r }, Vector2 { std::cos(angle), std::sin(angle) } * kSpeed);
            // The index is captured by value because i changes with the loop, while hits is shared
            // by reference and already has its full size.
            ball.AddComponent<ContactLog>().onCollision = [&hits, i](Collision2D& c) {
                hits[i].push_back({ c.collider->gameObject().name(), c.GetContact(0).point, c.GetContact(0).normal });
            };
            bodies.push_back(ball.GetComponent<Rigidbody2D>());
        }
        for (int step = 0; step < 600; ++step) {
            // Restores the length of the velocity and keeps its direction, so speed errors cannot
            // build up over the 600 steps.
            for (Rigidbody2D* body : bodies)
                body->velocity(body->velocity().normalized() * kSpeed);
            scene.Tick();
        }
        return hits;
    };
    // Walls and bricks are axis-aligned, so a face gives a normal such as (0, -1); one with both
    // parts non-zero, such as (0.6, -0.8), can only come from a corner.
    auto atCorner = [](const Hit& h) { return std::fabs(h.normal.x) > 1e-3f && std::fabs(h.normal.y) > 1e-3f; };
    const auto solver = fly(true);
    const auto box2d = fly(false);
    int compared = 0;
    for (int b = 0; b < kBalls; ++b) {
        SCOPED_TRACE(b);
        for (std::size_t k = 0; k < solver[b].size() && k < box2d[b].size(); ++k) {
            EXPECT_EQ(solver[b][k].name, box2d[b][k].name) << "hit " << k;
            EXPECT_LT(Vector2::Distance(solver[b][k].point, box2d[b][k].point), 0.25f) << "hit " << k;
            ++compared;
            // The corner hit itself is still compared; only what follows it is dropped.
            if (atCorner(solver[b][k]) || atCorner(box2d[b][k]))
                break;
        }
    }
    // Over 20 balls this asks for more than 7 compared hits each on average, so short or empty
    // lists cannot pass unnoticed.
    EXPECT_GT(compared, 150);
}
