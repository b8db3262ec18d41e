// The app shell's event bus: registration order, removal, failing listeners and changes of the
// listener lists during a post.
#include "battle/event_dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

using namespace game;

namespace {

// The tests register callbacks under an event id, post to that id with poster as the sender, and
// compare the order in which the callbacks ran. Recorder callbacks append their tag to the
// fixture's calls vector, so a test clears it between posts that are judged separately.
// ListenerCount without an argument counts the ids that have listeners; with an id it counts the
// callbacks registered under it. Posting is synchronous, so results are checked straight after
// PostEvent with no frame in between.
class Poster : public engine::ComponentOf<Poster> {};

class BusTest : public ::testing::Test {
protected:
    // Builds a new callback on each call, so a test that removes a listener later keeps the
    // returned object and passes that same one to RemoveListener. The lambda captures this and
    // must not run after the fixture is gone.
    EventCallback Recorder(std::string tag) {
        return EventCallback(
            [this, tag](engine::Component*, const std::any&) { calls.push_back(tag); });
    }
    engine::World world;
    EventDispatcher* bus = EventDispatcher::Instance(world);
    Poster* poster = world.CreateObject("poster")->AddComponent<Poster>();
    std::vector<std::string> calls;
};

TEST_F(BusTest, ListenersRunInRegistrationOrderAndTwiceWhenRegisteredTwice) {
    EventCallback a = Recorder("a"), b = Recorder("b");
    bus->RegisterListener(EventID::ChangeGold, a);
    bus->RegisterListener(EventID::ChangeGold, b);
    bus->RegisterListener(EventID::ChangeGold, a);
    bus->PostEvent(EventID::ChangeGold, poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    calls.clear();
    bus->RemoveListener(EventID::ChangeGold, a);  // the first occurrence only
    bus->PostEvent(EventID::ChangeGold, poster);
    // From a, b, a the removal leaves b, a. Taking the last match would leave a, b, and taking
    // both would leave b alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(BusTest, SenderAndParameterReachTheListener) {
    engine::Component* seenSender = nullptr;
    float progress = -1;
    bus->RegisterListener(EventID::UpdateSlideLoading,
                          EventCallback([&](engine::Component* s, const std::any& p) {
                              seenSender = s;
                              // any_cast needs the exact stored type, so the sender must pack a
                              // float; 0.03 without the suffix would be a double and make this
                              // throw bad_any_cast.
                              progress = std::any_cast<float>(p);
                          }));
    EventDispatcherExtension::PostEvent(*poster, EventID::UpdateSlideLoading, std::any(0.03f));
    EXPECT_EQ(seenSender, poster);
    EXPECT_FLOAT_EQ(progress, 0.03f);
}

TEST_F(BusTest, CountsIdsAndNeverCreatesEntriesByPosting) {
    // OpenChest has no listeners here, so the lookup during a post must not insert an empty list
    // for it; that would raise the id count to 1.
    bus->PostEvent(EventID::OpenChest, poster);
    EXPECT_EQ(bus->ListenerCount(), 0u);
    EventCallback a = Recorder("a");
    bus->RegisterListener(EventID::ChangeGem, a);
    bus->RegisterListener(EventID::ChangeGem, Recorder("b"));
    bus->RegisterListener(EventID::ChangeStamina, Recorder("c"));
    EXPECT_EQ(bus->ListenerCount(), 2u);

    // First an unknown callback under an id in use, then a known callback under an id without
    // listeners. Both calls leave the counts alone, and the second adds no entry for Revive.
    bus->RemoveListener(EventID::ChangeGem, Recorder("never registered"));
    bus->RemoveListener(EventID::Revive, a);
    EXPECT_EQ(bus->ListenerCount(EventID::ChangeGem), 2u);
    EXPECT_EQ(bus->ListenerCount(), 2u);

    bus->ClearAllListener();
    EXPECT_EQ(bus->ListenerCount(), 0u);
}

TEST_F(BusTest, AThrowingListenerIsLoggedAndRemovedAndTheOthersStillRun) {
    engine::LogCapture log;
    bus->RegisterListener(EventID::ChangeGold, Recorder("before"));
    bus->RegisterListener(EventID::ChangeGold,
                          EventCallback([&](engine::Component*, const std::any&) {
                              calls.push_back("thrower");
                              throw std::runtime_error("broken listener");
                          }));
    bus->RegisterListener(EventID::ChangeGold, Recorder("after"));
    // An int is not a std::exception, so it takes a catch-all handler in the bus to keep it from
    // leaving PostEvent.
    bus->RegisterListener(EventID::ChangeGem,
                          EventCallback([](engine::Component*, const std::any&) { throw 42; }));

    bus->PostEvent(EventID::ChangeGold, poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "thrower", "after"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "broken listener"), 1);

    calls.clear();
    bus->PostEvent(EventID::ChangeGold, poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));

    EXPECT_EQ(bus->ListenerCount(), 2u);
    bus->PostEvent(EventID::ChangeGem, poster);  // its only listener fails: the id goes
    EXPECT_EQ(bus->ListenerCount(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(BusTest, ListenersChangingTheListDuringAPost) {
    EventCallback late = Recorder("late");
    // Declared apart from its assignment so that the lambda can capture it by reference and pass
    // it to RemoveListener. It must stay in scope for as long as the callback can run.
    EventCallback self;
    self = EventCallback([&](engine::Component*, const std::any&) {
        calls.push_back("self");
        bus->RemoveListener(EventID::KillEnemy, self);
        bus->RegisterListener(EventID::KillEnemy, late);
    });
    bus->RegisterListener(EventID::KillEnemy, self);
    bus->RegisterListener(EventID::KillEnemy, Recorder("next"));
    bus->PostEvent(EventID::KillEnemy, poster);
    // The listener added during the post waits for the next one; the removal skips nobody.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "next"}));

    calls.clear();
    bus->PostEvent(EventID::KillEnemy, poster);
    // The first post turned the list self, next into next, late. With self gone, late is not
    // registered a second time.
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "late"}));

    // A listener removed by an earlier one in the same post is not called.
    calls.clear();
    EventCallback victim = Recorder("victim");
    bus->ClearAllListener();
    bus->RegisterListener(EventID::KillEnemy,
                          EventCallback([&](engine::Component*, const std::any&) {
                              calls.push_back("remover");
                              bus->RemoveListener(EventID::KillEnemy, victim);
                          }));
    bus->RegisterListener(EventID::KillEnemy, victim);
    bus->RegisterListener(EventID::KillEnemy, Recorder("last"));
    bus->PostEvent(EventID::KillEnemy, poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "last"}));

    // A listener that empties the whole id mid-post ends the post without harm.
    bus->ClearAllListener();
    calls.clear();
    bus->RegisterListener(EventID::KillEnemy,
                          EventCallback([&](engine::Component*, const std::any&) {
                              calls.push_back("clear");
                              bus->ClearAllListener();
                          }));
    bus->RegisterListener(EventID::KillEnemy, Recorder("gone"));
    bus->PostEvent(EventID::KillEnemy, poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear"}));
    EXPECT_EQ(bus->ListenerCount(), 0u);
}

TEST_F(BusTest, DeadAndNullListenersAreDropped) {
    engine::GameObject* target = world.CreateObject("target");
    // The second argument ties the callback to target, so it counts as dead once that object is
    // destroyed.
    bus->RegisterListener(
        EventID::Evolve,
        EventCallback([&](engine::Component*, const std::any&) { calls.push_back("target"); },
                      target));
    bus->RegisterListener(EventID::Revive, EventCallback());
    bus->RegisterListener(EventID::Revive, Recorder("alive"));
    world.Destroy(target);
    // Destroy takes effect at the end of a frame, so one has to pass before the sweep can see
    // target as dead.
    world.Frame(1.f / 60);

    bus->RemoveRedundancies();
    EXPECT_EQ(bus->ListenerCount(EventID::Evolve), 0u);
    EXPECT_EQ(bus->ListenerCount(EventID::Revive), 1u);
    EXPECT_EQ(bus->ListenerCount(), 1u);

    engine::LogCapture log;
    bus->RegisterListener(EventID::Revive, EventCallback());
    // Without a sweep beforehand, the post itself meets the empty callback: alive still runs, one
    // error is logged and the empty entry is removed, which brings the count back to 1.
    bus->PostEvent(EventID::Revive, poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"alive"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(bus->ListenerCount(EventID::Revive), 1u);
}

TEST_F(BusTest, TheBusIsOnePerWorld) {
    EXPECT_EQ(EventDispatcher::Instance(world), bus);
    EXPECT_EQ(bus->gameObject().name(), "EventDispatcher");
    EventDispatcherExtension::RegisterListener(*poster, EventID::ChangeGold, Recorder("x"));
    EXPECT_EQ(bus->ListenerCount(), 1u);
}

}  // namespace
