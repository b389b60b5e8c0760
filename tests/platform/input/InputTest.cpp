/*
 * Queues pointer, mouse and key events and reads back the state that BeginFrame makes of them.
 * Queued events take effect only at a BeginFrame, and a press and its release show up in separate
 * frames even when queued together. Input is static, so the fixture resets it before and after
 * each test.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

struct InputTest : ::testing::Test {
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }
};

TEST_F(InputTest, APointerChangesPhaseOncePerFrameAndKeepsItsOrder)
{
    Input::QueueTouchDown(0, { 10, 20 });
    Input::QueueTouchMove(0, { 15, 25 });
    Input::QueueTouchUp(0, { 30, 40 });
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2 { 10, 20 }));
    Input::BeginFrame(); // the move and the up waited behind the down
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The move to (15, 25) gets no frame of its own; the up that follows it in the queue decides
    // the position.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2 { 30, 40 }));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::QueueTouchDown(1, { 0, 0 });
    Input::BeginFrame();
    // With no up queued behind it, a move is reported as Moved.
    Input::QueueTouchMove(1, { 5, 0 });
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
}

TEST_F(InputTest, HeldTouchIsStationaryAndMouseButtonsReportEdges)
{
    Input::QueueTouchDown(2, { 1, 1 });
    Input::BeginFrame();
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);

    Input::QueueMouseDown(0, { 5, 6 });
    Input::QueueMouseUp(0, { 7, 8 });
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The button already counts as not held in the frame that reports its release.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 7);
}

TEST_F(InputTest, TakenPointersAreHiddenUntilTheyEnd)
{
    Input::QueueTouchDown(0, { 1, 1 });
    Input::QueueTouchDown(1, { 2, 2 });
    Input::BeginFrame();
    Input::SetTaken(0, true);
    // A taken pointer is skipped in both the count and the indexing, so index 0 now means finger
    // 1, while AllTouches still lists both.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::AllTouches().size(), 2u);
    Input::QueueTouchUp(0, { 1, 1 });
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1); // still hidden in its Ended frame
    // This frame drops the ended touch, and the taken mark on finger 0 does not outlast it.
    Input::BeginFrame();
    Input::QueueTouchDown(0, { 3, 3 });
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 2); // a new touch with the same finger is free again

    Input::QueueBackKey();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    Input::BeginFrame();
    // The back key has no release event; it reads as down for a single frame.
    EXPECT_FALSE(Input::GetBackKeyDown());
}
