/*
 * Runs a shooter on a real playfield and follows volleys from preparation through launch, flight
 * and landing to the end of the turn. Prepare stores the ball count and position, has the shooter
 * read them and readies the objects; Shoot then starts the volley and counts its end in _turnEnds.
 * Tests advance either with Tick, which runs the fixed step and physics by hand, or with Frames,
 * which runs the engine loop. Stored preferences and static game state outlive a single test, so
 * setup and teardown put them back.
 */
#include "shoot/Shooter.h"
#include "AllocationCounter.h"
#include "field/BallPickUp.h"
#include "field/BrickBreakEffect.h"
#include "field/BrickGenerator.h"
#include "field/Stage.h"
#include "flow/CurveHolder.h"
#include "flow/InGameController.h"
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "scene/FieldScene.h"
#include "scene/ShootScene.h"
#include "shoot/Ball.h"
#include "shoot/ShootRules.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/FontHolder.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"

#include "support/PlayfieldWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kRadius = ShootRules::kBallRadius;

// Steps the shooter from the engine's loop, as the moving turn state does.
class ShooterDriver : public Component {
public:
    ShooterDriver(GameObject& owner, Shooter& shooter, BrickGenerator& generator)
        : Component(owner)
        , _shooter(shooter)
        , _generator(generator)
    {
    }
    void FixedTick() override
    {
        if (!measureAllocations) {
            _shooter.FixedStep();
            return;
        }
        // The counter lives just around the shooter's own step, so allocations by physics, the
        // engine or the test framework stay out of the sum. Count has to be read before the scope
        // ends.
        AllocationCounter counter;
        _shooter.FixedStep();
        allocations += counter.Count();
    }

    bool measureAllocations = false;
    // Adds up over the measured steps and is not cleared here; a test sets it to 0 before each
    // measurement.
    int allocations = 0;
    void FrameTick() override
    {
        _generator.FrameStep();
        _shooter.FrameStep();
    }

private:
    Shooter& _shooter;
    BrickGenerator& _generator;
};

Vector3 Up() { return { 0, 1, 0 }; }

Vector3 Direction(float degrees)
{
    const float a = degrees * Mathf::Deg2Rad;
    return { std::cos(a), std::sin(a), 0 };
}

// A shooter on a real playfield: pools, materials, physics and (optionally) the stage walls.
class ShooterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        FN::_SaveDataPath_Internal(_folder.Path().string() + "/");
        UserData::Initialize();
        // The preference store is shared between tests. A power mode left on would change the
        // grouping that a volley uses.
        PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActivePowerMode, 0);
        // Game time runs 1.25 times as fast as real time, which the frame counts in the tests
        // below take into account.
        Time::timeScale(1.25f);

        _world = std::make_unique<PlayfieldWorld>();
        GameObject& root = _world->engine->SceneRoot();
        GameObject& game = *_world->game;
        _field = &game.CreateChild("Field");
        _generator = &FieldScene::BuildGenerator(*_field);
        _generator->Initialize();
        _generator->Reset();
        const ShootScene::Parts parts = ShootScene::Build(*_field);
        _shooter = parts.shooter;
        // The shooter is initialized after the generator is ready and the scene parts exist, and
        // before the driver can step it.
        _shooter->Initialize();
        _driver = &root.CreateChild("Driver").AddComponent<ShooterDriver>(*_shooter, *_generator);
        // Registered for fixed ticks, so RunFrame reaches the shooter's fixed step through the
        // driver. Frames adds the shooter's FrameStep itself.
        _world->engine->AddFixedTick(*_driver);
    }

    void TearDown() override
    {
        PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActivePowerMode, 0);
        PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActiveSpeedMode, 1);
        // The world goes first, and then the static instance pointer is cleared so that the next
        // test does not start with it.
        _world.reset();
        InGameController::_instance = nullptr;
        Log::SetEcho(true);
    }

    // Optional, because tests that place balls by hand near the edges do without walls. Call it
    // before Prepare and Shoot so that the walls are there for the volley.
    void AddStage()
    {
        _stage = &FieldScene::BuildStage(*_field);
        _stage->Initialize();
        _stage->Reset();
        _stage->SetStageWidth(18);
    }

    // The launcher with `balls` balls at `x` on the bottom line, ready for a volley.
    void Prepare(int balls, float x = 0)
    {
        // Count and position must be stored before Continue, which takes them over as the
        // launcher's state. SetNewTurn then moves the objects to the ready list; Continue alone is
        // enough for checking the loaded values.
        InGameController::_BallCount(balls);
        InGameController::_BallPosition({ x, kRadius, 0 });
        _shooter->Continue();
        _shooter->SetNewTurn();
    }

    void Shoot(Vector3 dir)
    {
        // The callback adds to a counter instead of setting a flag, so that a turn reported twice
        // is noticed.
        _shooter->Shoot(dir, [this] { ++_turnEnds; });
    }

    // One fixed tick as the engine runs it: the shooter's fixed step, then physics and contacts.
    void Tick()
    {
        // Goes past the engine, so the driver does not step the shooter a second time and no frame
        // step runs.
        _shooter->FixedStep();
        _world->physics->Step(Time::fixedDeltaTime());
        _world->physics->DispatchContacts();
    }

    // Frames of 1/60 s real time through the whole loop (frame steps included).
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _world->engine->RunFrame(1.0f / 60.0f);
            _shooter->FrameStep();
        }
    }

    // Returns the number of frames run before the end was seen, or -1 when the limit is reached.
    // The check comes before each frame, so an end during the last allowed frame also gives -1.
    // _turnEnds must be 0 on entry, or the result is 0 at once.
    int FramesUntilTurnEnd(int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (_turnEnds > 0)
                return i;
            Frames(1);
        }
        return -1;
    }

    static float Speed(const Ball& ball) { return ball._rigidbody->velocity().magnitude(); }
    static float Heading(const Ball& ball) { return ShootRules::Angle360(ball._rigidbody->velocity()); }

    TempFolder _folder;
    std::unique_ptr<PlayfieldWorld> _world;
    GameObject* _field = nullptr;
    BrickGenerator* _generator = nullptr;
    Stage* _stage = nullptr;
    Shooter* _shooter = nullptr;
    ShooterDriver* _driver = nullptr;
    int _turnEnds = 0;
};

} // namespace

TEST_F(ShooterTest, LaunchGapAndSpeedFollowSpeedMode)
{
    struct Case {
        bool speedMode;
        int gap;
        float speed;
    };
    for (const Case c : { Case { false, 4, 17.28f }, Case { true, 3, 34.56f } }) {
        SCOPED_TRACE(c.speedMode);
        _shooter->SpeedMode(c.speedMode);
        Prepare(5);
        Shoot(Up());
        // A copy, so that index i keeps meaning the same ball whatever the shooter does to its own
        // list.
        const std::vector<Ball*> balls = _shooter->_ball_List;
        ASSERT_EQ(balls.size(), 5u);
        // The first tick has number 0 and launches ball 0 at once; ball i follows at tick i * gap.
        // With a gap of 4 the fifth ball leaves at tick 16, the last one checked here.
        for (int tick = 0; tick <= 4 * c.gap; ++tick) {
            Tick();
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(testing::Message() << "tick " << tick << " ball " << i);
                const bool launched = tick >= i * c.gap;
                EXPECT_EQ(balls[i]->gameObject().activeSelf(), launched);
                if (launched) {
                    EXPECT_NEAR(Speed(*balls[i]), c.speed, 1e-3f);
                }
            }
        }
        // Clears the half-flown volley so that the next mode starts with its own five balls.
        _shooter->Reset();
    }
}

TEST_F(ShooterTest, VolleyWithoutBallsEndsAtOnce)
{
    Prepare(0);
    EXPECT_EQ(_shooter->OriginBallCount(), 0);
    EXPECT_TRUE(_shooter->_ball_List.empty());
    // Both groupings have to cope with zero balls, as each divides the count in its own way.
    for (bool powerMode : { false, true }) {
        PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActivePowerMode, powerMode ? 1 : 0);
        _turnEnds = 0;
        _shooter->SetNewTurn();
        Shoot(Up());
        // Several ticks follow the shot to show that the end is reported once and not again on
        // each step.
        for (int i = 0; i < 5; ++i)
            Tick();
        EXPECT_EQ(_turnEnds, 1);
        EXPECT_EQ(_shooter->OriginBallCount(), 0);
    }
}

TEST_F(ShooterTest, FiredObjectsCarryEveryBall)
{
    struct Case {
        int balls;
        bool powerMode;
        int fired;
        int firstPower;
    };
    // Five balls in power mode make two objects carrying 3 and 2. Outside power mode 101 balls
    // make 100 objects, the first carrying 2.
    const Case cases[] = { { 1, true, 1, 1 }, { 2, true, 1, 2 }, { 3, true, 1, 3 }, { 5, true, 2, 3 },
        { 96, false, 96, 1 }, { 101, false, 100, 2 }, { 300, false, 213, 2 }, { 1000, true, 250, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balls << (c.powerMode ? " power" : ""));
        PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActivePowerMode, c.powerMode ? 1 : 0);
        Prepare(c.balls);
        Shoot(Up());
        int fired = 0;
        int total = 0;
        for (const Ball* ball : _shooter->_ball_List) {
            // Power mode fires fewer objects than the list holds, and the rest wait in the spare
            // list. They must be left out here, because their power is not part of the volley.
            const bool spare
                = std::count(_shooter->_ball_Spare_List.begin(), _shooter->_ball_Spare_List.end(), ball) > 0;
            if (spare)
                continue;
            ++fired;
            total += ball->_power;
        }
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(total, c.balls);
        EXPECT_EQ(_shooter->_ball_List.front()->_power, c.firstPower);
        // Together with the sum above this shows that no object gets lost between the ready and
        // the spare list.
        EXPECT_EQ(
            _shooter->_ball_ReadyToShoot_List.size() + _shooter->_ball_Spare_List.size(), _shooter->_ball_List.size());
        // The count label says "x" + N until the first ball is airborne, then counts what waits.
        EXPECT_EQ(_shooter->_textMesh_BallCount->text(), "x" + std::to_string(c.balls));
        Tick();
        Tick();
        // The label counts balls, not objects: with 101 balls the first object takes 2 along,
        // which leaves x99. The second tick is needed because the object is launched on the first
        // and counts as airborne on the next.
        EXPECT_EQ(_shooter->_textMesh_BallCount->text(), "x" + std::to_string(c.balls - c.firstPower));
        _shooter->Reset();
    }
}

TEST_F(ShooterTest, FlightKeepsTheBallOffTheHorizontal)
{
    Prepare(1);
    Shoot(Direction(5));
    // The reference stays usable after launch because the list holds pointers to the balls.
    Ball& ball = *_shooter->_ball_List.front();
    Tick(); // launch
    EXPECT_NEAR(Heading(ball), 5.0f, 1e-3f);
    Tick(); // airborne: the flight re-imposes its limits
    EXPECT_NEAR(Heading(ball), 10.0f, 1e-3f);
    EXPECT_NEAR(Speed(ball), 17.28f, 1e-3f);

    // A reflection that would send it at 178 degrees goes on at 170.
    ball._rigidbody->velocity(Vector2 { std::cos(178 * Mathf::Deg2Rad), std::sin(178 * Mathf::Deg2Rad) } * 17.28f);
    Tick();
    EXPECT_NEAR(Heading(ball), 170.0f, 1e-3f);
    // The stored velocity is the one the tick found, still at 178 degrees, although the body
    // itself already flies at 170.
    EXPECT_NEAR(ball._velocity_Previous.x, 17.28f * std::cos(178 * Mathf::Deg2Rad), 1e-3f);
}

TEST_F(ShooterTest, BallLandsWhereItsPathCrossesTheLine)
{
    Prepare(1);
    Shoot(Up());
    Ball& ball = *_shooter->_ball_List.front();
    Tick();
    Tick();
    // Heading down-right at 45 degrees from just above the line.
    ball._transform->position({ 0, 0.5f, 0 });
    // Set after the two ticks above, since the launch would overwrite a velocity given earlier.
    ball._rigidbody->velocity(Vector2 { 1, -1 }.normalized() * 17.28f);
    Tick();
    ASSERT_TRUE(_shooter->_ball_OnMove_List.empty());
    const Vector3 landed = _shooter->_turnEndPosition;
    // At 45 degrees the ball moves as far sideways as it drops. From y = 0.5 to the line that is
    // 0.5 minus the radius, so the landing point is the crossing itself and not the place below
    // the line where the step ended.
    EXPECT_NEAR(landed.x, 0.5f - kRadius, 1e-4f);
    EXPECT_FLOAT_EQ(landed.y, kRadius);
    EXPECT_FALSE(ball._onMoving);
    // The end ball marks the landing point as soon as the first ball is back.
    EXPECT_TRUE(_shooter->_transform_EndBall->gameObject().activeSelf());
}

TEST_F(ShooterTest, FirstBallBackFixesTheNextLaunchPointInsideTheWalls)
{
    Prepare(2);
    Shoot(Up());
    auto balls = _shooter->_ball_List;
    // The second ball leaves on the fifth tick at a gap of 4, so six ticks put both in flight
    // before they are moved by hand.
    for (int i = 0; i < 6; ++i)
        Tick();
    // The first ball comes down at x = 8.9, beyond a ball radius from the wall; the second at -3.
    // Both count as having hit a brick, so that the empty-volley skip stays out of it.
    for (Ball* ball : balls)
        ball->_isHitted = true;
    balls[0]->_transform->position({ 8.9f, 1.0f, 0 });
    balls[0]->_rigidbody->velocity({ 0, -17.28f });
    // Both fall at the same speed, but this one starts 4 units higher. That makes ball 0 the first
    // one back, and its landing point the one that counts.
    balls[1]->_transform->position({ -3.0f, 5.0f, 0 });
    balls[1]->_rigidbody->velocity({ 0, -17.28f });
    const int limit = 200;
    int ticks = 0;
    // The limit turns a volley that never ends into a failed check instead of a hanging test.
    while (_turnEnds == 0 && ticks++ < limit)
        Tick();
    ASSERT_EQ(_turnEnds, 1);
    // The ball lands at 8.9, and the landing point is pulled in to 8.64.
    EXPECT_NEAR(_shooter->_turnEndPosition.x, 8.64f, 1e-4f);
    // Both rolled to the landing point, the second one from -3.
    for (const Ball* ball : balls)
        EXPECT_NEAR(ball->_transform->position().x, 8.64f, 1e-4f);

    // A new turn takes the end position of the last one as its start and readies both balls again.
    _shooter->SetNewTurn();
    EXPECT_NEAR(_shooter->_turnStartPosition.x, 8.64f, 1e-4f);
    EXPECT_FLOAT_EQ(_shooter->_turnStartPosition.y, kRadius);
    EXPECT_EQ(_shooter->_ball_ReadyToShoot_List.size(), 2u);
}

TEST_F(ShooterTest, DamagedSaveStartsTheLauncherOnTheLine)
{
    // A launcher off the field is refused when the save is loaded; one at the wall is let in.
    GameStatus damaged;
    damaged._ballPositionX = 250.0f;
    damaged._ballPositionY = std::nanf("");
    // A nonempty text means that the status was refused; an empty one means that it was accepted.
    EXPECT_NE(damaged.ValidationError(), "");
    InGameController::_BallCount(3);
    // At x = 9 the status passes validation, but Continue still moves the launcher in to 8.64, so
    // loading and placing apply different limits.
    InGameController::_BallPosition({ 9.0f, kRadius, 0 });
    ASSERT_EQ(InGameController::_instance->_status->ValidationError(), "");
    _shooter->Continue();
    EXPECT_NEAR(_shooter->_turnStartPosition.x, 8.64f, 1e-4f);
    EXPECT_FLOAT_EQ(_shooter->_turnStartPosition.y, kRadius);
    EXPECT_EQ(_shooter->OriginBallCount(), 3);
    EXPECT_EQ(_shooter->_textMesh_BallCount->text(), "x3");
}

TEST_F(ShooterTest, EmptyVolleyFadesOutAndKeepsTheBalls)
{
    AddStage();
    Prepare(95);
    Shoot(Up());
    // Straight up and back down: the first ball returns after about two seconds of flight, then
    // the skip fades the rest out 2 s later, long before the 95th ball would have left (380 ticks).
    const int frames = FramesUntilTurnEnd(600);
    // Excludes both -1 for a volley that did not end within the limit and 0 for one that had ended
    // before the first frame.
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(_shooter->_returnedEmptyBall);
    // Balls that fade out without being launched still belong to the player, so the count must not
    // shrink.
    EXPECT_EQ(_shooter->OriginBallCount(), 95);
    EXPECT_TRUE(_shooter->_ball_OnMove_List.empty());
    EXPECT_TRUE(_shooter->_ball_ReadyToShoot_List.empty());
    for (const Ball* ball : _shooter->_ball_List)
        EXPECT_FALSE(ball->gameObject().activeSelf());
    // Without the skip the last ball would land some 400 frames after the shot.
    EXPECT_LT(frames, 300);
}

TEST_F(ShooterTest, PickedUpBallJoinsAtTheNextTurn)
{
    Prepare(1);
    BallPickUp* pickUp = ObjectPoolHolder::GetObject<BallPickUp>(_generator->transform());
    ASSERT_NE(pickUp, nullptr);
    // The callback hands the pick-up back to its pool when the pick-up asks for it.
    pickUp->Initialize(2, 4, [](BallPickUp& p, Vector3) { ObjectPoolHolder::PutObject<BallPickUp>(p.gameObject()); });
    pickUp->transform().position({ 1.5f, 9.0f, 0 });
    pickUp->gameObject().SetActive(true);

    _shooter->AddPickUpBall(*pickUp, { 1.5f, 9.0f, 0 });
    // The expired mark is set as soon as the pick-up is taken, which is what lets a later contact
    // with it be ignored.
    EXPECT_TRUE(pickUp->_isExpired);
    ASSERT_EQ(_shooter->_pickUpBall_List.size(), 1u);
    Ball* added = _shooter->_pickUpBall_List.front();
    // Taken again: nothing more happens.
    _shooter->Callback_Trigger(*_shooter->_ball_List.front(), *pickUp->_collider);
    EXPECT_EQ(_shooter->_pickUpBall_List.size(), 1u);

    // It falls straight down to the line at a flying ball's speed (about 0.5 s for 8.6 units).
    Frames(40);
    // Forty frames are about 0.83 s of game time, more than the 0.5 s of the fall, so the ball has
    // come to rest. Its x shows that it dropped without drifting.
    EXPECT_NEAR(added->_transform->position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(added->_transform->position().y, kRadius, 1e-4f);
    // The drop has to be finished here, before the new turn takes the ball over.
    EXPECT_TRUE(_shooter->_thread_PickUpDrop_List.Empty());

    int ready = 0;
    // The new turn comes first and AddBall second: the picked-up ball joins the launcher during
    // the frames that follow, and the callback reports once when it is done.
    _shooter->SetNewTurn();
    _shooter->AddBall([&] { ++ready; });
    Frames(60);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(_shooter->OriginBallCount(), 2);
    EXPECT_EQ(_shooter->_ball_List.size(), 2u);
    // The new ball has to be in the ready list too, or it would be counted but not fired.
    EXPECT_EQ(_shooter->_ball_ReadyToShoot_List.size(), 2u);
    EXPECT_TRUE(_shooter->_pickUpBall_List.empty());
    EXPECT_EQ(_shooter->_textMesh_BallCount->text(), "x2");
    EXPECT_EQ(_shooter->_textMesh_BallAdd->text(), "+1");
    // The label is hidden after its display but keeps its text, which is why +1 can still be read
    // above.
    EXPECT_FALSE(_shooter->_textMesh_BallAdd->gameObject().activeSelf());
}

TEST_F(ShooterTest, PowerModeFadeAndParticlesOnlyWhenSwitchedOn)
{
    ParticleEffect& particles = *_shooter->PowerModeParticleSystem;
    _shooter->PowerMode(true);
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0), 1);
    EXPECT_GT(particles.particleCount(), 0u);

    // Clearing first makes the next check meaningful: switching on a mode that is already on must
    // not emit new particles.
    particles.Clear();
    _shooter->PowerMode(true);
    EXPECT_EQ(particles.particleCount(), 0u);

    // Entering a game with power mode stored on replays them.
    _shooter->InitSpeedAndPowerMode();
    EXPECT_GT(particles.particleCount(), 0u);

    _shooter->PowerMode(false);
    // The fallback passed here is 1, the opposite of the expected value, so a key that was never
    // written would fail the check. The other preference checks choose their fallback the same
    // way.
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 1), 0);
}

TEST_F(ShooterTest, SpeedModePersistsAndMissingKeyMeansOn)
{
    // A missing key differs from a stored 0: it reads as speed mode on, and initialization then
    // writes the 1 back.
    PreferenceStore::Instance().DeleteKey(PlayerPrefs_Config::ActiveSpeedMode);
    _shooter->InitSpeedAndPowerMode();
    EXPECT_TRUE(_shooter->IsSpeedMode());
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, 0), 1);
    _shooter->SpeedMode(false);
    EXPECT_FALSE(_shooter->IsSpeedMode());
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, 1), 0);
}

TEST_F(ShooterTest, GameOverBurstReturnsItsPiecesAfterOneAndAHalfSeconds)
{
    Prepare(3);
    // Taken before the burst, so that the difference shows the 24 pieces leaving the pool and,
    // further down, coming back to it.
    const std::size_t standby = ObjectPoolHolder::StandbyCount(typeid(BrickBreakEffect));
    _shooter->Direct_GameOver();
    EXPECT_EQ(_shooter->_breakEffect_List.size(), 24u);
    EXPECT_EQ(ObjectPoolHolder::StandbyCount(typeid(BrickBreakEffect)), standby - 24);
    EXPECT_FALSE(_shooter->_transform_StartBall->gameObject().activeSelf());
    EXPECT_FALSE(_shooter->_textMesh_BallCount->gameObject().activeSelf());
    // 1.5 s of game time is 1.2 s of real time at the running time scale.
    Frames(80);
    // Eighty frames are about 1.67 s of game time, which leaves a small margin over the 1.5 s the
    // pieces last.
    EXPECT_TRUE(_shooter->_breakEffect_List.empty());
    EXPECT_EQ(ObjectPoolHolder::StandbyCount(typeid(BrickBreakEffect)), standby);
}

TEST_F(ShooterTest, SkipStartBuildsMergedObjects)
{
    // A best score of 347 gives a start with 300 balls. They are merged into 213 objects, 87 of
    // which carry two balls: 213 + 87 = 300.
    UserData::_Score_Best(347);
    _shooter->ResetSkip();
    EXPECT_EQ(_shooter->OriginBallCount(), 300);
    EXPECT_EQ(_shooter->_ball_List.size(), 213u);
}

TEST_F(ShooterTest, FixedStepAllocatesNothingDuringAVolley)
{
    AddStage();
    _shooter->SpeedMode(true);
    // Launches, wall bounces, landings, rolling and the empty-volley skip; the second volley runs
    // on lists the first one has grown.
    for (int volley = 0; volley < 2; ++volley) {
        SCOPED_TRACE(volley);
        // With 120 balls the volley is above the size at which balls are merged, so objects of
        // different power are covered too.
        Prepare(120);
        // The first volley leaves the counter at 1, and without the reset the second measurement
        // would stop before its first frame.
        _turnEnds = 0;
        Shoot(Direction(60));
        _driver->allocations = 0;
        // Switched on after Shoot, so that what preparing and starting a volley allocates is not
        // charged to the fixed steps.
        _driver->measureAllocations = true;
        // Requires the volley to finish, since one cut short would not have reached landing and
        // rolling.
        EXPECT_GT(FramesUntilTurnEnd(2000), 0);
        _driver->measureAllocations = false;
        // The first volley is measured but not judged, because its lists may still have to grow.
        if (volley == 1) {
            EXPECT_EQ(_driver->allocations, 0);
        }
    }
}
