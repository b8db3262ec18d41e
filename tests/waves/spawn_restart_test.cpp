// A battle scene replaced within one frame (a restart) hands the waves to the new spawner.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/world.h"
#include "waves/spawn_manager.h"

using namespace engine;
using game::SpawnManager;

TEST(SpawnManagerRestart, ASpawnerOnItsWayOutDoesNotCountAsTheLiveOne) {
    World world;
    GameObject* oldScene = world.CreateObject("Spawner");
    oldScene->AddComponent<SpawnManager>();
    world.Frame(0.02f);
    LogCapture log;
    world.Destroy(oldScene);  // the old scene goes at the end of the frame...
    GameObject* newScene = world.CreateObject("Spawner");
    auto* fresh = newScene->AddComponent<SpawnManager>();  // ...after the new one woke
    world.Frame(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error, "multiple instance of SpawnManager"), 0);
    EXPECT_EQ(SpawnManager::instance.Get(), fresh);
}
