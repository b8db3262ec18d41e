// The hub: synchronous delivery in subscription order, changes of the subscriber list during a
// raise, owners that go away, and the world-scale helper.
#include "battle/kestrom.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/world.h"

using namespace game;

namespace {

// Each test subscribes handlers that append to `calls`, raises events through the static functions
// of `Kestrom`, and compares the vector, so one comparison checks which handlers ran, how often
// and in what order. The events are static and shared by the tests, while `calls` and `world` are
// new for each one.
class HubTest : public ::testing::Test {
protected:
    // The handlers hold references to the fixture and to locals of the test, so one left
    // subscribed would write into a dead object when a later test raises the same event.
    void TearDown() override { Kestrom::ClearAll(); }
    std::vector<std::string> calls;
    engine::World world;
};

TEST_F(HubTest, CallsEverySubscriberInOrderUntilItUnsubscribes) {
    // Only the first token is kept, because only that handler is removed by hand. Wave 1 reaches
    // both handlers, wave 2 only the second.
    HubToken a =
        Kestrom::onNewWaveE.Subscribe([&](int w) { calls.push_back("a" + std::to_string(w)); });
    Kestrom::onNewWaveE.Subscribe([&](int w) { calls.push_back("b" + std::to_string(w)); });
    Kestrom::OnNewWave(1);
    Kestrom::onNewWaveE.Unsubscribe(a);
    Kestrom::OnNewWave(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST_F(HubTest, RaiseWithNoSubscriberIsSilent) {
    EXPECT_NO_THROW(Kestrom::OnGameOver(true));
    EXPECT_NO_THROW(Kestrom::OnReplaceBuildable(2, nullptr));
}

TEST_F(HubTest, UnsubscribingDuringARaiseIsSafe) {
    // Both tokens are declared before the first handler, which captures them by reference and so
    // reads the values they hold at the raise, not the zeros here.
    HubToken second = 0, self = 0;
    self = Kestrom::onLifeChangedE.Subscribe([&](int) {
        calls.push_back("first");
        // The handler goes on using its captures after it has unsubscribed itself, so the hub has
        // to keep a running handler alive until it returns.
        Kestrom::onLifeChangedE.Unsubscribe(self);
        Kestrom::onLifeChangedE.Unsubscribe(second);
        Kestrom::onLifeChangedE.Subscribe([&](int) { calls.push_back("added"); });
    });
    second = Kestrom::onLifeChangedE.Subscribe([&](int) { calls.push_back("second"); });
    Kestrom::onLifeChangedE.Subscribe([&](int) { calls.push_back("third"); });

    Kestrom::OnLifeChanged(3);
    // The removed handler is not called later in the same raise; the added one waits.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    Kestrom::OnLifeChanged(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
    // Of four subscriptions made, "first" and "second" are gone, which leaves "third" and the one
    // "added".
    EXPECT_EQ(Kestrom::onLifeChangedE.SubscriberCount(), 2u);
}

TEST_F(HubTest, AThrowingHandlerEndsTheRaiseAndReachesTheRaiser) {
    // The throwing handler is subscribed first, so an empty `calls` shows that the handlers after
    // it were skipped.
    Kestrom::onPopupMessageE.Subscribe(
        [&](const std::string&) { throw std::runtime_error("boom"); });
    Kestrom::onPopupMessageE.Subscribe([&](const std::string& m) { calls.push_back(m); });
    EXPECT_THROW(Kestrom::PopupMessage("x"), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    // The hub is still usable: a later unsubscribe and raise behave normally.
    Kestrom::onPopupMessageE.Clear();
    // Clearing removed the recording handler too, so it is subscribed again. A single "y" shows
    // that no old subscription survived.
    Kestrom::onPopupMessageE.Subscribe([&](const std::string& m) { calls.push_back(m); });
    Kestrom::PopupMessage("y");
    EXPECT_EQ(calls, (std::vector<std::string>{"y"}));
}

TEST_F(HubTest, HandlersOfADestroyedOwnerAreDropped) {
    engine::GameObject* listener = world.CreateObject("listener");
    engine::GameObject* other = world.CreateObject("other");
    Kestrom::onGameOverE.Subscribe(*listener, [&](bool) { calls.push_back("listener"); });
    Kestrom::onGameOverE.Subscribe(*other, [&](bool) { calls.push_back("other"); });
    world.Destroy(listener);
    // The raise comes a frame after `Destroy`. The test promises nothing about a raise between the
    // two.
    world.Frame(1.f / 60);
    Kestrom::OnGameOver(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
    // Removal by owner needs no token. The count of 0 also shows that the destroyed owner's entry
    // is no longer counted.
    Kestrom::onGameOverE.Unsubscribe(*other);
    EXPECT_EQ(Kestrom::onGameOverE.SubscriberCount(), 0u);
}

TEST_F(HubTest, PayloadsReachTheHandlers) {
    std::vector<int> seen;
    engine::Vec3 at;
    Kestrom::onRscChangedE.Subscribe([&](const std::vector<int>& l) { seen = l; });
    Kestrom::onTextOverlayE.Subscribe(
        [&](const std::string& m, engine::Vec3 p, const std::string& kind) {
            calls.push_back(m + "/" + kind);
            at = p;
        });
    Kestrom::OnRscChanged({5, 7});
    Kestrom::TextOverlay("missed", {1, 2, 3}, "missed");
    // The kind is left out here and arrives as an empty string, so the handler records "12" + "/"
    // + "" = "12/".
    Kestrom::TextOverlay("12", {1, 2, 3});
    EXPECT_EQ(seen, (std::vector<int>{5, 7}));
    EXPECT_EQ(calls, (std::vector<std::string>{"missed/missed", "12/"}));
    EXPECT_EQ(at, (engine::Vec3{1, 2, 3}));
}

TEST_F(HubTest, LayersAndWorldScale) {
    EXPECT_EQ(Kestrom::GetLayerTerrain(), 31);
    EXPECT_EQ(Kestrom::GetLayerPath(), 30);
    EXPECT_EQ(Kestrom::GetLayerPlatform(), 29);
    EXPECT_EQ(Kestrom::GetLayerTower(), 28);
    EXPECT_EQ(Kestrom::GetLayerCreep(), 27);
    EXPECT_EQ(Kestrom::GetLayerObstacle(), 26);
    EXPECT_EQ(Kestrom::GetLayerNoBuild(), 25);

    engine::GameObject* parent = world.CreateObject("parent");
    engine::GameObject* child = world.CreateObject("child", &parent->transform());
    parent->transform().SetLocalScale({0.5f, 1, 3});
    child->transform().SetLocalScale({2, 2, 2});
    // The scales multiply per axis up the parent chain: 0.5 * 2 = 1, 1 * 2 = 2, 3 * 2 = 6. An
    // object without a parent gives its own local scale.
    EXPECT_EQ(Kestrom::GetWorldScale(child->transform()), (engine::Vec3{1, 2, 6}));
    EXPECT_EQ(Kestrom::GetWorldScale(parent->transform()), (engine::Vec3{0.5f, 1, 3}));
}

}  // namespace
