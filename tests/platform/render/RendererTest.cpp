/*
 * Draws each kind of renderer into a 100 x 100 picture and checks single pixels or counts of
 * matching ones. Every test adds its objects under the shared root, renders a frame, and often
 * changes a setting and renders again to see the difference. Trails and particles also need
 * RenderSystem::Update, which moves their time forward; RenderFrame only draws the state reached
 * so far. Expected positions follow from the fixture's scale: pixel = 50 + 10 * world.
 */
#include "OffscreenFixture.h"

#include "platform/render/CircleRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {
const Color kRed { 1, 0, 0, 1 };
const Color kGreen { 0, 1, 0, 1 };
const Color kBlue { 0, 0, 1, 1 };
const Rgba kRedPx { 255, 0, 0 };
const Rgba kGreenPx { 0, 255, 0 };
const Rgba kBluePx { 0, 0, 255 };
const Rgba kBlackPx { 0, 0, 0 };
const Rgba kWhitePx { 255, 255, 255 };
} // namespace

// 100 x 100 pixels showing world x and y from -5 to 5: 10 pixels per unit, world (0, 0) at
// pixel (50, 50).
class Renderers : public OffscreenFixture {
protected:
    // The camera is kept because some tests later change its background or culling mask.
    Renderers() { camera = &AddCamera(0, 0, 5); }

    // Puts a new component on a new object of its own, so each shape can be moved, hidden or put
    // on a layer separately. The arguments after the position go to the component's constructor.
    template <class T, class... Args> T& Add(Vector3 position, Args&&... args)
    {
        GameObject& object = root.CreateChild("object");
        object.transform().position(position);
        return object.AddComponent<T>(std::forward<Args>(args)...);
    }

    Camera* camera = nullptr;
};

TEST_F(Renderers, CircleQuadAndTextLandOnTheirPixels)
{
    Add<QuadRenderer>({ -2, 2, 0 }, Material(kGreen), Vector2 { 2, 2 });
    Add<CircleRenderer>({ 2, 2, 0 }, Material(kRed), 1.0f);
    auto& text = Add<TextRenderer>({ 0, -2, 0 }, "88", Font::English());
    text.size(2);
    RenderFrame();

    // Quad: pixel columns 20..39, rows 60..79.
    EXPECT_EQ(At(30, 70), kGreenPx);
    // The samples lie one pixel inside the quad's edges and the black ones two pixels or so
    // outside, so the blending of an edge pixel does not matter.
    EXPECT_EQ(At(21, 61), kGreenPx);
    EXPECT_EQ(At(38, 78), kGreenPx);
    EXPECT_EQ(At(18, 70), kBlackPx);
    EXPECT_EQ(At(41, 70), kBlackPx);
    // Circle: radius 10 pixels around (70, 70).
    EXPECT_EQ(At(70, 70), kRedPx);
    EXPECT_EQ(At(78, 70), kRedPx);
    EXPECT_EQ(At(70, 62), kRedPx);
    // The centre of this pixel is 7.5 px from the circle's centre both ways, about 10.6 px in a
    // straight line and so just beyond the radius of 10.
    EXPECT_EQ(At(77, 77), kBlackPx); // inside the bounding square, outside the disc
    EXPECT_EQ(At(82, 70), kBlackPx);
    // Text: white glyph pixels around (50, 30), none far from it.
    EXPECT_GT(CountNear(kWhitePx, 35, 18, 66, 43), 15);
    // These two areas lie left of and below the text, and catch glyphs drawn at a wrong place or
    // far too large.
    EXPECT_EQ(CountNear(kWhitePx, 0, 0, 30, 45), 0);
    EXPECT_EQ(CountNear(kWhitePx, 0, 0, 100, 15), 0);
}

TEST_F(Renderers, RingLeavesItsHoleAndScaleSizesShapes)
{
    auto& ring = Add<CircleRenderer>({ 0, 0, 0 }, Material(kBlue), 0.5f, 0.25f);
    ring.transform().localScale({ 6, 6, 1 }); // outer radius 30 px, inner 15 px
    RenderFrame();
    EXPECT_EQ(At(50, 50), kBlackPx);
    // 22 px falls between the inner radius 15 and the outer 30, while 33 is beyond the ring.
    EXPECT_EQ(At(50 + 22, 50), kBluePx);
    EXPECT_EQ(At(50, 50 - 22), kBluePx);
    EXPECT_EQ(At(50 + 33, 50), kBlackPx);
}

TEST_F(Renderers, RotatedQuadAndRoundedCorners)
{
    auto& diamond = Add<QuadRenderer>({ -2.5f, 0, 0 }, Material(kGreen), Vector2 { 3, 3 });
    diamond.transform().localRotationZ(45);
    auto& rounded = Add<QuadRenderer>({ 2.5f, 0, 0 }, Material(kRed), Vector2 { 4, 4 });
    rounded.cornerRadius(1.5f);
    RenderFrame();
    // The diamond reaches 21 px left and right of its centre (25, 50) but not its square's corner.
    EXPECT_EQ(At(25, 50), kGreenPx);
    EXPECT_EQ(At(25 + 18, 50), kGreenPx);
    // A side of 3 units gives a half diagonal of 1.5 * 1.414 = 2.12 units, or 21 px. A point is
    // inside the diamond while its horizontal and vertical distances add up to no more than that;
    // 12 + 12 = 24 is outside, though an unrotated square would cover it.
    EXPECT_EQ(At(25 + 12, 50 + 12), kBlackPx);
    // The rounded square (columns 55..94, rows 30..69, corner radius 15 px) keeps its sides
    // but not its corners.
    EXPECT_EQ(At(75, 50), kRedPx);
    EXPECT_EQ(At(56, 50), kRedPx);
    EXPECT_EQ(At(75, 69), kRedPx);
    // The corner's arc is centred at (70, 55). This pixel is about 19.8 px away from there, more
    // than the radius of 15, so it is cut off.
    EXPECT_EQ(At(56, 69), kBlackPx);
    EXPECT_EQ(At(94, 30), kBlackPx);
}

TEST_F(Renderers, FarToNearWithSortingOrderFirstAndCreationOrderForTies)
{
    struct Case {
        const char* what;
        float zFirst, zSecond;
        int orderFirst, orderSecond;
        Rgba seen; // first quad red, second blue
    };
    // The camera is at z = -10 looking towards z = 0, so the smaller z is the nearer one. In the
    // last case red is nearer, at 0 against 1, but blue has the higher sorting order and is drawn
    // over it.
    const Case cases[] = {
        { "nearer second", 1, 0, 0, 0, kBluePx },
        { "nearer first", 0, 1, 0, 0, kRedPx },
        { "tie: later created on top", 0, 0, 0, 0, kBluePx },
        { "sorting order beats depth", 0, 1, 0, 1, kBluePx },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& first = Add<QuadRenderer>({ 0, 0, c.zFirst }, Material(kRed), Vector2 { 4, 4 });
        auto& second = Add<QuadRenderer>({ 0, 0, c.zSecond }, Material(kBlue), Vector2 { 4, 4 });
        first.sortingOrder(c.orderFirst);
        second.sortingOrder(c.orderSecond);
        RenderFrame();
        EXPECT_EQ(At(50, 50), c.seen);
        // Objects stay under root for the whole test, so each pair is switched off before the next
        // case; otherwise the old quads would take part in its ordering.
        first.gameObject().SetActive(false);
        second.gameObject().SetActive(false);
    }
}

TEST_F(Renderers, OnlyActiveEnabledRenderersOnSeenLayersAreDrawn)
{
    auto& hidden = Add<QuadRenderer>({ -3, 0, 0 }, Material(kRed), Vector2 { 2, 2 });
    auto& disabled = Add<QuadRenderer>({ 0, 0, 0 }, Material(kRed), Vector2 { 2, 2 });
    auto& otherLayer = Add<QuadRenderer>({ 3, 0, 0 }, Material(kRed), Vector2 { 2, 2 });
    Add<QuadRenderer>({ 0, 3, -20 }, Material(kRed), Vector2 { 2, 2 }); // behind the camera
    hidden.gameObject().SetActive(false);
    disabled.enabled(false);
    otherLayer.gameObject().layer(5);
    // Every layer except 5, the one otherLayer was just moved to.
    camera->cullingMask(~(1u << 5));
    RenderFrame();
    EXPECT_EQ(At(20, 50), kBlackPx);
    EXPECT_EQ(At(50, 50), kBlackPx);
    EXPECT_EQ(At(80, 50), kBlackPx);
    EXPECT_EQ(At(50, 80), kBlackPx);

    hidden.gameObject().SetActive(true);
    disabled.enabled(true);
    camera->cullingMask(~0u);
    RenderFrame();
    EXPECT_EQ(At(20, 50), kRedPx);
    EXPECT_EQ(At(50, 50), kRedPx);
    EXPECT_EQ(At(80, 50), kRedPx);
    // The last quad is at z = -20, behind the camera at -10, so it stays unseen even with every
    // layer enabled.
    EXPECT_EQ(At(50, 80), kBlackPx);
}

TEST_F(Renderers, SharedMaterialRecoloursEveryHolderAndAnInstanceOnlyItsOwn)
{
    Material shared(kRed);
    auto& left = Add<QuadRenderer>({ -2, 0, 0 }, shared, Vector2 { 2, 2 });
    auto& right = Add<QuadRenderer>({ 2, 0, 0 }, shared, Vector2 { 2, 2 });
    // The colour changes after both quads were built, so they show green only if they share the
    // material's settings with this handle.
    shared.color(kGreen);
    RenderFrame();
    EXPECT_EQ(At(30, 50), kGreenPx);
    EXPECT_EQ(At(70, 50), kGreenPx);

    // From here right has settings of its own, and the change to shared on the next line reaches
    // only left.
    right.materialInstance().color(kBlue);
    shared.color(kRed);
    RenderFrame();
    EXPECT_EQ(At(30, 50), kRedPx);
    EXPECT_EQ(At(70, 50), kBluePx);
    EXPECT_FALSE(right.material() == left.material());

    // Assigning a material replaces the instance, so right follows shared again.
    right.material(shared);
    RenderFrame();
    EXPECT_EQ(At(70, 50), kRedPx);

    // The next instance starts from the shared settings again; one that someone else still holds
    // is never handed out a second time.
    Material kept = right.materialInstance();
    EXPECT_EQ(kept.color(), shared.color());
    kept.color(kBlue);
    right.material(shared);
    // kept still refers to the earlier instance. If that one were handed out again, this green
    // would show up in kept too, which the check for blue below rules out.
    right.materialInstance().color(kGreen);
    RenderFrame();
    EXPECT_EQ(kept.color(), kBlue);
    EXPECT_EQ(At(30, 50), kRedPx);
    EXPECT_EQ(At(70, 50), kGreenPx);
}

TEST_F(Renderers, DashedLineScrollsWithItsOffset)
{
    // Dashes of 1 unit (10 px) every 2 units along y = 0 from x = -5 to 5.
    auto& line = Add<LineRenderer>({ 0, 0, 0 }, Material(kGreen), 0.4f);
    line.SetLine({ -5, 0 }, { 5, 0 });
    line.SetDash(1, 1);
    RenderFrame();
    // Compares with exact green, so a blended pixel at the end of a dash does not count. The
    // samples sit mid-dash and mid-gap.
    const auto dashAt = [&](int x) { return At(x, 50) == kGreenPx; };
    EXPECT_TRUE(dashAt(5));
    EXPECT_FALSE(dashAt(15));
    EXPECT_TRUE(dashAt(25));
    EXPECT_FALSE(dashAt(35));

    // Half a dash is 5 px, so the first dash moves from columns 0..9 to 5..14 and the next to
    // 25..34. Columns 2 and 20 fall into gaps, 10 and 30 onto dashes.
    line.dashOffset(-0.25f); // half a dash further along
    RenderFrame();
    EXPECT_FALSE(dashAt(2));
    EXPECT_TRUE(dashAt(10));
    EXPECT_FALSE(dashAt(20));
    EXPECT_TRUE(dashAt(30));
}

TEST_F(Renderers, TrailFollowsItsObjectAndFadesTowardsItsTail)
{
    // On white, a fading blue trail lets more red through, so the red channel measures how
    // transparent it is.
    camera->backgroundColor(Color::White());
    auto& trail = Add<TrailRenderer>({ -4, 0, 0 }, Material(kBlue));
    trail.time(1);
    trail.startWidth(1);
    trail.endWidth(1);
    // Moves 8 units to the right over 0.8 s.
    for (int frame = 0; frame <= 8; ++frame) {
        trail.transform().position({ -4.0f + static_cast<float>(frame), 0, 0 });
        // The update follows the move, so the trail can pick up each new position; nine rounds
        // take it from x = -4 to 4.
        RenderSystem::Update(0.1f);
    }
    RenderFrame();
    const Rgba head = At(85, 50);
    const Rgba middle = At(50, 50);
    const Rgba tail = At(15, 50);
    // Blue over white: the more opaque, the less red.
    EXPECT_LT(head.r, 60) << head;
    EXPECT_GT(middle.r, head.r + 30) << middle;
    EXPECT_GT(tail.r, middle.r + 30) << tail;
    EXPECT_GE(head.b, 250) << head;
    // A width of 1 unit reaches 5 px to either side of row 50, so row 60 is clear.
    EXPECT_EQ(At(50, 60), kWhitePx); // outside its width
    EXPECT_EQ(At(95, 50), kWhitePx); // ahead of the object

    // Older than its time: gone from the tail first.
    RenderSystem::Update(0.5f);
    RenderFrame();
    EXPECT_EQ(At(15, 50), kWhitePx);
    EXPECT_NE(At(80, 50), kWhitePx);

    // No update runs before the next frame, so a time of zero has to hide the trail at drawing
    // time.
    trail.time(0);
    RenderFrame();
    EXPECT_EQ(At(80, 50), kWhitePx);
}

// Straight runs are drawn with fewer points; a bounce keeps its corner.
TEST_F(Renderers, TrailKeepsTheCornerOfABounce)
{
    camera->backgroundColor(Color::White());
    auto& trail = Add<TrailRenderer>({ -4, 0, 0 }, Material(kBlue));
    trail.time(1);
    trail.startWidth(1);
    trail.endWidth(1);
    // Four units to the right, then four up, in equal steps with the bend at the origin.
    const Vector3 path[] = { { -4, 0, 0 }, { -3, 0, 0 }, { -2, 0, 0 }, { -1, 0, 0 }, { 0, 0, 0 }, { 0, 1, 0 },
        { 0, 2, 0 }, { 0, 3, 0 }, { 0, 4, 0 } };
    for (const Vector3& at : path) {
        trail.transform().position(at);
        RenderSystem::Update(0.1f);
    }
    RenderFrame();
    EXPECT_NE(At(50, 50), kWhitePx); // the corner
    EXPECT_NE(At(30, 50), kWhitePx); // the first leg
    EXPECT_NE(At(50, 70), kWhitePx); // the second leg
    // This pixel is world (-2, 2), halfway along the straight line from the path's start to its
    // end. It would be coloured if the corner point were dropped.
    EXPECT_EQ(At(30, 70), kWhitePx); // no short cut across the bend
}

TEST_F(Renderers, TrailForgetsItsPathWhenReactivated)
{
    auto& trail = Add<TrailRenderer>({ -4, 0, 0 }, Material(kBlue));
    trail.time(1);
    RenderSystem::Update(0.1f);
    trail.gameObject().SetActive(false);
    trail.transform().position({ 4, 0, 0 });
    trail.gameObject().SetActive(true);
    RenderSystem::Update(0.1f);
    // Only the new place is left; the point recorded at x = -4 before the deactivation must be
    // gone.
    EXPECT_EQ(trail.pointCount(), 1u);
    RenderFrame();
    // The wide tolerance also counts a half-faded line: on black, a blue of 135 or more is within
    // 120 of full blue.
    EXPECT_EQ(CountNear(kBluePx, 0, 0, 100, 100, 120), 0) << "no line from the old place";
}

TEST_F(Renderers, ParticlesBurstMoveAndDie)
{
    auto& effect = Add<ParticleEffect>({ 0, 0, 0 }, Material(kRed));
    effect.count(12);
    // Equal lower and upper values here and below leave no spread in lifetime, speed or size, so
    // the distances and the time of death can be predicted.
    effect.lifetime(0.5f, 0.5f);
    effect.speed(10, 10);
    effect.size(1, 1);
    // White leaves the material's red as it is, which the pixel counts rely on.
    effect.colors(Color::White(), Color::White());
    effect.Play();
    EXPECT_EQ(effect.particleCount(), 12u);
    RenderSystem::Update(0.25f); // 2.5 units out from the centre
    RenderFrame();
    // With a size of 1 unit, particles 2.5 units out leave the centre uncovered.
    EXPECT_EQ(At(50, 50), kBlackPx);
    EXPECT_GT(CountNear(kRedPx, 0, 0, 100, 100), 30);
    // 0.55 s in total, past the lifetime of 0.5 s.
    RenderSystem::Update(0.3f);
    EXPECT_FALSE(effect.isAlive());
    RenderFrame();
    EXPECT_EQ(CountNear(kRedPx, 0, 0, 100, 100), 0);
}

TEST_F(Renderers, TextMeasuresWiderForLongerText)
{
    auto& text = Add<TextRenderer>({ 0, 0, 0 }, "1", Font::English());
    text.size(2);
    const float one = text.MeasureWidth();
    text.text("1111");
    EXPECT_GT(one, 0);
    // Four equal digits should be about four times as wide as one; the slack of one digit allows
    // for spacing.
    EXPECT_NEAR(text.MeasureWidth(), 4 * one, one);
}
