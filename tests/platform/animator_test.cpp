// The animation controller: parameters, transitions, clip overrides and clip ends.
#include "platform/animator.h"

#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

// Builds the small state graph shared by the tests. Its times are chosen so that short advances
// fall clearly before or after the 0.5 s end of Shoot.
AnimatorController Controller() {
    using C = AnimatorTransition::Condition;
    AnimatorController c;
    c.clips = {{"Idle", 1.f, true}, {"Shoot", 0.5f, false}, {"Fall", 2.f, false}};
    // The last field names the state to enter once the clip has played out; an empty one means the
    // state stays. Only shoot moves on by itself, and run borrows the Idle clip.
    c.states = {{"idle", "Idle", ""},
                {"shoot", "Shoot", "idle"},
                {"fall", "Fall", ""},
                {"run", "Idle", ""}};
    // An empty source state matches any state, which is how Down reaches fall from run as well as
    // from idle. The last number is the threshold for the Speed conditions.
    c.transitions = {
        {"idle", "shoot", C::Trigger, "Fire", 0},
        {"", "fall", C::BoolTrue, "Down", 0},
        {"fall", "idle", C::BoolFalse, "Down", 0},
        {"idle", "run", C::FloatGreater, "Speed", 0.1f},
        {"run", "idle", C::FloatLess, "Speed", 0.1f},
    };
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        GameObject* o = world.CreateObject("model");
        // The object is inactive while the animator is added, so the controller is in place before
        // the animator first becomes active.
        o->SetActive(false);
        anim = o->AddComponent<Animator>();
        anim->controller = Controller();
        o->SetActive(true);
    }
    World world;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithNoParameters) {
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_FALSE(anim->GetBool("Down"));
    EXPECT_EQ(anim->GetFloat("Speed"), 0);
    EXPECT_FALSE(anim->IsTriggerSet("Fire"));
    // A new default state has no effect on the running animator until Rebind starts it over.
    anim->controller.defaultState = "run";
    anim->Rebind();
    EXPECT_EQ(anim->currentState(), "run");
}

TEST_F(AnimatorTest, ATriggerIsConsumedByItsTransition) {
    anim->SetTrigger("Fire");
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "shoot");
    EXPECT_FALSE(anim->IsTriggerSet("Fire"));
    // The advance that takes a transition does not count towards the new state's time. Shoot is
    // therefore at 0.3 s here, and at 0.6 s after the next call, past its 0.5 s clip.
    anim->Advance(0.3f);
    EXPECT_EQ(anim->currentState(), "shoot");
    anim->Advance(0.3f);  // the clip has played out: on to its next state
    EXPECT_EQ(anim->currentState(), "idle");
    anim->SetTrigger("Fire");
    anim->ResetTrigger("Fire");
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(AnimatorTest, ATriggerWaitsUntilAStateUsesIt) {
    anim->SetBool("Down", true);
    anim->Advance(0.1f);
    ASSERT_EQ(anim->currentState(), "fall");
    // No transition out of fall uses Fire, so nothing consumes the trigger and it stays set.
    anim->SetTrigger("Fire");
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "fall");
    EXPECT_TRUE(anim->IsTriggerSet("Fire"));
    anim->SetBool("Down", false);
    // One advance takes one transition: this one goes from fall to idle, and the waiting trigger
    // fires only on the next.
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "idle");
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "shoot");
}

TEST_F(AnimatorTest, BoolsAndFloatsDriveTransitionsFromAnyState) {
    anim->SetFloat("Speed", 2);
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "run");
    anim->SetBool("Down", true);  // any-state transition
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "fall");
    anim->Advance(5);  // a bool that keeps holding does not restart the state
    EXPECT_EQ(anim->currentState(), "fall");
    EXPECT_FLOAT_EQ(anim->stateTime(), 5);
}

TEST_F(AnimatorTest, OverridesReplaceClipsAndTheirLengths) {
    EXPECT_EQ(anim->GetClipLength("Shoot"), 0.5f);
    anim->OverrideClip("Shoot", {"BigShoot", 1.5f, false});
    EXPECT_EQ(anim->GetClipLength("Shoot"), 1.5f);
    EXPECT_EQ(anim->GetClipLength("Missing"), 0);
    anim->SetTrigger("Fire");
    anim->Advance(0.01f);
    ASSERT_NE(anim->currentClip(), nullptr);
    EXPECT_EQ(anim->currentClip()->name, "BigShoot");
    // Shoot is now at 1.0 s, past the original 0.5 s but short of the override's 1.5 s. The next
    // step brings it to 1.6 s.
    anim->Advance(1.0f);
    EXPECT_EQ(anim->currentState(), "shoot");  // the longer clip is still playing
    anim->Advance(0.6f);
    EXPECT_EQ(anim->currentState(), "idle");
    anim->ClearOverrides();
    EXPECT_EQ(anim->GetClipLength("Shoot"), 0.5f);
}

TEST_F(AnimatorTest, AdvancesWithTheFrame) {
    anim->SetTrigger("Fire");
    world.Frame(0.1f);
    EXPECT_EQ(anim->currentState(), "shoot");
    // A second of 0.05 s frames is well beyond the 0.5 s clip, so the world's own updates must
    // carry shoot back to idle.
    world.RunFor(1.0, 0.05f);
    EXPECT_EQ(anim->currentState(), "idle");
}

}  // namespace
}  // namespace engine
