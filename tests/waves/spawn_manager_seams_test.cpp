// The seams by which creeps, combat and battle control reach the spawner are process wide: they
// go with the spawner that connected them, so a later World (the next test or run in the same
// process) without a spawner of its own sees none, and a spawner of a scene being replaced,
// going at the end of the frame, leaves its successor's seams in place.
#include <gtest/gtest.h>

#include <memory>

#include "spawn_scene.h"

namespace spawn_test {
namespace {

SpawnManager* AddSpawner(engine::World& world, int waves) {
    engine::GameObject* o = world.CreateObject("SpawnManager");
    o->SetActive(false);
    auto* sm = o->AddComponent<SpawnManager>();
    sm->waveList.resize(size_t(waves));
    o->SetActive(true);
    return sm;
}

bool AnySeamLeft() {
    const game::CombatSeams& c = game::CombatSeams::Get();
    return GameControl::seams.initSpawner || c.creepGrid || c.creepsWithinRange ||
           c.isBetweenWaves || c.isClearingField || c.subCreepSpawned || c.waveNotClean ||
           c.creepLeft || c.holdCreepStep;
}

TEST(SpawnManagerSeams, TheSeamsGoWithTheirSpawner) {
    ResetStatics();
    {
        engine::World first;
        AddSpawner(first, 1);
        EXPECT_TRUE(game::CombatSeams::Get().isBetweenWaves);
    }
    EXPECT_FALSE(AnySeamLeft()) << "nothing answers for a World that is gone";

    engine::World second;
    SpawnManager* own = AddSpawner(second, 2);
    EXPECT_TRUE(game::CombatSeams::Get().creepLeft);
    // The scene replaced: the old spawner is on its way out as the new one wakes.
    second.Destroy(&own->gameObject());
    SpawnManager* next = AddSpawner(second, 3);
    second.Frame(1.f / 60);
    ASSERT_TRUE(GameControl::seams.initSpawner);
    GameControl::seams.initSpawner(second);
    EXPECT_EQ(SpawnManager::instance.Get(), next);
    EXPECT_EQ(SpawnManager::GetTotalWaveCount(), 3);
    ResetStatics();
}

}  // namespace
}  // namespace spawn_test
