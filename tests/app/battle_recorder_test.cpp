// The recorder hears of creeps leaving the field and of the creeps abilities destroy through the
// hub, each recorder for itself: one that goes never takes another's reports with it, and none
// is told anything once it is gone.
#include "app/battle_recorder.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/world.h"
#include "units/unit_creep.h"

namespace game {
namespace {

TEST(BattleRecorderReports, EachRecorderCountsItsOwnReportsAfterAnotherHasGone) {
    Kestrom::ClearAll();
    engine::World world;
    engine::GameObject* o = world.CreateObject("Creep");
    o->SetActive(false);
    UnitCreep* creep = o->AddComponent<UnitCreep>();
    creep->waveIdx = 1;

    auto earlier = std::make_unique<BattleRecorder>(world);
    BattleRecorder later(world);
    earlier.reset();
    Kestrom::OnNewWave(1);
    ASSERT_TRUE(later.inBattle());
    Kestrom::OnCreepLeft(creep, true);
    Kestrom::OnCreepLeft(creep, false);
    Kestrom::OnCreepLeft(creep, false);
    Kestrom::OnAbilityKill(nullptr, creep);
    Kestrom::OnGameOver(true);
    later.Flush();
    ASSERT_EQ(later.battles().size(), 1u);
    EXPECT_EQ(later.battles()[0].creepsArrived, 1);
    EXPECT_EQ(later.battles()[0].creepsDestroyed, 2);
    EXPECT_EQ(later.battles()[0].creepsDestroyedByAbilities, 1);
    Kestrom::ClearAll();
}

}  // namespace
}  // namespace game
