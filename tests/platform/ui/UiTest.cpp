/*
 * Checks presses, clipping, draw order, fading, tweens and layout of the UI on a 1080x1920 screen.
 * The tests build a small tree under the fixture's root, then feed pointers to the UICamera, run
 * engine frames, lay out a widget or read the draw list from UIRoot. The last test takes the
 * longer way through Input and UIInputBridge, where the order within a frame matters: BeginFrame,
 * then the bridge, then the game's look at the touches. Screen, Time and Input are static, so what
 * a test changes there has to be set back or set anew.
 */
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UIInputBridge.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITable.h"
#include "platform/ui/UITexture.h"

#include <gtest/gtest.h>

namespace {

// A 1080x1920 screen: one UI unit is one pixel, the centre is (540, 960).
struct UiFixture : ::testing::Test {
    UiFixture()
    {
        Screen::Set(1080, 1920);
        GameObject& rootObject = engine.SceneRoot().CreateChild("UIRoot");
        root = &rootObject.AddComponent<UIRoot>();
        camera = &rootObject.AddComponent<UICamera>();
        engine.AddFrameTick(*root);
    }

    // The sprite and the collider get the same size, so what is drawn is also what can be pressed.
    // The click handler keeps a reference to `clicks`, which must live as long as the button can
    // be clicked.
    UIButton& MakeButton(GameObject& parent, const char* name, Vector3 at, Vector2 size, int depth, int& clicks)
    {
        GameObject& o = parent.CreateChild(name);
        o.transform().localPosition(at);
        auto& sprite = o.AddComponent<UISprite>(UISprite::Shape::RoundedRect);
        sprite.SetDimensions(size.x, size.y);
        sprite.depth(depth);
        o.AddComponent<UICollider>(size);
        auto& button = o.AddComponent<UIButton>();
        button.onClick.push_back([&clicks] { ++clicks; });
        return button;
    }

    // Press and release go in as two calls with the same id, which ties them together. The frame
    // afterwards lets the engine act on them before the caller looks at its counters.
    void Tap(Vector2 down, Vector2 up, int id = 0)
    {
        UICamera::Pointer press { id, true, false, true, down };
        camera->Process({ &press, 1 });
        UICamera::Pointer release { id, false, true, false, up };
        camera->Process({ &release, 1 });
        engine.RunFrame(1.0f / 60);
    }

    Engine engine { 1.25f };
    UIRoot* root = nullptr;
    UICamera* camera = nullptr;
};

} // namespace

TEST_F(UiFixture, TheTopmostEnabledColliderTakesThePress)
{
    int below = 0, above = 0;
    MakeButton(root->gameObject(), "below", { 0, 0, 0 }, { 400, 400 }, 1, below);
    // Both buttons cover the screen's centre, so only the depths, 5 against 1, decide who gets the
    // tap.
    UIButton& top = MakeButton(root->gameObject(), "above", { 0, 0, 0 }, { 200, 200 }, 5, above);
    Tap({ 540, 960 }, { 540, 960 });
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);

    // Only the collider goes off; the button object stays active, yet the tap now falls through to
    // the one below.
    top.gameObject().GetComponent<UICollider>()->enabled(false);
    Tap({ 540, 960 }, { 540, 960 });
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(UiFixture, ATravelBeyondTheClickThresholdIsNoClickAndThePointerIsTakenUntilReleased)
{
    int clicks = 0;
    MakeButton(root->gameObject(), "b", { 0, 0, 0 }, { 1000, 1000 }, 1, clicks);
    camera->touchClickThreshold = 128;
    // The finger travels 200 pixels, past the threshold of 128. The release at x 740 is still on
    // the button, which reaches from 40 to 1040, so the distance alone prevents the click.
    Tap({ 540, 960 }, { 540 + 200, 960 });
    EXPECT_EQ(clicks, 0);
    camera->touchClickThreshold = 1920;
    Tap({ 540, 960 }, { 540 + 200, 960 });
    EXPECT_EQ(clicks, 1);

    UICamera::Pointer press { 3, true, false, true, { 540, 960 } };
    camera->Process({ &press, 1 });
    EXPECT_TRUE(camera->IsTaken(3));
    // (5, 5) lies outside the button, so this pointer stays free for others.
    UICamera::Pointer miss { 4, true, false, true, { 5, 5 } };
    camera->Process({ &miss, 1 });
    EXPECT_FALSE(camera->IsTaken(4));
}

TEST_F(UiFixture, AClippedAwayButtonTakesNoTouch)
{
    int clicks = 0;
    GameObject& menu = root->gameObject().CreateChild("menu");
    auto& panel = menu.AddComponent<UIPanel>();
    panel.clipping(UIPanel::Clipping::SoftClip);
    // A region of no height leaves nothing to touch. The button stays the same; only the last
    // value changes before the second tap.
    panel.baseClipRegion({ 0, 0, 180, 0 });
    MakeButton(menu, "item", { 0, 0, 0 }, { 100, 100 }, 1, clicks);
    Tap({ 540, 960 }, { 540, 960 });
    EXPECT_EQ(clicks, 0);
    panel.baseClipRegion({ 0, 0, 180, 1920 });
    Tap({ 540, 960 }, { 540, 960 });
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, DrawListOrdersByPanelThenWidgetDepthAndSkipsInactive)
{
    int ignored = 0;
    GameObject& high = root->gameObject().CreateChild("high");
    high.AddComponent<UIPanel>().depth(2);
    MakeButton(high, "a", { 0, 0, 0 }, { 10, 10 }, 0, ignored);
    MakeButton(root->gameObject(), "b", { 0, 0, 0 }, { 10, 10 }, 9, ignored);
    UIButton& hidden = MakeButton(root->gameObject(), "c", { 0, 0, 0 }, { 10, 10 }, 3, ignored);
    hidden.gameObject().SetActive(false);
    const auto& items = root->BuildDrawList().items();
    ASSERT_EQ(items.size(), 2u);
    // Widget depth 9 comes before depth 0 because the panel is compared first: the other button
    // sits in a panel of depth 2.
    EXPECT_EQ(items[0].widgetDepth, 9);
    EXPECT_EQ(items[1].panelDepth, 2);
}

// A button that cannot be pressed looks so: it and everything on it are drawn faded.
TEST_F(UiFixture, ADisabledButtonIsDrawnFadedWithItsParts)
{
    int ignored = 0;
    UIButton& button = MakeButton(root->gameObject(), "b", { 0, 0, 0 }, { 100, 40 }, 0, ignored);
    GameObject& mark = button.gameObject().CreateChild("mark");
    mark.AddComponent<UISprite>(UISprite::Shape::Circle).SetDimensions(10, 10);
    // Builds the draw list anew at each call, so it shows the button's state at that moment.
    const auto alphas = [&] {
        std::vector<float> found;
        for (const auto& item : root->BuildDrawList().items())
            found.push_back(item.color.a);
        return found;
    };
    EXPECT_EQ(alphas(), (std::vector<float> { 1, 1 }));
    button.isEnabled(false);
    const auto faded = alphas();
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_EQ(faded.size(), 2u);
    for (float a : faded)
        EXPECT_LT(a, 0.6f);
    button.isEnabled(true);
    EXPECT_EQ(alphas(), (std::vector<float> { 1, 1 }));
}

TEST_F(UiFixture, TweenAlphaRunsOnRealTimeWhilePaused)
{
    GameObject& o = root->gameObject().CreateChild("fade");
    auto& sprite = o.AddComponent<UISprite>();
    auto& tween = o.AddComponent<TweenAlpha>(0.0f, 1.0f);
    tween.duration = 0.5f;
    tween.ResetToBeginning();
    tween.PlayForward();
    // Scaled time stands still from here on; a tween that ran on it would stay at 0.
    Time::timeScale(0);
    for (int i = 0; i < 15; ++i)
        engine.RunFrame(1.0f / 60);
    // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s duration. A frame moves alpha by about
    // 0.033, so the tolerance allows for one frame more or less.
    EXPECT_NEAR(sprite.alpha(), 0.5f, 0.05f);
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0f / 60);
    // 45 frames make 0.75 s, past the end: alpha stops at 1 and does not run on to 1.5.
    EXPECT_FLOAT_EQ(sprite.alpha(), 1.0f);
    Time::timeScale(1.25f);
}

TEST_F(UiFixture, LabelsMeasureAndBreakLines)
{
    GameObject& o = root->gameObject().CreateChild("label");
    auto& label = o.AddComponent<UILabel>();
    label.fontSize(60);
    label.text("SCORE : 1234");
    const Vector2 one = label.printedSize();
    EXPECT_GT(one.x, 100);
    // 60 percent of the one-line width cannot hold the text in one line, so it has to break.
    label.maxWidth(one.x * 0.6f);
    EXPECT_NE(label.printedText().find('\n'), std::string::npos);
    // The extra 1 leaves room for rounding in the measured width.
    EXPECT_LE(label.printedSize().x, one.x * 0.6f + 1);
    EXPECT_GT(label.printedSize().y, one.y * 1.5f);
}

TEST_F(UiFixture, TableLaysActiveChildrenInRows)
{
    GameObject& o = root->gameObject().CreateChild("table");
    auto& table = o.AddComponent<UITable>();
    table.columns = 2;
    table.cellSize = { 100, 50 };
    for (int i = 0; i < 3; ++i)
        o.CreateChild("cell");
    table.Reposition();
    // With two columns, child 1 is the second cell of the first row, and child 2 starts the second
    // row one cell height down, where y is negative. Two rows of 50 make the content 100 high.
    EXPECT_EQ(o.children()[1]->transform().localPosition().x, 100);
    EXPECT_EQ(o.children()[2]->transform().localPosition().y, -50);
    EXPECT_EQ(table.contentSize().y, 100);
}

TEST_F(UiFixture, ATableSortedByNamePlacesChildrenInNameOrder)
{
    GameObject& o = root->gameObject().CreateChild("table");
    auto& table = o.AddComponent<UITable>();
    table.cellSize = { 100, 50 };
    table.sortByName = true;
    // Created out of order, so an order of creation would put item_2 at 0 and fail.
    for (const char* name : { "item_2", "item_0", "item_1" })
        o.CreateChild(name);
    table.Reposition();
    EXPECT_EQ(o.Find("item_0")->transform().localPosition().y, 0);
    EXPECT_EQ(o.Find("item_1")->transform().localPosition().y, -50);
    EXPECT_EQ(o.Find("item_2")->transform().localPosition().y, -100);
}

TEST_F(UiFixture, APictureDrawsAtItsOwnPixelSizeAndNothingWithoutOne)
{
    GameObject& o = root->gameObject().CreateChild("picture");
    auto& picture = o.AddComponent<UITexture>();
    EXPECT_TRUE(root->BuildDrawList().items().empty());
    picture.mainTexture(Texture::Create(320, 140));
    // Comes after the texture is set, as the size of 320x140 is taken from it.
    picture.MakePixelPerfect();
    const auto& items = root->BuildDrawList().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, UIDrawList::Item::Kind::Picture);
    EXPECT_EQ(items[0].texture, picture.mainTexture().get());
    EXPECT_EQ(items[0].width, 320);
    EXPECT_EQ(items[0].height, 140);
}

TEST_F(UiFixture, ATouchTakenByTheUiNeverReachesTheGame)
{
    int clicks = 0;
    MakeButton(root->gameObject(), "b", { 0, 0, 0 }, { 200, 200 }, 1, clicks);
    UIInputBridge bridge;
    Input::Reset();
    Input::QueueTouchDown(0, { 540, 960 });
    Input::QueueTouchDown(1, { 100, 100 });
    for (int frame = 0; frame < 3; ++frame) {
        // Both fingers go down before frame 0 and up in frame 1; frame 2 has no new events and
        // shows that nothing of finger 0 turns up late.
        if (frame == 1) {
            Input::QueueTouchUp(0, { 540, 960 });
            Input::QueueTouchUp(1, { 100, 100 });
        }
        // The bridge has to run after BeginFrame has taken in the queued events and before the
        // game looks at the touches, or finger 0 would be seen.
        Input::BeginFrame();
        bridge.Process();
        for (int i = 0; i < Input::touchCount(); ++i)
            EXPECT_NE(Input::GetTouch(i).fingerId, 0) << "frame " << frame;
        engine.RunFrame(1.0f / 60);
    }
    EXPECT_EQ(clicks, 1);
    Input::Reset();
}
