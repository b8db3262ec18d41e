// Tweens, sequences and timers driven by the World's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace engine {
namespace {

// Fifty of these frames make one second, so Frames(25) is half a second at time scale 1. The frame
// counts below depend on this value.
constexpr float kFrame = 0.02f;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public ::testing::Test {
protected:
    TweenTest() : tw(Tweens::Of(world)) { box = world.CreateObject("Box"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // Frames until `done` or `limit` frames; the number of frames run.
    template <class F>
    int FramesUntil(F done, int limit = 10000) {
        // Counting from 1 makes the result include the frame in which the condition came true; -1
        // means it never did within the limit.
        for (int i = 1; i <= limit; ++i) {
            world.Frame(kFrame);
            if (done()) return i;
        }
        return -1;
    }

    // Must stay above tw: members are initialised in the order they are declared, and Tweens::Of
    // needs a world that already exists.
    World world;
    Tweens& tw;
    GameObject* box = nullptr;
};

TEST_F(TweenTest, OneEngineAdvancedByTheWorld) {
    EXPECT_EQ(&Tweens::Of(world), &tw);
    Tween t = tw.Move(box, {10, 0, 0}, 1).SetEase(Ease::Linear);
    // 25 frames are 0.5 s of a 1 s tween, and Linear makes half the time half the way: x = 5.
    Frames(25);
    ExpectNear(box->transform().position(), {5, 0, 0});
    Frames(25);
    ExpectNear(box->transform().position(), {10, 0, 0});
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tw.activeTweenCount(), 0u);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheTweenStartsAfterItsDelay) {
    box->transform().SetPosition({1, 1, 1});
    tw.Move(box, {1, 5, 1}, 0.4f).SetDelay(0.2f).SetEase(Ease::Linear);
    // 0.1 s, half of the 0.2 s delay, so the tween has not yet read a start value when the box is
    // moved by hand.
    Frames(5);
    box->transform().SetPosition({1, 3, 1});  // moved during the delay
    Frames(5);
    ExpectNear(box->transform().position(), {1, 3, 1});  // start taken here
    // 0.2 s into the 0.4 s move, which runs from the y = 3 found after the delay to 5, so y = 4. A
    // start value taken at creation, y = 1, would give 3.
    Frames(10);
    ExpectNear(box->transform().position(), {1, 4, 1});
    Frames(10);
    ExpectNear(box->transform().position(), {1, 5, 1});
}

TEST_F(TweenTest, SequenceOfTwoTweensAndAnIntervalOnUnscaledTimeRunsWhilePaused) {
    world.SetTimeScale(0);
    int completed = 0;
    Sequence s = tw.MakeSequence();
    // SetUpdate is called once on the sequence and governs both tweens and the interval, none of
    // which sets a time mode of its own.
    s.Append(tw.Move(box, {4, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.3f)
        .Append(tw.Scale(box, 2, 0.2f))
        .SetUpdate(TimeMode::Unscaled)
        .OnComplete([&] { ++completed; });
    // The parts add up end to end: 0.5 + 0.3 + 0.2 = 1.0.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    int frames = FramesUntil([&] { return completed > 0; });
    EXPECT_EQ(frames, 50);  // 1 s of 0.02 s frames
    ExpectNear(box->transform().position(), {4, 0, 0});
    ExpectNear(box->transform().localScale(), {2, 2, 2});
    // Running on past the end shows that the completion callback is not called a second time.
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SequenceOnGameTimeNeverCompletesWhilePaused) {
    world.SetTimeScale(0);
    bool completed = false;
    Sequence s = tw.MakeSequence();
    s.Append(tw.Move(box, {4, 0, 0}, 0.5f)).AppendInterval(0.3f).Append(tw.Scale(box, 2, 0.2f));
    s.OnComplete([&] { completed = true; });
    // Ten seconds of real frames, ten times the sequence's length, add nothing to game time while
    // the scale is 0.
    Frames(500);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(s.IsActive());
    ExpectNear(box->transform().position(), {0, 0, 0});
    // At scale 2 each 0.02 s frame counts as 0.04 s, so the full second takes 25 frames. That it
    // takes all 25 also shows that no progress was stored up during the pause.
    world.SetTimeScale(2);
    EXPECT_EQ(FramesUntil([&] { return completed; }), 25);
}

TEST_F(TweenTest, JoinRunsWithThePreviousAndCallbacksFireInOrder) {
    std::vector<std::string> log;
    GameObject* other = world.CreateObject("Other");
    Sequence s = tw.MakeSequence();
    // Times on the sequence: "begin" at 0, "middle" at 0.1, the box done at 0.2, the joined tween
    // from 0 to 0.4, "end" at 0.4. InsertCallback takes an absolute time, so "middle" fires early
    // although it is added after "end".
    s.AppendCallback([&] { log.push_back("begin"); })
        .Append(tw.Move(box, {1, 0, 0}, 0.2f).OnComplete([&] { log.push_back("box"); }))
        .Join(tw.Move(other, {0, 1, 0}, 0.4f).OnComplete([&] { log.push_back("other"); }))
        .AppendCallback([&] { log.push_back("end"); })
        .InsertCallback(0.1f, [&] { log.push_back("middle"); })
        .OnComplete([&] { log.push_back("done"); });
    // Join starts its tween together with the one before it, so the length is the longer of the
    // two, 0.4, and not their sum of 0.6.
    EXPECT_FLOAT_EQ(s.Duration(), 0.4f);
    // At 0.4 s three callbacks fall together, and their order is part of the check: the tween's
    // own completion, then the appended callback, then the completion of the sequence.
    Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "middle", "box", "other", "end", "done"}));
}

TEST_F(TweenTest, KillingLeavesTheTargetWhereItIs) {
    Tween t = tw.Move(box, {10, 0, 0}, 1).SetEase(Ease::Linear);
    bool completed = false, killed = false;
    t.OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    Frames(25);
    // Without an argument Kill stops the tween at its present value, here x = 5, and reports
    // through OnKill but not through OnComplete.
    t.Kill();
    Vec3 at = box->transform().position();
    EXPECT_NEAR(at.x, 5, 1e-4f);
    Frames(50);
    ExpectNear(box->transform().position(), at);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(t.IsActive());

    // Killing with completion jumps to the end instead.
    Tween u = tw.Move(box, {0, 0, 0}, 1);
    // Only 0.1 s of the 1 s move has run, so reaching the end value must come from Kill(true) and
    // not from the frames.
    Frames(5);
    u.Kill(true);
    ExpectNear(box->transform().position(), {0, 0, 0});
    EXPECT_TRUE(u.IsComplete());
}

TEST_F(TweenTest, DestroyedTargetEndsItsTween) {
    bool killed = false, completed = false;
    Tween t =
        tw.Scale(box, 3, 1).OnKill([&] { killed = true; }).OnComplete([&] { completed = true; });
    Frames(10);
    world.Destroy(box);
    // A destroyed object goes at the end of a frame; the second frame gives the tween engine a
    // chance to run with the target gone.
    Frames(2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw.activeTweenCount(), 0u);

    // Inside a sequence a lost target ends the whole sequence; the other target stays put.
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    bool sequenceDone = false;
    Sequence s = tw.MakeSequence();
    s.Append(tw.Move(a, {1, 0, 0}, 0.2f)).Append(tw.Move(b, {1, 0, 0}, 0.2f));
    s.OnComplete([&] { sequenceDone = true; });
    // The sequence is at 0.1 s, halfway through a's tween, when b is destroyed. a is still
    // expected to arrive at x = 1, while the sequence ends without calling OnComplete.
    Frames(5);
    world.Destroy(b);
    Frames(30);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(sequenceDone);
    ExpectNear(a->transform().position(), {1, 0, 0});
}

TEST_F(TweenTest, LinkedObjectEndsATweenWithoutTarget) {
    float value = 0;
    GameObject* owner = world.CreateObject("Owner");
    // A Value tween only calls its setter and has no object to watch, so SetLink is what ties its
    // life to the owner.
    Tween t = tw.Value(0, 10, 1, [&](float v) { value = v; }).SetLink(owner);
    Frames(10);
    EXPECT_GT(value, 0);
    world.Destroy(owner);
    Frames(1);  // the owner goes at the end of this frame
    float seen = value;
    Frames(20);
    EXPECT_FLOAT_EQ(value, seen);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    std::vector<float> xs;
    int steps = 0;
    // Each loop lasts 10 frames and the position is sampled every 5: out 0.5, 1, back 0.5, 0, out
    // again 0.5, 1. An odd number of Yoyo loops therefore ends at the target, an even number at
    // the start.
    tw.Move(box, {1, 0, 0}, 0.2f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; });
    for (int i = 0; i < 6; ++i) {
        Frames(5);
        xs.push_back(box->transform().position().x);
    }
    std::vector<float> expected{0.5f, 1, 0.5f, 0, 0.5f, 1};
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(steps, 3);

    // A restarting sequence runs its callbacks again each loop; -1 loops forever.
    int calls = 0;
    Sequence s = tw.MakeSequence();
    s.SetLoops(-1);  // set before anything is in it
    s.AppendCallback([&] { ++calls; }).AppendInterval(0.1f);
    // 49 frames are 0.98 s, just short of the loop that would begin at 1.0 s and make an eleventh
    // call.
    Frames(49);
    EXPECT_EQ(calls, 10);  // at 0, 0.1, ..., 0.9
    EXPECT_TRUE(s.IsActive());
    s.Kill();
}

TEST_F(TweenTest, PauseRestartAndPlay) {
    Tween t = tw.Move(box, {2, 0, 0}, 1).SetEase(Ease::Linear);
    Frames(25);
    t.Pause();
    // Half a second passes while paused, yet the box stays at x = 1, halfway to 2.
    Frames(25);
    EXPECT_NEAR(box->transform().position().x, 1, 1e-4f);
    t.Play();
    // Only 25 frames of the tween are left after the pause; the other 25 run past its end.
    Frames(50);
    EXPECT_TRUE(t.IsComplete());
    // Restart puts the start value back itself: the position is checked before another frame has
    // run.
    t.Restart();  // from the start values again, even after completing
    EXPECT_NEAR(box->transform().position().x, 0, 1e-4f);
    Frames(25);
    EXPECT_NEAR(box->transform().position().x, 1, 1e-4f);

    // A restarted sequence rewinds every tween in it.
    Sequence s = tw.MakeSequence();
    s.Append(tw.Scale(box, 2, 0.2f)).Append(tw.Rotate(box, {0, 90, 0}, 0.2f));
    // 0.6 s covers both 0.2 s parts, so scale and rotation are at their end values before the
    // restart.
    Frames(30);
    // Both tweens must be rewound at once, although the rotation's turn only comes 0.2 s into the
    // sequence.
    s.Restart();
    ExpectNear(box->transform().localScale(), {1, 1, 1});
    EXPECT_NEAR(Quat::Angle(box->transform().rotation(), Quat::Identity()), 0, 1e-2f);
    Frames(30);
    EXPECT_NEAR(Quat::Angle(box->transform().rotation(), Quat::Euler(0, 90, 0)), 0, 1e-2f);
}

TEST_F(TweenTest, EasingCurvesStartAtZeroAndEndAtOne) {
    // Walks the enum by number, so it relies on the curves having consecutive values from Linear
    // to InOutBounce. A curve added outside that range would not be checked here.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(EnumNames<Ease>::names[e]);
        EXPECT_NEAR(Evaluate(Ease(e), 0), 0, 1e-5f);
        EXPECT_NEAR(Evaluate(Ease(e), 1), 1, 1e-5f);
    }
    struct Case {
        Ease ease;
        float t, value;
    };
    // The values follow from the powers: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutCubic at
    // 0.75 is 1 - 4 * 0.25^3 = 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f);
    // Back goes below zero first; elastic and out-back overshoot past one.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);
    float peak = 0;
    // Samples the whole curve in steps of 0.01 because the test fixes only the height of the
    // overshoot, not the time at which it occurs.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutElastic, i / 100.f));
    EXPECT_GT(peak, 1.1f);
}

TEST_F(TweenTest, PunchAndShakeEndWhereTheyStarted) {
    box->transform().SetLocalPosition({3, 0, 0});
    // The two effects run together on one object without disturbing each other, since one changes
    // the scale and the other the position.
    tw.PunchScale(box, {0.5f, 0.5f, 0.5f}, 0.5f, 4);
    tw.ShakePosition(box, {1, 1, 0}, 0.5f);
    float maxScale = 0, maxOffset = 0;
    // 25 frames are exactly the 0.5 s both effects last. The largest departures are recorded on
    // the way, as the end values alone would also fit effects that did nothing.
    for (int i = 0; i < 25; ++i) {
        Frames(1);
        maxScale = std::max(maxScale, box->transform().localScale().x);
        maxOffset =
            std::max(maxOffset, Vec3::Distance(box->transform().localPosition(), {3, 0, 0}));
    }
    EXPECT_GT(maxScale, 1.2f);
    EXPECT_GT(maxOffset, 0.1f);
    ExpectNear(box->transform().localScale(), {1, 1, 1});
    ExpectNear(box->transform().localPosition(), {3, 0, 0});
}

TEST_F(TweenTest, RotateBeyond360TurnsAllTheWay) {
    tw.LocalRotate(box, {0, 0, -1080}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Half of -1080 is -540 degrees, which looks the same as 180. A turn by the shortest way would
    // not move at all, because -1080 is three whole turns and ends where it began.
    Frames(25);
    EXPECT_NEAR(Quat::Angle(box->transform().localRotation(), Quat::Euler(0, 0, 180)), 0, 0.1f);
    Frames(25);
    EXPECT_NEAR(Quat::Angle(box->transform().localRotation(), Quat::Identity()), 0, 0.1f);
}

TEST_F(TweenTest, PathPassesThroughItsPoints) {
    std::vector<Vec3> points{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    tw.Path(box, points, 1).SetEase(Ease::Linear);
    // Starts above any distance expected here, so the first frame already replaces it.
    float nearest[3] = {9, 9, 9};
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        for (int p = 0; p < 3; ++p)
            nearest[p] =
                std::min(nearest[p], Vec3::Distance(box->transform().position(), points[p]));
    }
    // Straight lines through the points would be 3 units long, or 0.06 per frame, leaving the
    // closest frame within about 0.03 of a point; 0.05 allows for some curving.
    for (float d : nearest) EXPECT_LT(d, 0.05f);
    ExpectNear(box->transform().position(), {0, 1, 0});
}

TEST_F(TweenTest, InterfaceFadesFillsAndScreenMoves) {
    world.SetScreenSize(800, 600);
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceResolution = {400, 300};  // 2 pixels per unit
    GameObject* panel = world.CreateObject("Panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* image = panel->AddComponent<Image>();
    image->imageType = Image::Type::Filled;
    tw.Fade(group, 0, 0.5f).SetEase(Ease::Linear);
    tw.Fill(image, 0.25f, 0.5f).SetEase(Ease::Linear);
    // For an object with a RectTransform the target of Move is a screen position, unlike the world
    // positions in the tests above.
    tw.Move(panel, {100, 100, 0}, 0.5f);  // screen pixels
    Frames(25);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    Vec2 p = rt->screenPosition();
    EXPECT_NEAR(p.x, 100, 1e-3f);
    EXPECT_NEAR(p.y, 100, 1e-3f);
    // The centre of the screen is at x = 400, so pixel 100 lies 300 pixels to its left; at 2
    // pixels per unit that is -150.
    EXPECT_NEAR(rt->anchoredPosition().x, -150, 1e-3f);  // in interface units from the centre
}

// ---- timers ----

TEST_F(TweenTest, TimersIgnoreTheTimeScaleAndCanBeCancelled) {
    world.SetTimeScale(0);
    int once = 0, repeats = 0, scaled = 0;
    Timer oneShot = tw.After(0.5f, [&] { ++once; });
    Timer every = tw.Every(0.1f, [&] { ++repeats; });
    tw.After(
        0.1f, [&] { ++scaled; }, TimeMode::Scaled);
    // 0.48 s, one frame short of the one-shot timer. The next frame brings 0.5 s, which is also
    // the fifth call of the 0.1 s timer.
    Frames(24);
    EXPECT_EQ(once, 0);
    Frames(1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot.IsActive());
    EXPECT_EQ(repeats, 5);
    every.Cancel();
    Frames(50);
    EXPECT_EQ(repeats, 5);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(scaled, 0);
    world.SetTimeScale(1);
    // The 75 frames at time scale 0 counted for nothing, so the scaled timer still needs its whole
    // 0.1 s, which is 5 frames.
    Frames(5);
    EXPECT_EQ(scaled, 1);

    Timer counted = tw.Every(
        0.02f, [&] { ++repeats; }, TimeMode::Unscaled, 3);
    // Ten frames would allow ten calls at this interval; the last argument stops the timer after
    // three.
    Frames(10);
    EXPECT_EQ(counted.calls(), 3);
}

TEST_F(TweenTest, LinkedTimerStopsWithItsObject) {
    int calls = 0;
    tw.Every(0.02f, [&] { ++calls; }).SetLink(box);
    Frames(3);
    world.Destroy(box);
    // The object goes only at the end of the next frame, so one more call after the first three is
    // allowed, hence at most 4.
    Frames(5);
    EXPECT_LE(calls, 4);
    int seen = calls;
    Frames(5);
    EXPECT_EQ(calls, seen);
    EXPECT_EQ(tw.activeTimerCount(), 0u);
}

TEST_F(TweenTest, TweensMadeInCallbacksAndBadRequests) {
    // A completion callback may start the next tween.
    tw.Move(box, {1, 0, 0}, 0.1f).OnComplete([&] { tw.Move(box, {1, 1, 0}, 0.1f); });
    // 0.4 s leaves room for both 0.1 s moves, the second of which does not exist until the first
    // completes.
    Frames(20);
    ExpectNear(box->transform().position(), {1, 1, 0});

    // A missing target gives an empty handle; every call on it is harmless.
    Tween none = tw.Move(nullptr, {1, 0, 0}, 1);
    EXPECT_FALSE(bool(none));
    none.SetEase(Ease::OutBack).OnComplete([] {}).Kill();
    EXPECT_FALSE(none.IsActive());

    // A tween already running cannot join a sequence.
    Tween running = tw.Scale(box, 2, 1);
    // One frame is enough for the tween to count as started. Append then leaves the sequence
    // empty, with length 0, and the tween goes on running by itself.
    Frames(1);
    Sequence s = tw.MakeSequence();
    s.Append(running);
    EXPECT_FLOAT_EQ(s.Duration(), 0);
    EXPECT_TRUE(running.IsActive());
}

}  // namespace
}  // namespace engine
