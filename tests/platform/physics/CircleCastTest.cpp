/*
 * Checks Physics2D::CircleCast against distances, normals and points worked out by hand. A table
 * of casts runs through one walled field with a brick, under both engine settings; two further
 * tests cover which colliders a cast sees and how scale and offset enter. No scene here is ever
 * ticked, so each cast has to work from the current transforms and component states, not from the
 * result of a step.
 */
#include "PhysicsScene.h"

#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float r = PhysicsScene::kBallRadius;

// One cast and its expected result. In a row that expects no hit, the last three fields are never
// read.
struct CastCase {
    const char* name;
    Vector2 origin;
    Vector2 direction;
    float distance;
    const char* layers; // "all" or "stage"
    const char* expected; // name of the hit object, or "" for no hit
    float hitDistance;
    Vector2 normal;
    Vector2 point;
};

// A brick at (0, 10), 2.9 x 1.9 (faces at x = +-1.45, y = 9.05 and 10.95), in the walled field.
const float kCornerRise = std::sqrt(r * r - 0.2f * 0.2f);
const CastCase kCases[] = {
    { "straight up onto the brick", { 0, 2 }, { 0, 1 }, 54, "all", "brick", 9.05f - r - 2, { 0, -1 }, { 0, 9.05f } },
    { "stage only passes the brick", { 0, 2 }, { 0, 1 }, 54, "stage", "wall_Top", 18 - r - 2, { 0, -1 }, { 0, 18 } },
    { "beside the brick to the top wall", { 5, 2 }, { 0, 1 }, 54, "all", "wall_Top", 18 - r - 2, { 0, -1 }, { 5, 18 } },
    { "grazing the brick's corner", { 1.65f, 2 }, { 0, 1 }, 54, "all", "brick", 9.05f - kCornerRise - 2,
        Vector2 { 0.2f, -kCornerRise } / r, { 1.45f, 9.05f } },
    { "to the right wall", { 8, 5 }, { 1, 0 }, 54, "all", "wall_Right", 9 - r - 8, { -1, 0 }, { 9, 5 } },
    { "too short to reach", { 0, 2 }, { 0, 1 }, 5, "all", "", 0, {}, {} },
    { "start overlapping the wall, moving in", { 8.9f, 5 }, { 1, 0 }, 54, "all", "wall_Right", 0, { -1, 0 }, { 9, 5 } },
    { "start overlapping the wall, moving away", { 8.9f, 5 }, { -1, 0 }, 54, "all", "wall_Right", 0, { -1, 0 },
        { 9, 5 } },
    { "start with the centre inside the brick", { 0.2f, 10.5f }, { 1, 0 }, 54, "all", "brick", 0, { 0, 1 },
        { 0.2f, 10.95f } },
    // The aim guide's first cast from a launch point clamped to the right edge, at 10 degrees.
    { "launch point at the right edge",
        { 8.64f + r * std::cos(10 * Mathf::Deg2Rad), r + r* std::sin(10 * Mathf::Deg2Rad) },
        { std::cos(10 * Mathf::Deg2Rad), std::sin(10 * Mathf::Deg2Rad) }, 54, "all", "wall_Right", 0, { -1, 0 },
        { 9, 0.4225f } },
};

// Compares each axis by itself, so a failure shows which one is off.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
} // namespace

TEST(CircleCast, ReturnsTheNearestHitIncludingStartingOverlaps)
{
    // The engine choice concerns how balls are simulated, so the same table must hold for both
    // settings.
    for (bool solver : { true, false }) {
        PhysicsScene scene(solver);
        scene.FieldWalls();
        scene.Brick({ 0, 10 }).name("brick");
        const std::uint32_t all = LayerMask::GetMask({ "Brick", "Stage" });
        const std::uint32_t stage = LayerMask::GetMask({ "Stage" });
        for (const CastCase& c : kCases) {
            SCOPED_TRACE(c.name);
            // Any row whose layers text is not "all" is cast against the Stage layer only, which
            // is how the brick gets skipped.
            const RaycastHit2D hit = Physics2D::CircleCast(
                c.origin, r, c.direction, c.distance, std::string(c.layers) == "all" ? all : stage);
            if (std::string(c.expected).empty()) {
                EXPECT_FALSE(hit);
                continue;
            }
            // ASSERT, because the lines below follow hit.collider.
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
            EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
            ExpectNear(hit.normal, c.normal, 1e-4f);
            ExpectNear(hit.point, c.point, 1e-4f);
            // The centroid is the circle's centre at the moment of touch, a radius away from
            // hit.point; for a starting overlap it is the origin itself.
            ExpectNear(hit.centroid, c.origin + c.direction.normalized() * c.hitDistance, 1e-4f);
        }
    }
}

// Repeats one upward cast from (0, 2) while the brick in its path is moved, turned, disabled and
// deactivated. Each change has to show in the very next cast.
TEST(CircleCast, SeesOnlyEnabledSolidCollidersWhereTheirTransformsAre)
{
    PhysicsScene scene;
    scene.FieldWalls();
    GameObject& brick = scene.Brick({ 0, 10 });
    GameObject& pickup = scene.root->CreateChild("pickup");
    pickup.transform().position(Vector3 { 0, 5, 0 });
    pickup.AddComponent<CircleCollider2D>(0.72f).isTrigger(true);
    // With every layer in the mask, the pickup can only be passed over because it is a trigger,
    // not because of its layer.
    const std::uint32_t mask = LayerMask::kEverything;

    // The trigger in the path is not hit; the brick behind it is.
    RaycastHit2D hit = Physics2D::CircleCast({ 0, 2 }, r, { 0, 1 }, 54, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "brick");

    // Moved by game code: seen at its new place at once, before any step.
    brick.transform().position(Vector3 { 0, 6, 0 });
    hit = Physics2D::CircleCast({ 0, 2 }, r, { 0, 1 }, 54, mask);
    ASSERT_TRUE(hit);
    // The lower face is now at 6 - 0.95 = 5.05, so the centre travels 5.05 - 0.36 - 2 = 2.69.
    EXPECT_NEAR(hit.distance, 6 - 0.95f - r - 2, 1e-4f);

    // Rotated a quarter turn: the brick's long side now spans y.
    brick.transform().rotationZ(90);
    hit = Physics2D::CircleCast({ 0, 2 }, r, { 0, 1 }, 54, mask);
    ASSERT_TRUE(hit);
    // Half of the 2.9 side now points down, which brings the face to 4.55 and shortens the way to
    // 2.19.
    EXPECT_NEAR(hit.distance, 6 - 1.45f - r - 2, 1e-4f);

    // Disabled collider, then inactive object: the cast goes on to the top wall.
    brick.GetComponent<BoxCollider2D>()->enabled(false);
    hit = Physics2D::CircleCast({ 0, 2 }, r, { 0, 1 }, 54, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "wall_Top");
    // The collider is switched on again first, so that the next miss is due to the inactive object
    // alone.
    brick.GetComponent<BoxCollider2D>()->enabled(true);
    brick.SetActive(false);
    hit = Physics2D::CircleCast({ 0, 2 }, r, { 0, 1 }, 54, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "wall_Top");
    brick.SetActive(true);
    hit = Physics2D::CircleCast({ 0, 2 }, r, { 0, 1 }, 54, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "brick");
}

// Collider sizes are local and must be multiplied by the object's scale before the cast. Both
// casts are placed so that using the unscaled size would miss or give another distance.
TEST(CircleCast, ScaledBoxAndOffsetCircleUseTheirWorldSize)
{
    PhysicsScene scene;
    GameObject& box = scene.root->CreateChild("box");
    box.transform().position(Vector3 { 0, 10, 0 });
    box.transform().localScale({ 4, 2, 1 });
    box.AddComponent<BoxCollider2D>(Vector2 { 1, 1 });
    GameObject& disc = scene.root->CreateChild("disc");
    disc.transform().position(Vector3 { 10, 0, 0 });
    disc.transform().localScale({ 2, 2, 1 });
    disc.AddComponent<CircleCollider2D>(0.5f).offset({ 0, 3 });

    // Scaled by (4, 2), the unit box spans x from -2 to 2 and y from 9 to 11. At x = 1.9 the small
    // circle meets it, but would pass an unscaled box that ends at x = 0.5.
    RaycastHit2D hit = Physics2D::CircleCast({ 1.9f, 0 }, 0.1f, { 0, 1 });
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "box");
    EXPECT_NEAR(hit.distance, 9 - 0.1f, 1e-4f);

    // Offset 3 local units, scaled by 2: the disc of radius 1 sits at (10, 6).
    hit = Physics2D::CircleCast({ 0, 6 }, 0.5f, { 1, 0 }, 54);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "disc");
    EXPECT_NEAR(hit.distance, 10 - 1 - 0.5f, 1e-4f);
}
