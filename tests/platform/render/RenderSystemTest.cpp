#include "OffscreenFixture.h"

#include "platform/render/CircleRenderer.h"
#include "platform/render/QuadRenderer.h"

namespace {
const Rgba kRedPx { 255, 0, 0 };
const Rgba kBluePx { 0, 0, 255 };
const Rgba kBlackPx { 0, 0, 0 };

QuadRenderer& AddQuad(GameObject& root, Vector3 position, Color color, Vector2 size)
{
    GameObject& object = root.CreateChild("quad");
    object.transform().position(position);
    return object.AddComponent<QuadRenderer>(Material(color), size);
}
} // namespace

// A 200 x 100 screen: wider than the 9:20 column, as a tablet or a landscape window is.
class Cameras : public OffscreenFixture {
protected:
    Cameras()
        : OffscreenFixture(200, 100)
    {
    }
};

TEST_F(Cameras, ViewportRectDrawsOnlyInsideItsColumn)
{
    Camera& camera = AddCamera(0, 0, 5, Color { 0, 0, 1, 1 });
    camera.rect({ 0.25f, 0, 0.5f, 1 });
    // Far wider than the view: whatever is outside the column must stay black.
    AddQuad(root, { 0, 0, 0 }, Color { 1, 0, 0, 1 }, { 100, 2 });
    RenderFrame();
    for (int x : { 0, 49, 150, 199 }) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x, 50), kBlackPx);
        EXPECT_EQ(At(x, 90), kBlackPx);
    }
    EXPECT_EQ(At(50, 50), kRedPx);
    EXPECT_EQ(At(149, 50), kRedPx);
    EXPECT_EQ(At(100, 90), kBluePx); // the camera's background inside the column
    // 100 pixels of viewport height for 10 units: (0, 0) sits at the column's centre.
    EXPECT_EQ(At(100, 60), kBluePx);
    EXPECT_EQ(At(100, 59), kRedPx);
}

TEST_F(Cameras, ClearScreenFirstBlacksOutAnEarlierPicture)
{
    Camera& full = AddCamera(0, 0, 5, Color { 0, 0, 1, 1 });
    full.depth(0);
    Camera& column = AddCamera(0, 0, 5, Color { 1, 0, 0, 1 });
    column.depth(1);
    column.rect({ 0.25f, 0, 0.5f, 1 });
    RenderFrame();
    EXPECT_EQ(At(10, 50), kBluePx); // the full camera shows beside the column
    EXPECT_EQ(At(100, 50), kRedPx);

    column.clearScreenFirst(true);
    RenderFrame();
    EXPECT_EQ(At(10, 50), kBlackPx);
    EXPECT_EQ(At(100, 50), kRedPx);
}

TEST_F(Cameras, GreyAmountDesaturatesWhatTheCameraDraws)
{
    struct Case {
        float amount;
        Rgba expected; // red (255, 0, 0) towards its luma 0.299 x 255 = 76
    };
    const Case cases[] = { { 0, { 255, 0, 0 } }, { 0.5f, { 166, 38, 38 } }, { 1, { 76, 76, 76 } } };
    Camera& camera = AddCamera(0, 0, 5, Color::White());
    AddQuad(root, { 0, 0, 0 }, Color { 1, 0, 0, 1 }, { 2, 2 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        camera.luminosityAmount(c.amount);
        RenderFrame();
        EXPECT_TRUE(Near(At(100, 50), c.expected)) << At(100, 50);
        EXPECT_EQ(At(100, 90), (Rgba { 255, 255, 255 })); // white stays white
    }
}

TEST_F(Cameras, GreyStaysWithItsCamera)
{
    Camera& grey = AddCamera(0, 0, 5, Color::Black());
    grey.luminosityAmount(1);
    Camera& colour = AddCamera(100, 0, 5, Color::Black());
    colour.depth(1);
    colour.clearFlags(Camera::ClearFlags::Nothing);
    colour.cullingMask(1u << 3);
    grey.cullingMask(1u << 0);
    AddQuad(root, { -5, 0, 0 }, Color { 1, 0, 0, 1 }, { 2, 2 });
    QuadRenderer& seenByColour = AddQuad(root, { 105, 0, 0 }, Color { 1, 0, 0, 1 }, { 2, 2 });
    seenByColour.gameObject().layer(3);
    RenderFrame();
    EXPECT_TRUE(Near(At(50, 50), { 76, 76, 76 })) << At(50, 50);
    EXPECT_EQ(At(150, 50), kRedPx);
}

TEST_F(Cameras, CamerasDrawInDepthOrder)
{
    Camera& late = AddCamera(0, 0, 5, Color { 1, 0, 0, 1 });
    late.depth(2);
    late.rect({ 0, 0, 0.5f, 1 });
    Camera& early = AddCamera(0, 0, 5, Color { 0, 0, 1, 1 });
    early.depth(1);
    RenderFrame();
    EXPECT_EQ(At(50, 50), kRedPx); // both cover it; the later depth wins
    EXPECT_EQ(At(150, 50), kBluePx); // only the earlier one covers it
}

TEST_F(Cameras, ScreenAndWorldPointsRoundTrip)
{
    Camera& camera = AddCamera(0, 9, 5);
    camera.rect({ 0.25f, 0, 0.5f, 1 });
    // 10 pixels per unit; the column's centre (100, 50) shows (0, 9).
    const Vector3 world = camera.ScreenToWorldPoint({ 120, 70, 0 });
    EXPECT_NEAR(world.x, 2, 1e-4);
    EXPECT_NEAR(world.y, 11, 1e-4);
    const Vector3 back = camera.WorldToScreenPoint({ -3, 4, 0 });
    EXPECT_NEAR(back.x, 70, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-4);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
}
