/*
 * Checks how PhysicsWorld follows what game code does to its objects between steps: deactivating,
 * moving, pushing, changing layers or body types, and destroying. Tests on PhysicsWorldBoth run
 * once with the ball solver and once with Box2D alone, and expect the same outcome from both. The
 * plain PhysicsWorld tests cover how a ball passes between the two engines, and components that
 * outlive their world. Most checks compare a position or velocity after a known number of ticks of
 * 1/60 second with simple arithmetic.
 */
#include "PhysicsScene.h"

#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float dt = PhysicsScene::kDt;
constexpr float r = PhysicsScene::kBallRadius;

class PhysicsWorldBoth : public ::testing::TestWithParam<bool> { };
INSTANTIATE_TEST_SUITE_P(Engines, PhysicsWorldBoth, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? "BallSolver" : "Box2D"; });
} // namespace

// At 6 units a second the ball moves 0.1 a tick, so 120 ticks would carry an active ball 12 units
// and into the right wall. That makes the waits long enough to reveal a body that is still
// simulated, or a wall that still blocks.
TEST_P(PhysicsWorldBoth, DeactivatingAnObjectTakesItsBodyOutAndReactivatingBringsItBack)
{
    PhysicsScene scene(GetParam());
    scene.FieldWalls();
    GameObject& ball = scene.Ball({ 0, 5 }, { 6, 0 });
    auto& body = *ball.GetComponent<Rigidbody2D>();
    auto& log = ball.AddComponent<ContactLog>();

    scene.Tick();
    ball.SetActive(false);
    const Vector3 frozen = ball.transform().position();
    for (int i = 0; i < 120; ++i)
        scene.Tick();
    EXPECT_EQ(ball.transform().position(), frozen);
    EXPECT_TRUE(log.entries.empty());

    ball.SetActive(true);
    // The velocity survives the inactive time and is back before any step has run.
    EXPECT_NEAR(body.velocity().x, 6, 1e-4f);
    scene.Tick();
    EXPECT_NEAR(ball.transform().position().x, frozen.x + 6 * dt, 1e-4f);

    // A deactivated wall lets the ball through; active again, it stops the next one.
    GameObject& right = *scene.root->Find("wall_Right");
    right.SetActive(false);
    for (int i = 0; i < 120; ++i)
        scene.Tick();
    // From x = 0.2 the ball has flown 12 units to about 12.2, well past the wall's face at 9.
    EXPECT_GT(ball.transform().position().x, 9.5f);
    EXPECT_TRUE(log.entries.empty());

    // The first ball is now within the space the wall fills again, so the checks below look at the
    // second ball alone.
    right.SetActive(true);
    GameObject& second = scene.Ball({ 0, 9 }, { 6, 0 });
    auto& secondLog = second.AddComponent<ContactLog>();
    for (int i = 0; i < 120; ++i)
        scene.Tick();
    // The second ball needs 87 ticks to reach the wall and uses the rest to fly back to about x =
    // 5.3, too short a way for another hit.
    EXPECT_EQ(secondLog.Count("collision"), 1);
    EXPECT_LT(second.transform().position().x, 9);
}

// Writing to a transform must move the body behind it, for balls, for colliders without a body and
// for children of a moved parent. Velocity is not touched by such a jump.
TEST_P(PhysicsWorldBoth, MovingATransformTeleportsItsBody)
{
    PhysicsScene scene(GetParam());
    GameObject& ball = scene.Ball({ 0, 2 }, { 0, 3 });
    auto& log = ball.AddComponent<ContactLog>();
    GameObject& brick = scene.Brick({ 5, 10 });
    // One step runs before the jump, so the move applies to objects that the world has already
    // simulated at their old places.
    scene.Tick();

    // The ball jumps and keeps its velocity; the brick jumps into its path.
    ball.transform().position(Vector3 { -4, 1, 0.5f });
    brick.transform().position(Vector3 { -4, 4, 0 });
    scene.Tick();
    Vector3 p = ball.transform().position();
    EXPECT_NEAR(p.x, -4, 1e-5f);
    // One tick at 3 units a second on top of the new y: 1 + 0.05. A body still at its old place
    // would be above 2.
    EXPECT_NEAR(p.y, 1 + 3 * dt, 1e-4f);
    // The simulation is flat and must leave z exactly as game code set it.
    EXPECT_EQ(p.z, 0.5f);
    // The brick's lower face is at 3.05, so the centre turns at 2.69, 33 ticks on; the remaining
    // ticks show that it heads back down.
    for (int i = 0; i < 60; ++i)
        scene.Tick();
    ASSERT_EQ(log.Count("collision"), 1);
    EXPECT_EQ(log.collisions[0].collider, brick.GetComponent<BoxCollider2D>());
    EXPECT_LT(ball.GetComponent<Rigidbody2D>()->velocity().y, 0);

    // A moved parent carries its child's body along.
    GameObject& holder = scene.root->CreateChild("holder");
    GameObject& child = holder.CreateChild("child");
    child.transform().localPosition({ 1, 0, 0 });
    auto& childBody = child.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    // Only the parent is written to; the child's body has to end up at (3, 3) + (1, 0) = (4, 3).
    holder.transform().position(Vector3 { 3, 3, 0 });
    scene.Tick();
    EXPECT_NEAR(childBody.position().x, 4, 1e-5f);
    EXPECT_NEAR(childBody.position().y, 3, 1e-5f);
}

// Balls share a layer that ignores itself, so however deep they overlap they must neither touch
// nor push each other.
TEST_P(PhysicsWorldBoth, ThreeHundredFiftySixBallsNeverMakeBallBallContacts)
{
    PhysicsScene scene(GetParam());
    // A fixed seed gives the same heap on every run.
    Random random(7);
    std::vector<Rigidbody2D*> bodies;
    std::vector<Vector2> velocities;
    for (int i = 0; i < 356; ++i) {
        // A tight heap: every ball overlaps many others.
        const Vector2 p { random.Range(-1.5f, 1.5f), 9 + random.Range(-1.5f, 1.5f) };
        const float angle = random.Range(0.0f, 2 * Mathf::PI);
        const Vector2 v = Vector2 { std::cos(angle), std::sin(angle) } * 5.0f;
        bodies.push_back(scene.Ball(p, v).GetComponent<Rigidbody2D>());
        velocities.push_back(v);
    }
    // Shows that the parameter really selects the engine: all balls are with the solver, or none.
    EXPECT_EQ(scene.world.ballSolverBodyCount(), GetParam() ? 356 : 0);
    for (int step = 0; step < 30; ++step) {
        scene.Tick();
        // The scene has no walls or bricks, so any contact counted here would be between two
        // balls.
        ASSERT_EQ(scene.world.contactCount(), 0) << "step " << step;
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // An unchanged velocity rules out a push that the contact count might not show.
        EXPECT_NEAR(bodies[i]->velocity().x, velocities[i].x, 1e-4f);
        EXPECT_NEAR(bodies[i]->velocity().y, velocities[i].y, 1e-4f);
    }
}

// A body without a collider still needs usable mass and inertia. The expected numbers follow from
// mass 1 and inertia 1/6: the force acts for one step as 120 * dt, and gravity adds -14.715 * dt.
TEST_P(PhysicsWorldBoth, BodiesWithoutCollidersFallAndSpinFromAForceAtAPoint)
{
    PhysicsScene scene(GetParam());
    GameObject& piece = scene.root->CreateChild("piece");
    piece.layer(LayerMask::NameToLayer("Piece"));
    auto& body = piece.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    body.gravityScale(0);
    body.angularDrag(0);
    scene.Tick();

    // Placed, made dynamic and pushed in the same tick, as a break effect does.
    piece.transform().position(Vector3 { 5, 5, 0 });
    body.gravityScale(1.5f);
    body.bodyType(RigidbodyType2D::Dynamic);
    body.velocity({});
    body.angularVelocity(0);
    // The point is in world space, so the lever arm depends on the transform written a few lines
    // up. With the body at (5, 5) the arm is (-1, 0); a body still at the origin would get the arm
    // (4, 5) and a torque of +480, spinning the other way.
    body.AddForceAtPosition({ 0, 120 }, { 4, 5 });
    EXPECT_FALSE(body.simulatedByBallSolver());
    scene.Tick();
    const float g = -9.81f * 1.5f;
    EXPECT_NEAR(body.velocity().x, 0, 1e-4f);
    EXPECT_NEAR(body.velocity().y, (120 + g) * dt, 1e-3f);
    // Torque (-1, 0) x (0, 120) = -120 on the default inertia 1/6: clockwise.
    EXPECT_NEAR(body.angularVelocity(), -120 * 6 * dt * Mathf::Rad2Deg, 0.05f);
    EXPECT_LT(piece.transform().rotationZ(), 0);

    // The force acted once; afterwards only gravity.
    const float vy = body.velocity().y;
    for (int i = 0; i < 30; ++i)
        scene.Tick();
    // Each tick adds about -0.245, or -7.36 over the 30. A force kept after its step would add 2
    // per tick and swamp that.
    EXPECT_NEAR(body.velocity().y, vy + 30 * g * dt, 1e-3f);
    EXPECT_LT(piece.transform().position().y, 5);

    // An impulse changes the velocity at once.
    body.AddForce({ 2, 0 }, ForceMode2D::Impulse);
    EXPECT_NEAR(body.velocity().x, 2, 1e-5f);
}

// The first flight crosses the brick's place with the pair ignored, the second comes back with the
// pair colliding, so the same two objects show both settings and that a change takes effect
// between steps.
TEST_P(PhysicsWorldBoth, IgnoredLayerPairsPassThroughEachOther)
{
    PhysicsScene scene(GetParam());
    const int ball = LayerMask::NameToLayer("Ball");
    const int brickLayer = LayerMask::NameToLayer("Brick");
    // The defaults the other tests rely on: balls ignore each other but meet bricks.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(ball, ball));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(ball, brickLayer));
    scene.Brick({ 0, 5 });
    GameObject& b = scene.Ball({ 0, 1 }, { 0, 10 });
    auto& log = b.AddComponent<ContactLog>();

    Physics2D::IgnoreLayerCollision(ball, brickLayer, true);
    for (int i = 0; i < 60; ++i)
        scene.Tick();
    EXPECT_EQ(log.Count("collision"), 0);
    // The ball has covered 10 units and is at about y = 11, above the brick's top at 5.95.
    EXPECT_GT(b.transform().position().y, 7);

    Physics2D::IgnoreLayerCollision(ball, brickLayer, false);
    b.GetComponent<Rigidbody2D>()->velocity({ 0, -10 });
    for (int i = 0; i < 60; ++i)
        scene.Tick();
    EXPECT_EQ(log.Count("collision"), 1);
    // Coming down, the centre turns at 5.95 + 0.36 = 6.31, so it must never be found below 6.
    EXPECT_GT(b.transform().position().y, 6);
}

// Both balls reach the brick in one step, so two contacts are waiting when the first callback
// destroys it. The second contact then refers to a collider that is gone and must be dropped, not
// delivered.
TEST_P(PhysicsWorldBoth, ACallbackMayDestroyTheObjectItHit)
{
    PhysicsScene scene(GetParam());
    // The brick has a root of its own, so resetting that pointer destroys the brick with its
    // collider and log while the balls live on.
    auto brickRoot = std::make_unique<GameObject>("brickRoot");
    GameObject& brick = brickRoot->CreateChild("brick");
    brick.transform().position(Vector3 { 0, 5, 0 });
    brick.AddComponent<BoxCollider2D>(Vector2 { 2.9f, 1.9f });
    auto& brickLog = brick.AddComponent<ContactLog>();
    // Two balls reach the brick in the same step.
    GameObject& a = scene.Ball({ -0.5f, 3 }, { 0, 10 });
    GameObject& b = scene.Ball({ 0.5f, 3 }, { 0, 10 });
    auto& logA = a.AddComponent<ContactLog>();
    auto& logB = b.AddComponent<ContactLog>();
    // Either ball may be called first, so both get the same callback; the check on the sum allows
    // for either order.
    logA.onCollision = [&](Collision2D&) { brickRoot.reset(); };
    logB.onCollision = [&](Collision2D&) { brickRoot.reset(); };
    (void)brickLog;

    for (int i = 0; i < 30 && brickRoot; ++i)
        scene.Tick();
    EXPECT_FALSE(brickRoot);
    EXPECT_EQ(logA.Count("collision") + logB.Count("collision"), 1);
    // Further steps make sure that the world holds on to nothing of the destroyed brick.
    for (int i = 0; i < 10; ++i)
        scene.Tick();
}

// The move replaces the motion of one step: the body lands on the target itself, and whatever
// speed took it there is not left behind as its velocity.
TEST_P(PhysicsWorldBoth, MovePositionArrivesInOneStepAndKeepsTheVelocity)
{
    PhysicsScene scene(GetParam());
    GameObject& kinematic = scene.root->CreateChild("kinematic");
    auto& mover = kinematic.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject& ball = scene.Ball({ 0, 0 }, { 1, 0 });
    auto& ballBody = *ball.GetComponent<Rigidbody2D>();
    scene.Tick();

    // Within Box2D's 2 units a step.
    const Vector2 from = ballBody.position();
    mover.MovePosition({ 0.5f, 0.8f });
    ballBody.MovePosition(from + Vector2 { -0.5f, 1.0f });
    scene.Tick();
    EXPECT_NEAR(mover.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(mover.position().y, 0.8f, 1e-4f);
    EXPECT_NEAR(kinematic.transform().position().y, 0.8f, 1e-4f);
    EXPECT_EQ(mover.velocity(), Vector2 {});
    // Lands on the target without the 1/60 that its own velocity would have added, which the
    // tolerance of 1e-4 would catch.
    EXPECT_NEAR(ballBody.position().x, from.x - 0.5f, 1e-4f);
    EXPECT_NEAR(ballBody.position().y, from.y + 1.0f, 1e-4f);
    EXPECT_NEAR(ballBody.velocity().x, 1, 1e-4f);
    EXPECT_NEAR(ballBody.velocity().y, 0, 1e-4f);
}

// A ball belongs to the solver only while it is dynamic, free of gravity and drag, fully elastic,
// frictionless and simulated, with one enabled solid circle on a layer that ignores itself. Each
// row breaks one of these conditions, expects the ball to move to Box2D, then restores it and
// expects it back with its state.
TEST(PhysicsWorld, BallSolverTakesOnlyMirrorBallsAndHandsThemBackIntact)
{
    PhysicsScene scene(true);
    GameObject& ball = scene.Ball({ 0, 5 }, { 3, 4 });
    auto& body = *ball.GetComponent<Rigidbody2D>();
    auto& circle = *ball.GetComponent<CircleCollider2D>();
    EXPECT_TRUE(body.simulatedByBallSolver());

    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // The rows run in order on the same ball. The box added by "second collider" stays on it,
    // merely disabled, so the rows after that also show that a disabled extra collider does not
    // keep a ball from the solver.
    const Change changes[] = {
        { "kinematic", [&] { body.bodyType(RigidbodyType2D::Kinematic); },
            [&] { body.bodyType(RigidbodyType2D::Dynamic); } },
        { "gravity", [&] { body.gravityScale(1); }, [&] { body.gravityScale(0); } },
        { "drag", [&] { body.drag(0.5f); }, [&] { body.drag(0); } },
        { "trigger", [&] { circle.isTrigger(true); }, [&] { circle.isTrigger(false); } },
        { "soft material",
            [&] {
                circle.sharedMaterial({ 0, 0.5f });
            },
            [&] {
                circle.sharedMaterial({ 0, 1 });
            } },
        { "friction",
            [&] {
                circle.sharedMaterial({ 0.4f, 1 });
            },
            [&] {
                circle.sharedMaterial({ 0, 1 });
            } },
        { "self-colliding layer", [&] { ball.layer(0); }, [&] { ball.layer(LayerMask::NameToLayer("Ball")); } },
        { "second collider", [&] { ball.AddComponent<BoxCollider2D>().enabled(true); },
            [&] { ball.GetComponent<BoxCollider2D>()->enabled(false); } },
        { "collider off", [&] { circle.enabled(false); }, [&] { circle.enabled(true); } },
        { "not simulated", [&] { body.simulated(false); }, [&] { body.simulated(true); } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const Vector2 v = body.velocity();
        const Vector2 p = body.position();
        // Velocity and position are read just before this, so the comparison spans both handovers,
        // there and back.
        change.apply();
        scene.Tick(); // a layer change is noticed at the step
        EXPECT_FALSE(body.simulatedByBallSolver());
        change.undo();
        scene.Tick();
        EXPECT_TRUE(body.simulatedByBallSolver());
        // Kinematic and gravity steps may change the velocity; the others keep it.
        if (std::string(change.name) != "gravity" && std::string(change.name) != "drag") {
            EXPECT_NEAR(body.velocity().x, v.x, 1e-4f);
            EXPECT_NEAR(body.velocity().y, v.y, 1e-4f);
        }
        // Shows that the ball moves on after its return, and does not sit still with a correct
        // velocity.
        EXPECT_GT(Vector2::Distance(body.position(), p), 0.0f);
        // Gravity and drag have changed the velocity by now; the next row starts from the same one
        // as the first.
        body.velocity({ 3, 4 });
    }
}

TEST(PhysicsWorld, KinematicBallRestsAndRollsWhereTheGameMovesIt)
{
    // The ball's life: flying, stopped on the line, rolled by its task, launched again.
    PhysicsScene scene(true);
    GameObject& ball = scene.Ball({ 0, 5 }, { 0, -17.28f });
    auto& body = *ball.GetComponent<Rigidbody2D>();
    auto& circle = *ball.GetComponent<CircleCollider2D>();
    scene.Tick();
    // Stopped before turning kinematic, because a kinematic body keeps moving with whatever
    // velocity it has.
    body.velocity({});
    body.Sleep();
    body.bodyType(RigidbodyType2D::Kinematic);
    circle.enabled(false);
    EXPECT_FALSE(body.simulatedByBallSolver());
    for (int i = 0; i < 5; ++i) {
        ball.transform().position(Vector3 { 0.5f * i, r, 0 });
        scene.Tick();
        // The step must leave the transform where the game put it, and the body must follow:
        // neither may pull the other back to the old place.
        EXPECT_NEAR(ball.transform().position().x, 0.5f * i, 1e-6f);
        EXPECT_NEAR(body.position().x, 0.5f * i, 1e-5f);
    }
    body.bodyType(RigidbodyType2D::Dynamic);
    body.velocity({ 0, 17.28f });
    circle.enabled(true);
    // Checked before any tick: the ball is with the solver as soon as the last condition, the
    // enabled circle, holds again.
    EXPECT_TRUE(body.simulatedByBallSolver());
    scene.Tick();
    // The first step after the launch already covers the full 0.288, from 0.36 to 0.648, although
    // the body had been put to sleep.
    EXPECT_NEAR(ball.transform().position().y, r + 17.28f * dt, 1e-4f);
}

// Destroys the world before the objects, the reverse of the order in PhysicsScene. Components must
// then do nothing and report zero instead of reaching into the world that is gone.
TEST(PhysicsWorld, ComponentsOutliveTheirWorldInert)
{
    auto world = std::make_unique<PhysicsWorld>();
    auto root = std::make_unique<GameObject>("root");
    auto& body = root->AddComponent<Rigidbody2D>();
    root->AddComponent<CircleCollider2D>(0.5f);
    body.velocity({ 1, 0 });
    world.reset();
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    EXPECT_EQ(body.velocity(), Vector2 {});
    body.AddForce({ 1, 1 });
    root->SetActive(false);
    // The circle of radius 0.5 at the origin would overlap this cast at its start; without a
    // current world the answer is still no hit.
    EXPECT_FALSE(Physics2D::CircleCast({ 0, 0 }, 1, { 1, 0 }, 10));
    // Runs the component destructors, which have no world left to remove themselves from.
    root.reset();
}
