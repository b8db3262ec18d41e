// The object pool: reuse, immediate and timed returns (each bound to its own spawn), pre-warming,
// clearing and the unpooled mode.
#include "runtime/object_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "platform/world.h"

using namespace game;
using engine::GameObject;

namespace {

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { ObjectPoolManager::disablePooling = false; }
    void TearDown() override { ObjectPoolManager::disablePooling = false; }

    // Runs frames of 1/50 s until `seconds` of game time have passed.
    void Advance(double seconds) { world.RunFor(seconds, 0.02f); }
    Pool& PoolOf(GameObject* prefab) {
        return ObjectPoolManager::instance->poolList.at(
            size_t(ObjectPoolManager::GetPoolID(prefab)));
    }

    engine::World world;
    GameObject* prefab = world.CreateTemplate("Bolt");
};

TEST_F(PoolTest, FirstSpawnMakesAPoolOfTwoAndHandsOutOne) {
    GameObject* a = ObjectPoolManager::Spawn(prefab, {1, 2, 3}, engine::Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().position(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(a->transform().parent(), nullptr);
    Pool& pool = PoolOf(prefab);
    EXPECT_EQ(pool.activeList.size(), 1u);
    EXPECT_EQ(pool.inactiveList.size(), 1u);
    EXPECT_EQ(pool.inactiveList[0]->transform().parent(), ObjectPoolManager::GetOPMTransform());
    EXPECT_NE(world.Find("ObjectPoolManager"), nullptr);
}

TEST_F(PoolTest, ReturnedInstancesAreReusedWithoutCreatingMore) {
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    GameObject* b = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::Unspawn(a);
    EXPECT_FALSE(a->activeSelf());
    size_t objects = world.objectCount();
    GameObject* c = ObjectPoolManager::Spawn(prefab, {5, 0, 0}, engine::Quat::Identity());
    EXPECT_EQ(c, a);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(c->transform().position(), (engine::Vec3{5, 0, 0}));
    EXPECT_NE(b, a);
    EXPECT_EQ(PoolOf(prefab).GetTotalObjectCount(), 2);
}

TEST_F(PoolTest, ReturningTwiceOrReturningAStrangerBehaves) {
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::Unspawn(a);
    ObjectPoolManager::Unspawn(a);
    EXPECT_EQ(PoolOf(prefab).inactiveList.size(), 2u);
    EXPECT_FALSE(a->IsBeingDestroyed());

    GameObject* stranger = world.CreateObject("stranger");
    ObjectPoolManager::Unspawn(stranger);
    EXPECT_TRUE(stranger->IsBeingDestroyed());
    ObjectPoolManager::Unspawn(static_cast<GameObject*>(nullptr));
}

TEST_F(PoolTest, ActiveDurationHidesThenParks) {
    GameObject* a =
        ObjectPoolManager::Spawn(prefab, engine::Vec3::Zero(), engine::Quat::Identity(), 2);
    Advance(1.9);
    EXPECT_TRUE(a->activeSelf());
    Advance(0.2);
    EXPECT_FALSE(a->activeSelf());  // hidden, but not yet reusable
    EXPECT_EQ(PoolOf(prefab).activeList.size(), 1u);
    GameObject* other = ObjectPoolManager::Spawn(prefab);
    EXPECT_NE(other, a);
    Advance(1.0);  // from 3 s on it is parked
    EXPECT_EQ(PoolOf(prefab).activeList.size(), 1u);
    EXPECT_EQ(ObjectPoolManager::Spawn(prefab), a);
}

TEST_F(PoolTest, ATimedReturnLeavesTheNextSpawnOfTheSameInstanceAlone) {
    GameObject* a =
        ObjectPoolManager::Spawn(prefab, engine::Vec3::Zero(), engine::Quat::Identity(), 2);
    ObjectPoolManager::Spawn(prefab);  // keeps the pool's other instance out
    Advance(0.5);
    ObjectPoolManager::Unspawn(a);                         // its owner returned it early
    GameObject* again = ObjectPoolManager::Spawn(prefab);  // and it went out to someone else
    ASSERT_EQ(again, a);
    Advance(3.0);  // the old timed return's hide and park times pass
    EXPECT_TRUE(again->activeSelf());
    EXPECT_NE(PoolOf(prefab).SerialOf(*again), 0u);
    EXPECT_EQ(PoolOf(prefab).activeList.size(), 2u);
}

TEST_F(PoolTest, AReturnInsideTheHiddenSecondIsNotRepeated) {
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::Spawn(prefab);  // keeps the pool's other instance out
    ObjectPoolManager::Unspawn(a, 1.f);
    Advance(1.5);  // hidden
    EXPECT_FALSE(a->activeSelf());
    ObjectPoolManager::Unspawn(a);                         // returned at once meanwhile
    GameObject* again = ObjectPoolManager::Spawn(prefab);  // handed out anew
    ASSERT_EQ(again, a);
    Advance(1.0);  // the timed return's park time passes
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(PoolOf(prefab).activeList.size(), 2u);

    ObjectPoolManager::Unspawn(again);
    ObjectPoolManager::Unspawn(again, 0.5f);  // already back: nothing to do
    GameObject* third = ObjectPoolManager::Spawn(prefab);
    ASSERT_EQ(third, again);
    Advance(2.0);
    EXPECT_TRUE(third->activeSelf());
}

// Many out at once and returned in another order: each return parks exactly its own
// instance, every timed return still belongs to its own spawn, and nothing is made anew.
TEST_F(PoolTest, ManyOutReturnedInAnyOrderEachKeepsItsOwnSpawn) {
    ObjectPoolManager::New(prefab, 12);
    std::vector<GameObject*> out;
    for (int i = 0; i < 12; ++i) out.push_back(ObjectPoolManager::Spawn(prefab));
    for (int i : {5, 0, 11, 3}) ObjectPoolManager::Unspawn(out[size_t(i)]);
    ObjectPoolManager::Unspawn(out[7], 0.5f);  // goes by itself later
    Pool& pool = PoolOf(prefab);
    EXPECT_EQ(pool.activeList.size(), 8u);
    EXPECT_EQ(pool.inactiveList.size(), 4u);
    for (int i = 0; i < 12; ++i) {
        const bool back = i == 5 || i == 0 || i == 11 || i == 3;
        EXPECT_EQ(pool.SerialOf(*out[size_t(i)]) == 0, back) << i;
        EXPECT_EQ(out[size_t(i)]->activeSelf(), !back) << i;
    }
    // The first parked goes out first, again: the order of return decides.
    EXPECT_EQ(ObjectPoolManager::Spawn(prefab), out[5]);
    Advance(2.0);  // the timed return hides and parks its own instance only
    EXPECT_FALSE(out[7]->activeSelf());
    EXPECT_EQ(pool.SerialOf(*out[7]), 0u);
    EXPECT_TRUE(out[5]->activeSelf());
    EXPECT_EQ(pool.GetTotalObjectCount(), 12);
}

TEST_F(PoolTest, NewPrewarmsUpToTheCap) {
    int id = ObjectPoolManager::New(prefab, 5);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(PoolOf(prefab).GetTotalObjectCount(), 5);
    EXPECT_EQ(ObjectPoolManager::New(prefab, 3), 0);  // never shrinks
    EXPECT_EQ(PoolOf(prefab).GetTotalObjectCount(), 5);
    PoolOf(prefab).cap = 6;
    ObjectPoolManager::New(prefab, 7);  // more than the cap: left as it is
    EXPECT_EQ(PoolOf(prefab).GetTotalObjectCount(), 5);
    GameObject* other = world.CreateTemplate("Spark");
    EXPECT_EQ(ObjectPoolManager::New(other, 1), 1);
    EXPECT_EQ(ObjectPoolManager::GetPoolID(other), 1);
    EXPECT_EQ(ObjectPoolManager::GetPoolID(world.CreateTemplate("Unknown")), -1);
}

TEST_F(PoolTest, ClearAllDestroysEveryInstance) {
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::New(prefab, 4);
    ObjectPoolManager::ClearAll();
    EXPECT_TRUE(a->IsBeingDestroyed());
    EXPECT_TRUE(ObjectPoolManager::instance->poolList.empty());
    world.Frame(0.02f);
    EXPECT_NE(ObjectPoolManager::Spawn(prefab), nullptr);
    EXPECT_EQ(PoolOf(prefab).GetTotalObjectCount(), 2);
}

TEST_F(PoolTest, InstancesDestroyedElsewhereAreForgotten) {
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::Unspawn(a);
    world.Destroy(a);  // e.g. by a scene change
    world.Frame(0.02f);
    GameObject* b = ObjectPoolManager::Spawn(prefab);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
}

TEST_F(PoolTest, WithPoolingDisabledSpawnsCreateAndReturnsDestroy) {
    ObjectPoolManager::disablePooling = true;
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    GameObject* b = ObjectPoolManager::Spawn(prefab, 1.f);
    EXPECT_NE(a, b);
    EXPECT_EQ(ObjectPoolManager::New(prefab, 10), 0);
    ObjectPoolManager::Unspawn(a);
    EXPECT_TRUE(a->IsBeingDestroyed());
    engine::Ref<GameObject> timed = b;
    Advance(1.1);
    EXPECT_FALSE(timed);
}

TEST_F(PoolTest, WarningsAndSecondManager) {
    engine::LogCapture log;
    EXPECT_EQ(ObjectPoolManager::Spawn(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "NullReferenceException: obj unspecified"), 1);

    ObjectPoolManager::Init(world);
    ObjectPoolManager::instance->showUninitiatedPoolWarning = true;
    ObjectPoolManager::Spawn(prefab);
    EXPECT_EQ(
        log.Count(
            engine::LogLevel::Warning,
            "ObjectPoolManager: trying to spawn uninitiated object (Bolt), creating new pool"),
        1);
    ObjectPoolManager* first = ObjectPoolManager::instance.Get();
    world.CreateObject("second")->AddComponent<ObjectPoolManager>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Error, there are multiple instance of ObjectPoolManager in the scene"),
              1);
    EXPECT_EQ(ObjectPoolManager::instance.Get(), first);
}

TEST_F(PoolTest, TransformOverloads) {
    engine::Transform* t =
        ObjectPoolManager::Spawn(&prefab->transform(), {0, 1, 0}, engine::Quat::Identity());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position(), (engine::Vec3{0, 1, 0}));
    ObjectPoolManager::Unspawn(t);
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(ObjectPoolManager::New(&prefab->transform(), 3), 0);
}

}  // namespace
