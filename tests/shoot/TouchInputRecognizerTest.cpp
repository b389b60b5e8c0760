/*
 * Feeds queued touch and mouse input to the recognizer frame by frame and checks which events it
 * announces. The fixture puts three receivers into the recognizer's static slots, and they copy
 * what they are given into a list that the tests compare in order. A test queues input, runs a
 * frame and repeats, so each frame yields at most one announcement in these scenarios. Input and
 * recognizer are static and shared between tests, which is why both are reset before and after a
 * test.
 */
#include "shoot/TouchInputRecognizer.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds copies of the swipe's values at the moment of the call. The swipe changes from frame to
// frame and may be dropped, so a kept reference could not show what the receiver saw.
struct Event {
    std::string kind;
    Swipe::State state;
    Vector3 position;
};

class TouchInputRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Input::Reset();
        TouchInputRecognizer::Clear();
        // The lambdas hold this fixture's pointer while the slots are static, so they must not be
        // called after the test object is gone. Each one records the position that belongs to its
        // phase: start, current or end.
        TouchInputRecognizer::_AnnounceTouch_Start = [this](Swipe& s) {
            events.push_back({ "start", s._State, s._StartPosition });
        };
        TouchInputRecognizer::_AnnounceTouch_Stay = [this](Swipe& s) {
            events.push_back({ "stay", s._State, s._CurrentPosition });
        };
        TouchInputRecognizer::_AnnounceTouch_End = [this](Swipe& s) {
            events.push_back({ "end", s._State, s._EndPosition });
        };
    }
    void TearDown() override
    {
        TouchInputRecognizer::Clear();
        Input::Reset();
    }

    // One frame as an aiming turn state sees it.
    void Frame()
    {
        // BeginFrame has to run before Recognize, so that the recognizer works on the input queued
        // since the last frame.
        Input::BeginFrame();
        TouchInputRecognizer::Recognize();
    }

    // Reduces the events to their kinds, so a test can compare the whole order in one step and
    // make sure the indices it uses next exist.
    std::vector<std::string> Announced() const
    {
        std::vector<std::string> kinds;
        for (const auto& e : events)
            kinds.push_back(e.kind);
        return kinds;
    }

    std::vector<Event> events;
};

using Kinds = std::vector<std::string>;

} // namespace

// Four frames give four events: down announces a start, a still finger and a moved finger both
// announce a stay, and up announces the end. Stay therefore means "still down", not "has moved".
TEST_F(TouchInputRecognizerTest, TouchDragAnnouncesStartMovesAndEnd)
{
    Input::QueueTouchDown(7, { 100, 200 });
    Frame();
    Frame(); // held still
    Input::QueueTouchMove(7, { 150, 260 });
    Frame();
    Input::QueueTouchUp(7, { 160, 270 });
    Frame();

    // This must be an ASSERT: with fewer than four events the index accesses below would run past
    // the end of the list.
    ASSERT_EQ(Announced(), (Kinds { "start", "stay", "stay", "end" }));
    EXPECT_EQ(events[0].state, Swipe::State::START);
    EXPECT_EQ(events[0].position, (Vector3 { 100, 200, 0 }));
    EXPECT_EQ(events[1].state, Swipe::State::STAY);
    // No move was queued for the second frame, so the current position is still the start
    // position.
    EXPECT_EQ(events[1].position, (Vector3 { 100, 200, 0 }));
    EXPECT_EQ(events[2].position, (Vector3 { 150, 260, 0 }));
    EXPECT_EQ(events[3].state, Swipe::State::END);
    // The end position comes from the up event at 160, 270, not from the last move at 150, 260.
    EXPECT_EQ(events[3].position, (Vector3 { 160, 270, 0 }));
    EXPECT_EQ(TouchInputRecognizer::CurrentSwipe(), nullptr);
    EXPECT_EQ(TouchInputRecognizer::TrackedFinger(), -1);
}

// Without any touch, mouse button 0 goes through the same start, stay and end as a finger. The
// fifth frame shows that a closed swipe announces nothing more.
TEST_F(TouchInputRecognizerTest, MousePressDragReleaseWithoutTouches)
{
    Input::QueueMouseDown(0, { 10, 20 });
    Frame();
    Input::QueueMouseMove({ 30, 40 });
    Frame();
    Frame();
    Input::QueueMouseUp(0, { 50, 60 });
    Frame();
    Frame(); // nothing open any more

    ASSERT_EQ(Announced(), (Kinds { "start", "stay", "stay", "end" }));
    EXPECT_EQ(events[0].position, (Vector3 { 10, 20, 0 }));
    EXPECT_EQ(events[1].position, (Vector3 { 30, 40, 0 }));
    EXPECT_EQ(events[3].position, (Vector3 { 50, 60, 0 }));
}

// Button 1 goes down and up over two frames without one announcement, so a secondary click cannot
// start a shot.
TEST_F(TouchInputRecognizerTest, OtherMouseButtonsAreIgnored)
{
    Input::QueueMouseDown(1, { 10, 20 });
    Frame();
    Input::QueueMouseUp(1, { 10, 20 });
    Frame();
    EXPECT_TRUE(events.empty());
}

// Closing the swipe must not depend on someone listening. With the end slot set to null, the up
// event still has to clear the current swipe and set the tracked finger back to -1.
TEST_F(TouchInputRecognizerTest, EndWithoutReceiverStillClosesTheSwipe)
{
    TouchInputRecognizer::_AnnounceTouch_End = nullptr;
    Input::QueueTouchDown(3, { 1, 1 });
    Frame();
    EXPECT_EQ(TouchInputRecognizer::TrackedFinger(), 3);
    Input::QueueTouchUp(3, { 2, 2 });
    Frame();
    EXPECT_EQ(TouchInputRecognizer::CurrentSwipe(), nullptr);
    EXPECT_EQ(TouchInputRecognizer::TrackedFinger(), -1);
    EXPECT_EQ(Announced(), (Kinds { "start" }));
}

// Finger 1 opened the swipe and stays in charge while finger 2 is also down. The second press
// gives a stay at 10, 10 instead of a new start.
TEST_F(TouchInputRecognizerTest, TrackedFingerDrivesWhileTwoAreDown)
{
    Input::QueueTouchDown(1, { 10, 10 });
    Frame();
    Input::QueueTouchDown(2, { 500, 500 });
    Frame();
    // Finger 2's move is queued first on purpose: the position must follow the tracked finger, 20,
    // 30, and not the first event in the queue.
    Input::QueueTouchMove(2, { 600, 600 });
    Input::QueueTouchMove(1, { 20, 30 });
    Frame();
    Input::QueueTouchUp(1, { 25, 35 });
    Frame();

    ASSERT_EQ(Announced(), (Kinds { "start", "stay", "stay", "end" }));
    EXPECT_EQ(events[1].position, (Vector3 { 10, 10, 0 }));
    EXPECT_EQ(events[2].position, (Vector3 { 20, 30, 0 }));
    EXPECT_EQ(events[3].position, (Vector3 { 25, 35, 0 }));
}

// After a cancel the recognizer still tracks finger 1, though that finger is gone. Finger 2, now
// the single one down, must be able to take over with a start of its own, or input would stay
// stuck on the lost finger.
TEST_F(TouchInputRecognizerTest, SingleFingerDrivesEvenWhenNotTracked)
{
    Input::QueueTouchDown(1, { 10, 10 });
    Frame();
    // A cancel keeps the swipe open and the finger tracked.
    Input::QueueTouchCancel(1);
    Frame();
    EXPECT_NE(TouchInputRecognizer::CurrentSwipe(), nullptr);
    EXPECT_EQ(TouchInputRecognizer::TrackedFinger(), 1);

    Input::QueueTouchDown(2, { 300, 300 });
    Frame();
    Input::QueueTouchMove(2, { 320, 340 });
    Frame();
    Input::QueueTouchUp(2, { 330, 350 });
    Frame();

    // The cancel frame adds nothing, so the second start at index 1 already belongs to finger 2.
    // The swipe of finger 1 gets no end event.
    ASSERT_EQ(Announced(), (Kinds { "start", "start", "stay", "end" }));
    EXPECT_EQ(events[1].position, (Vector3 { 300, 300, 0 }));
    EXPECT_EQ(events[2].position, (Vector3 { 320, 340, 0 }));
}

// A cancel calls neither the end receiver nor the cancel receiver, even though the latter is set
// here. The extra frame shows that nothing follows late. Code that needs to react to a lost touch
// cannot rely on these events.
TEST_F(TouchInputRecognizerTest, CancelledTouchAnnouncesNothing)
{
    bool cancelled = false;
    TouchInputRecognizer::_AnnounceTouch_Cancel = [&](Swipe&) { cancelled = true; };
    Input::QueueTouchDown(4, { 5, 5 });
    Frame();
    Input::QueueTouchCancel(4);
    Frame();
    Frame();
    EXPECT_EQ(Announced(), (Kinds { "start" }));
    EXPECT_FALSE(cancelled);
}

// Pausing drops the open swipe at once, before another frame runs. Finger 1 stays down throughout,
// yet its later move and up find no open swipe and announce nothing, also after the pause has
// ended.
TEST_F(TouchInputRecognizerTest, PauseDropsTheSwipeWithoutAnEndEvent)
{
    Input::QueueTouchDown(1, { 10, 10 });
    Frame();
    TouchInputRecognizer::SetPause(true);
    EXPECT_TRUE(TouchInputRecognizer::_IsPaused());
    EXPECT_EQ(TouchInputRecognizer::CurrentSwipe(), nullptr);
    Input::QueueTouchMove(1, { 40, 40 });
    Frame();
    TouchInputRecognizer::SetPause(false);
    Input::QueueTouchMove(1, { 50, 50 });
    Frame();
    Input::QueueTouchUp(1, { 60, 60 });
    Frame();
    EXPECT_EQ(Announced(), (Kinds { "start" }));

    // The next touch has to begin again.
    Input::QueueTouchDown(9, { 70, 70 });
    Frame();
    Input::QueueTouchUp(9, { 80, 80 });
    Frame();
    // The list still holds the first start from before the pause. Finger 9 adds a start and an end
    // with no stay between, because its up comes in the very next frame.
    EXPECT_EQ(Announced(), (Kinds { "start", "start", "end" }));
}

// A second down of the same finger without an up between opens a new swipe. Receivers get two
// starts in a row, so a start must be handled even when no end came before it.
TEST_F(TouchInputRecognizerTest, NewTouchReplacesAnOpenSwipeWithoutEnd)
{
    Input::QueueTouchDown(1, { 10, 10 });
    Frame();
    // Kept just to compare addresses. The recognizer may have dropped this swipe by then, so it
    // must not be dereferenced after the next frame.
    const Swipe* first = TouchInputRecognizer::CurrentSwipe();
    Input::QueueTouchDown(1, { 90, 90 });
    Frame();
    EXPECT_EQ(Announced(), (Kinds { "start", "start" }));
    EXPECT_NE(TouchInputRecognizer::CurrentSwipe(), first);
    EXPECT_EQ(TouchInputRecognizer::CurrentSwipe()->_StartPosition, (Vector3 { 90, 90, 0 }));
}

TEST_F(TouchInputRecognizerTest, ReceiverMayReplaceSlotsAndPauseDuringItsCall)
{
    int replaced = 0;
    // The end receiver switches state, as the release does: it replaces its own slot and the
    // others, and the swipe it reads must stay valid meanwhile.
    TouchInputRecognizer::_AnnounceTouch_Stay = [&](Swipe& s) {
        // The slot is overwritten while its old receiver is still running, and that receiver goes
        // on to use its captures. The recognizer must keep the called function alive until it
        // returns.
        TouchInputRecognizer::_AnnounceTouch_Stay = [&](Swipe&) { ++replaced; };
        // The pause drops the current swipe in the middle of the call, yet the next line reads s.
        // The swipe handed to a receiver has to outlive being dropped.
        TouchInputRecognizer::SetPause(true);
        events.push_back({ "stay", s._State, s._CurrentPosition });
        TouchInputRecognizer::SetPause(false);
    };
    Input::QueueTouchDown(1, { 10, 10 });
    Frame();
    Input::QueueTouchMove(1, { 20, 20 });
    Frame();
    ASSERT_EQ(Announced(), (Kinds { "start", "stay" }));
    EXPECT_EQ(events[1].position, (Vector3 { 20, 20, 0 }));
    EXPECT_EQ(events[1].state, Swipe::State::STAY);

    // The pause dropped the swipe; a new one reaches the replacement receiver.
    Input::QueueTouchUp(1, { 20, 20 });
    // The up of finger 1 finds no swipe, since the pause dropped it. Finger 2 then starts one, and
    // the last frame gives its first stay.
    Frame();
    Input::QueueTouchDown(2, { 30, 30 });
    Frame();
    Frame();
    // One stay came after the replacement. A count of 2 would mean that the new receiver had also
    // been called for the stay during which it was installed.
    EXPECT_EQ(replaced, 1);
}
