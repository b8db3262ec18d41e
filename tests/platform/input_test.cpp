/*
 * Feeds made-up window events to Input and checks what a frame of game code would read back. Push
 * calls only queue events; BeginFrame applies them, and the getters then describe that frame until
 * the next BeginFrame. A second change to the same button, key or touch phase waits for a later
 * frame, and the events queued behind it wait too, so nothing is lost or reordered. One-frame
 * facts such as presses, deltas, wheel and text clear by themselves, while held buttons and
 * positions stay. The tests share no Input, so each starts with an empty queue and nothing held.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Frame length in seconds for the tests that measure no axis ramp. The InputAxis tests pass their
// own lengths, because there the result depends on them.
constexpr float kFrame = 0.1f;

TEST(InputButtons, DownHeldUpAcrossFrames) {
    Input in;
    in.PushMouseButton(0, true);
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_TRUE(in.anyKeyDown());

    // With no new event the press turns from "down" into "held". anyKeyDown follows mouse buttons
    // as well and, like GetMouseButtonDown, is true only in the frame of the press.
    in.BeginFrame(kFrame);
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.anyKeyDown());

    in.PushMouseButton(0, false);
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));

    // The release is also reported for a single frame; button 1, never touched, reads as up
    // throughout.
    in.BeginFrame(kFrame);
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(1));
}

// A click whose press and release land in one frame is still seen as a press, then a release.
TEST(InputButtons, QuickClickSpansTwoFramesAndKeepsLaterEventsInOrder) {
    Input in;
    in.PushMouseMove({10, 10});
    in.PushMouseButton(0, true);
    in.PushMouseButton(0, false);
    in.PushMouseMove({50, 60});
    // This frame takes the move to (10,10) and the press, then stops at the release, since button
    // 0 has already changed. Applying both would hide the click from code that looks once per
    // frame.
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), Vec2(10, 10));  // the move after the release waits with it

    // The rest of the queue follows: the release, then the move. The delta is measured from the
    // last frame's position: (50,60) - (10,10) = (40,50).
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), Vec2(50, 60));
    EXPECT_EQ(in.mouseDelta(), Vec2(40, 50));
}

TEST(InputButtons, RepeatedPressWhileHeldIsNotANewPress) {
    Input in;
    in.PushMouseButton(1, true);
    in.BeginFrame(kFrame);
    // The button is already held, so this push changes nothing: no second "down" is reported and
    // the hold goes on.
    in.PushMouseButton(1, true);
    in.BeginFrame(kFrame);
    EXPECT_FALSE(in.GetMouseButtonDown(1));
    EXPECT_TRUE(in.GetMouseButton(1));
    in.PushMouseButton(0, false);  // release of a button never pressed
    in.BeginFrame(kFrame);
    EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(InputKeys, NamesAreCaseInsensitiveAndChangeOncePerFrame) {
    Input in;
    in.PushKey("Space", true);
    // Both spellings name one key, so this is a second change to it and waits for the next frame,
    // as a quick mouse click does.
    in.PushKey("space", false);
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.GetKeyDown("space"));
    EXPECT_TRUE(in.GetKey("SPACE"));
    EXPECT_FALSE(in.GetKeyUp("space"));
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.GetKeyUp("space"));
    EXPECT_FALSE(in.GetKey("space"));
    EXPECT_FALSE(in.anyKey());
}

TEST(InputMouse, DeltaAndWheelArePerFrame) {
    Input in;
    in.PushMouseMove({100, 100});
    // Gives the mouse a known position first, so that the next frame's delta has a base of
    // (100,100).
    in.BeginFrame(kFrame);
    in.PushMouseMove({110, 90});
    in.PushMouseMove({130, 95});
    in.PushWheel(1);
    in.PushWheel(2);
    in.BeginFrame(kFrame);
    // The delta runs from the previous frame's position to the last one pushed: (130,95) -
    // (100,100) = (30,-5). The stop at (110,90) does not show. Wheel steps add up instead: 1 + 2 =
    // 3, which the axis reports as 0.3.
    EXPECT_EQ(in.mouseDelta(), Vec2(30, -5));
    EXPECT_FLOAT_EQ(in.mouseWheel(), 3);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.3f);
    // A frame without events leaves the mouse where it is but resets delta and wheel to zero.
    in.BeginFrame(kFrame);
    EXPECT_EQ(in.mouseDelta(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0);
}

TEST(InputText, TypedTextLastsOneFrame) {
    Input in;
    in.PushText("ab");
    // Pieces pushed before one frame are joined in the order of arrival; the next BeginFrame drops
    // them.
    in.PushText("c");
    in.BeginFrame(kFrame);
    EXPECT_EQ(in.inputString(), "abc");
    in.BeginFrame(kFrame);
    EXPECT_EQ(in.inputString(), "");
}

// ---- touches ----

TEST(InputTouch, PhasesThroughALifetime) {
    Input in;
    in.PushTouch(7, TouchPhase::Began, {10, 20});
    in.BeginFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 7);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    // A landing finger has no earlier position, so its delta is zero wherever it lands.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0));

    // No event arrived for the finger, so BeginFrame itself turns the phase to Stationary; the
    // platform need not send one.
    in.BeginFrame(kFrame);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);

    in.PushTouch(7, TouchPhase::Moved, {15, 20});
    // Moves of one finger merge within a frame, unlike a change of phase: the last position wins
    // and the delta spans both, (18,24) - (10,20) = (8,4).
    in.PushTouch(7, TouchPhase::Moved, {18, 24});
    in.BeginFrame(kFrame);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(18, 24));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(8, 4));

    in.BeginFrame(kFrame);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0));

    in.PushTouch(7, TouchPhase::Ended, {18, 24});
    in.BeginFrame(kFrame);
    // An ended touch is still listed for the frame that reports its end, so that game code can
    // react to it; the next BeginFrame removes it.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);

    in.BeginFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouch, TapWithinOneFrameBeginsThenEnds) {
    Input in;
    in.PushTouch(1, TouchPhase::Began, {5, 5});
    in.PushTouch(1, TouchPhase::Ended, {5, 5});
    // Began and Ended cannot share a frame, so the tap takes three: begun, ended, gone.
    in.BeginFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.BeginFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.BeginFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouch, FingersKeepLandingOrderAndCancelIsReported) {
    Input in;
    in.PushTouch(4, TouchPhase::Began, {1, 1});
    in.PushTouch(2, TouchPhase::Began, {2, 2});
    in.PushTouch(9, TouchPhase::Moved, {3, 3});  // never landed: ignored
    in.BeginFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 2);
    // The index follows the order of landing, not the finger id: 4 landed before 2.
    EXPECT_EQ(in.GetTouch(0).fingerId, 4);
    EXPECT_EQ(in.GetTouch(1).fingerId, 2);

    in.PushTouch(4, TouchPhase::Canceled, {1, 1});
    in.PushTouch(2, TouchPhase::Moved, {6, 2});
    in.BeginFrame(kFrame);
    // A cancelled touch keeps its slot while it is reported, so finger 2 is still at index 1 here.
    // One frame later it slides to index 0; code that tracks a finger across frames must go by
    // fingerId, not by index.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
    in.BeginFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(InputPointer, FirstTouchTakesOverFromTheMouse) {
    Input in;
    in.PushMouseMove({300, 200});
    in.BeginFrame(kFrame);
    Pointer p = in.pointer();
    // Id -1 stands for the mouse. With a touch present the pointer carries the finger's id and
    // position instead, although the mouse is still known at (300,200).
    EXPECT_EQ(p.id, -1);
    EXPECT_EQ(p.position, Vec2(300, 200));
    EXPECT_FALSE(p.held);

    in.PushTouch(3, TouchPhase::Began, {40, 50});
    in.BeginFrame(kFrame);
    p = in.pointer();
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.position, Vec2(40, 50));
    EXPECT_TRUE(p.down && p.held);

    // In the frame that reports the end, the pointer shows `up` and is no longer held, so a
    // release can be handled before the touch is gone.
    in.PushTouch(3, TouchPhase::Ended, {40, 50});
    in.BeginFrame(kFrame);
    p = in.pointer();
    EXPECT_TRUE(p.up);
    EXPECT_FALSE(p.held);
}

// ---- axes ----

TEST(InputAxis, MovesTowardTheHeldDirectionAndBack) {
    Input in;
    in.PushKey("d", true);
    in.BeginFrame(0.1f);
    // The axis climbs by 3 per second: 0.1 s gives 0.3, another 0.2 s gives 0.9, and the next 0.2
    // s would give 1.5 but stops at 1. GetAxisRaw skips the ramp and is 1 at once.
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 1);
    EXPECT_TRUE(in.GetButton("Horizontal"));
    in.BeginFrame(0.2f);
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.9f, 1e-5f);
    in.BeginFrame(0.2f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1);  // never past full

    in.PushKey("d", false);
    in.BeginFrame(0.1f);
    // It falls at the same rate, 1 - 0.1 * 3 = 0.7, and stops at zero: the one-second frame below
    // would otherwise carry it to -2.3.
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.7f, 1e-5f);
    EXPECT_FALSE(in.GetButton("Horizontal"));
    in.BeginFrame(1.f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
}

TEST(InputAxis, OppositeDirectionSnapsThroughZero) {
    Input in;
    in.PushKey("up", true);
    in.BeginFrame(0.2f);
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.6f, 1e-5f);
    in.PushKey("up", false);
    in.PushKey("s", true);
    in.BeginFrame(0.1f);
    // "up" and "s" drive the same axis in opposite directions. The 0.6 left over is dropped before
    // the ramp starts the other way, so 0.1 s gives -0.3; easing down from 0.6 would give 0.3 and
    // feel sluggish.
    EXPECT_NEAR(in.GetAxis("Vertical"), -0.3f, 1e-5f);
}

TEST(InputAxis, BothDirectionsCancelAndUnknownAxesReadZero) {
    Input in;
    in.PushKey("a", true);
    in.PushKey("right", true);
    // "a" pulls to -1 and "right" to +1, so the sum is 0 and the axis stays still even over half a
    // second.
    in.BeginFrame(0.5f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 0);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(in.GetAxis("Jump"), 0);
    EXPECT_FALSE(in.GetButton("Jump"));
}

// The window says when the pointer leaves and comes back; the position stays the last one seen
// inside, and the state keeps its order with the other events of the queue. Before any
// position arrived the pointer is nowhere (a corner at 0,0 must not pan the view).
TEST(InputPointerWindow, LeavingAndEnteringTheWindowIsKeptUntilTheNextChange) {
    Input in;
    EXPECT_FALSE(in.pointerInWindow()) << "nowhere before its position is known";
    in.PushMouseMove({3, 400});
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.pointerInWindow());
    in.PushMouseMove({3, 400});
    // Queued after the move, so the position is taken first and the leaving state wins for this
    // frame.
    in.PushPointerInWindow(false);
    in.BeginFrame(kFrame);
    EXPECT_FALSE(in.pointerInWindow());
    EXPECT_EQ(in.mousePosition(), Vec2(3, 400));
    in.BeginFrame(kFrame);
    EXPECT_FALSE(in.pointerInWindow()) << "a state, not a one-frame event";
    // Coming back works in the same order: the state changes, then the first move inside replaces
    // the position kept from before.
    in.PushPointerInWindow(true);
    in.PushMouseMove({20, 400});
    in.BeginFrame(kFrame);
    EXPECT_TRUE(in.pointerInWindow());
    EXPECT_EQ(in.mousePosition(), Vec2(20, 400));
}

}  // namespace
}  // namespace engine
