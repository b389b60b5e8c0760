/*
 * Drives a guide line through SetShootInfo and SetOff, then reads back the rotations, lengths,
 * visibility and warnings it leaves behind. The fixture builds an engine, a physics world and a
 * shoot scene, and gathers log lines so that tests can count warnings. A test picks the contact
 * point setting first, places blocks if it needs them, and then sets the shoot info, since the
 * result depends on both. With no blocks placed, the casts find nothing.
 */
#include "shoot/ControlGuideLine.h"
#include "flow/InGameController.h"
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/storage/TempFolder.h"
#include "scene/FieldScene.h"
#include "scene/ShootScene.h"
#include "shoot/ShootRules.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/MaterialHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kRadius = ShootRules::kBallRadius;
const Vector3 kBall { 0, kRadius, 0 };

Vector3 Along(Vector3 from, float degrees, float length)
{
    const float a = degrees * Mathf::Deg2Rad;
    return from + Vector3 { std::cos(a), std::sin(a), 0 } * length;
}

// Brings an angle into the range from 0 up to 360, so that a rotation reported as -60 compares
// equal to 300. The input must not lie below -360, because fmod keeps the sign of a negative
// value.
float Turn(float degrees) { return std::fmod(degrees + 360.0f, 360.0f); }

class ControlGuideLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        // The sink writes to _lines through the captured this, so TearDown has to clear it before
        // the fixture is destroyed.
        Log::SetSink([this](Log::Level, std::string_view line) { _lines.emplace_back(line); });
        FN::_SaveDataPath_Internal(_folder.Path().string() + "/");
        UserData::Initialize();
        _engine = std::make_unique<Engine>(1.25f);
        _physics = std::make_unique<PhysicsWorld>();
        GameObject& root = _engine->SceneRoot();
        ColorConfigs::Initialize_GUIColor();
        ColorConfigs::Initialize_ColorElement();
        ColorConfigs::SetDarkMode(false);
        FieldScene::BuildHolders(root);
        MaterialHolder::Initialize();
        _field = &root.CreateChild("Field");
        _guide = ShootScene::Build(*_field).guideLine;
        _guide->Initialize();
        _engine->AddFrameTick(*_guide);
    }

    void TearDown() override
    {
        // The scene goes while the engine and physics world still exist. The sink stays until both
        // are gone, so a message logged on the way still finds a live _lines.
        _engine->DestroyScene();
        _engine.reset();
        _physics.reset();
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    // A static block of the given layer whose lower face is at `bottom`.
    void AddBlock(const char* layer, float bottom)
    {
        GameObject& block = _field->CreateChild(layer);
        block.layer(LayerMask::NameToLayer(layer));
        // The block is 2 high, so its centre lies 1 above the lower face: bottom 5 gives a centre
        // at 6 and a span from 5 to 7.
        block.transform().localPosition({ 0, bottom + 1, 0 });
        block.AddComponent<BoxCollider2D>(Vector2 { 18, 2 });
    }

    bool Shown(Transform* part) const { return part->gameObject().activeSelf(); }
    float ShootLength() const { return _guide->_transform_ShootLine->localScale().x; }
    int Warnings(const std::string& text) const
    {
        // Counts matching lines, not occurrences: a line that holds the text twice still adds one.
        int count = 0;
        for (const auto& line : _lines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    TempFolder _folder;
    std::vector<std::string> _lines;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PhysicsWorld> _physics;
    GameObject* _field = nullptr;
    ControlGuideLine* _guide = nullptr;
};

} // namespace

TEST_F(ControlGuideLineTest, AimIsClampedWhileTheTouchLineShowsTheDrag)
{
    UserData::_ShowContactPoint(false);
    struct Case {
        float drag;
        float aim;
    };
    // The aim is held between 10 and 170 degrees. A downward drag goes to one of the two ends: 270
    // still gives 170, while 300 gives 10.
    for (const Case c : { Case { 5, 10 }, Case { 45, 45 }, Case { 175, 170 }, Case { 270, 170 }, Case { 300, 10 } }) {
        SCOPED_TRACE(c.drag);
        const Vector3 start { 2, 6, 0 };
        _guide->SetShootInfo(start, Along(start, c.drag, 3), kBall, false);
        EXPECT_NEAR(Turn(_guide->_transform_TouchLine->rotationZ()), c.drag, 1e-3f);
        EXPECT_NEAR(_guide->_transform_TouchLine->localScale().x, 3.0f, 1e-4f);
        EXPECT_NEAR(Turn(_guide->_transform_ShootLine->rotationZ()), c.aim, 1e-3f);
        EXPECT_NEAR(Turn(_guide->_transform_ShootArrow->rotationZ()), c.aim, 1e-3f);
        // The drag starts at (2, 6), yet the arrow sits on the launch point: the drag supplies a
        // direction, not a position.
        EXPECT_EQ(_guide->_transform_ShootArrow->position(), kBall);
        EXPECT_TRUE(Shown(_guide->_transform_TouchLine));
        EXPECT_TRUE(Shown(_guide->_transform_ShootArrow));
        // Without the contact point an unsnapped swipe shows no shoot line and no guide ball.
        EXPECT_FALSE(Shown(_guide->_transform_ShootLine));
        EXPECT_FALSE(Shown(_guide->_transform_Ball));
    }
}

TEST_F(ControlGuideLineTest, SnappedSwipeWithoutContactPointIsAsLongAsTheDrag)
{
    UserData::_ShowContactPoint(false);
    _guide->SetShootInfo(kBall, Along(kBall, 60, 2.5f), kBall, true);
    EXPECT_TRUE(Shown(_guide->_transform_ShootLine));
    EXPECT_FALSE(Shown(_guide->_transform_TouchLine));
    EXPECT_NEAR(ShootLength(), 2.5f, 1e-4f);
    EXPECT_EQ(_guide->_transform_ShootLine->position(), kBall);
}

TEST_F(ControlGuideLineTest, ContactPointMarksTheFirstBrickAndTheLineEndsAtTheWall)
{
    UserData::_ShowContactPoint(true);
    AddBlock("Stage", 11);
    AddBlock("Brick", 5);
    // A drag straight up from x = 3 aims at 90 degrees from the launch point, so the contact must
    // lie at x = 0, not under the finger.
    _guide->SetShootInfo({ 3, 4, 0 }, { 3, 7, 0 }, kBall, false);
    ASSERT_TRUE(Shown(_guide->_transform_Ball));
    EXPECT_NEAR(_guide->_transform_Ball->position().x, 0, 1e-4f);
    // The guide ball rests against the brick's lower face at 5, which puts its centre one radius
    // below.
    EXPECT_NEAR(_guide->_transform_Ball->position().y, 5 - kRadius, 1e-3f);
    // The shoot line runs from the launch point to where the cast met the wall.
    EXPECT_NEAR(ShootLength(), 11 - 3 * kRadius, 1e-3f);
    EXPECT_TRUE(Shown(_guide->_transform_ShootLine));
    EXPECT_TRUE(Shown(_guide->_transform_TouchLine));
    EXPECT_EQ(Warnings("RaycastInfo is NULL"), 0);
}

TEST_F(ControlGuideLineTest, CastsThatHitNothingWarnAndFallBack)
{
    UserData::_ShowContactPoint(true);
    _guide->SetShootInfo(kBall, Along(kBall, 80, 2), kBall, true);
    EXPECT_FALSE(Shown(_guide->_transform_Ball));
    // With no wall to end at, the line takes a fixed length instead of the 2 units of the drag.
    EXPECT_NEAR(ShootLength(), 54.0f, 1e-4f);
    // Neither text is contained in the other, so the two failed casts are counted apart, one
    // warning each.
    EXPECT_EQ(Warnings("Control RaycastInfo is NULL"), 1);
    EXPECT_EQ(Warnings("Control Stage RaycastInfo is NULL"), 1);
}

TEST_F(ControlGuideLineTest, SetOffHidesEverythingAndDashesKeepScrolling)
{
    UserData::_ShowContactPoint(false);
    _guide->SetShootInfo(kBall, Along(kBall, 60, 2), kBall, true);
    _guide->SetOff();
    for (Transform* part : { _guide->_transform_TouchLine, _guide->_transform_ShootLine, _guide->_transform_Ball,
             _guide->_transform_ShootArrow })
        EXPECT_FALSE(Shown(part));

    _engine->RunFrame(1.0f / 60.0f);
    // 2.5 repeats per second of game time (1.25 x real time), wrapped into one repeat.
    const float expected = -2.5f * Time::deltaTime();
    EXPECT_NEAR(_guide->_textureOffset_2.x, expected, 1e-5f);
    EXPECT_NEAR(_guide->_renderer_ShootLine->dashOffset(), expected, 1e-5f);
    // The tiling grows with the line: 2.5 repeats per unit over the 2 units of the drag give 5.
    EXPECT_NEAR(_guide->_tiling_2.x, 2.5f * 2, 1e-4f);
    // After 101 frames the unwrapped offset would be near -5.3, so the bounds below hold only if
    // whole repeats are dropped.
    for (int i = 0; i < 100; ++i)
        _engine->RunFrame(1.0f / 60.0f);
    EXPECT_GT(_guide->_textureOffset_2.x, -1.0f);
    EXPECT_LE(_guide->_textureOffset_2.x, 0.0f);
}
