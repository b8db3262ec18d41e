// The reward effects on plain scene objects: the coin burst and stream timings, button recipes
// that end at scale 1, a star that stops with its object, a wait that gives up, and the shared
// instance handing over.
#include "ui/effect_tween.h"

#include <gtest/gtest.h>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/tween/tweens.h"
#include "platform/world.h"

namespace game {
namespace {

class Effects : public ::testing::Test {
protected:
    Effects() {
        effects = world.CreateObject("Effects")->AddComponent<EffectTween>();
        coins = world.CreateObject("Coins");
        target = world.CreateObject("Counter");
        target->transform().SetPosition({10, 0, 0});
        effects->coinParent = coins;
        effects->coinTarget = target;
        coin = world.CreateTemplate("Coin");
    }
    // Advances in steps of a hundredth until `seconds` after the start of the test.
    void RunTo(double seconds) {
        while (elapsed_ + 1e-9 < seconds) {
            world.Frame(0.01f);
            elapsed_ += 0.01;
        }
    }
    // Coins out of the pool and not yet arrived.
    int Flying() const {
        int n = 0;
        for (int i = 0; i < coins->transform().childCount(); ++i)
            n += coins->transform().GetChild(i)->gameObject().activeSelf();
        return n;
    }

    engine::World world;
    EffectTween* effects = nullptr;
    engine::GameObject *coins = nullptr, *target = nullptr, *coin = nullptr;
    double elapsed_ = 0;
};

TEST_F(Effects, BurstCoinsLeaveTheirScatterPointsOneAfterAnotherAndArriveInThatOrder) {
    effects->SpawnCoinReward(false, coin, {0, 0, 0}, target->transform().position(), 5);
    EXPECT_FLOAT_EQ(EffectTween::BurstDuration(5), 0.1f + 0.2f + 0.05f * 4 + 0.75f);
    RunTo(0.05);
    EXPECT_EQ(Flying(), 5);
    // Arrivals at 0.1 + (0.2 + 0.05 i) + 0.75.
    const double arrival[] = {1.05, 1.10, 1.15, 1.20, 1.25};
    for (int i = 0; i < 5; ++i) {
        RunTo(arrival[i] - 0.015);
        EXPECT_EQ(Flying(), 5 - i) << "before coin " << i;
        RunTo(arrival[i] + 0.015);
        EXPECT_EQ(Flying(), 4 - i) << "after coin " << i;
    }
    // The target pulsed with each coin and ends at its own size.
    RunTo(2);
    EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.f);
}

TEST_F(Effects, StreamCoinsStartApartAndTheEndComesAfterTheLastCoin) {
    bool ended = false;
    effects->SpawnCoinReward(true, coin, {0, 0, 0}, {10, 0, 0}, 3, [&] { ended = true; });
    RunTo(0.07);
    EXPECT_EQ(Flying(), 0);
    RunTo(0.08);
    EXPECT_EQ(Flying(), 1);
    RunTo(0.16);
    EXPECT_EQ(Flying(), 2);
    RunTo(0.25);
    EXPECT_EQ(Flying(), 3);
    // Each wait ends on the first frame past it: a frame or two late at most.
    RunTo(0.225 + 1.25 - 0.02);
    EXPECT_FALSE(ended);
    RunTo(0.225 + 1.25 + 0.05);
    EXPECT_TRUE(ended);
}

TEST_F(Effects, ButtonRecipesEndWhereTheySay) {
    engine::GameObject* button = world.CreateObject("Button");
    button->transform().SetLocalScale({3, 3, 3});
    bool closed = false;
    effects->CloseButton(
        button, [&] { closed = true; }, 0.1f);
    RunTo(0.1 + 0.2 + 0.3 - 0.02);
    EXPECT_FALSE(closed);
    RunTo(0.1 + 0.2 + 0.3 + 0.03);
    EXPECT_TRUE(closed);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.f);
    effects->ShowButton(button, 0.f);
    RunTo(elapsed_ + 0.2 + 0.15 + 0.1 + 0.1 + 0.03);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.f);
}

TEST_F(Effects, TheStarSpinsUntilItsObjectIsGone) {
    engine::GameObject* star = world.CreateObject("Star");
    int rounds = 0;
    effects->StarEffect(star, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, [&] { ++rounds; });
    RunTo(4.05);
    EXPECT_EQ(rounds, 2);
    world.Destroy(star);
    RunTo(8.1);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(engine::Tweens::Of(world).activeTweenCount(), 0u);
}

TEST_F(Effects, HelperWaitsForThePushButNotForever) {
    engine::GameObject* ball = world.CreateObject("Ball");
    bool pushed = false, after = false;
    effects->PushEffect(ball, {-1, 0, 0}, [&] { pushed = true; });
    effects->Helper([&] { after = pushed; });
    RunTo(0.5);
    EXPECT_TRUE(after);
    EXPECT_NEAR(ball->transform().position().x, 0.f, 1e-4f);

    // Nothing pushes any more: the wait ends at its limit with a warning.
    effects->isDone = false;
    bool gaveUp = false;
    engine::LogCapture log;
    effects->Helper([&] { gaveUp = true; });
    RunTo(elapsed_ + EffectTween::kHelperLimit - 0.1);
    EXPECT_FALSE(gaveUp);
    RunTo(elapsed_ + 0.2);
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "did not finish"), 1);
}

TEST_F(Effects, TheNextInstanceTakesOverWhenTheSharedOneGoes) {
    EXPECT_EQ(EffectTween::Ins(), effects);
    auto* next = world.CreateObject("Next scene")->AddComponent<EffectTween>();
    EXPECT_EQ(EffectTween::Ins(), effects);
    world.Destroy(&effects->gameObject());
    world.Frame(0.01f);
    EXPECT_EQ(EffectTween::Ins(), next);
    world.Destroy(&next->gameObject());
    world.Frame(0.01f);
    EXPECT_EQ(EffectTween::Ins(), nullptr);
}

}  // namespace
}  // namespace game
