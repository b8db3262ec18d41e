// The battle scene "Map1" as shipped: what it holds after the boot, its creeps and waves, and
// the walkable platform that re-routes creeps around a tower built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "app/game_manager.h"
#include "app/game_session.h"
#include "battle/game_control.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "grid/build_platform.h"
#include "paths/path.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "profile/utility_game.h"
#include "ui/hud/ui_hud.h"
#include "ui/screen_ids.h"
#include "ui/screens.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace game {
namespace {

// Boots the whole game for each test and hands it over in the Map1 scene. The fixture owns only
// the world; spawner and towers are plain pointers to objects of the running game and must not be
// used after the world is destroyed.
class Map1Test : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(GameSession::Boot(*world));
        // The scene becomes active some frames after the boot. The loop ends as soon as Map1 is
        // there, and the assert below catches the case where 30 frames were not enough.
        for (int i = 0; i < 30 && world->scenes().activeSceneName() != "Map1"; ++i) Frame();
        ASSERT_EQ(world->scenes().activeSceneName(), "Map1");
        // Five more frames run inside the scene before the managers are read.
        for (int i = 0; i < 5; ++i) Frame();
        spawner = SpawnManager::instance.Get();
        towers = TowerManager::GetInstance();
        ASSERT_NE(spawner, nullptr);
        ASSERT_NE(towers, nullptr);
    }
    // Every step passes the same fixed time, so the tests count frames and do not depend on the
    // wall clock.
    void Frame() { world->Frame(GameSession::kHeadlessFrameSeconds); }
    static UnitCreep* Creep(const SubWave& s) { return s.prefab.Get(); }
    // Returns the first path whose object has this name, skipping empty entries, or null when
    // there is none; callers assert on the result.
    Path* FindPath(std::string_view name) const {
        for (auto& p : Path::individualPathList)
            if (p && p->gameObject().name() == name) return p.Get();
        return nullptr;
    }

    std::unique_ptr<engine::World> world;
    SpawnManager* spawner = nullptr;
    TowerManager* towers = nullptr;
};

TEST_F(Map1Test, NineteenPedestalsWithTheStartingTowerAndTheMainPanel) {
    ASSERT_EQ(towers->Pedestals().size(), 19u);
    PedestalTurret* first = towers->GetPedestal(0);
    ASSERT_NE(first, nullptr);
    UnitTower* t = first->TowerOnNode();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->prefabID, 1);
    EXPECT_EQ(t->level, 0);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    auto* frame = world->FindObjectOfType<engine::UiFrame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::MainPanel));
}

// Claiming a lost battle shows the next battle at once: its starting life and its first wave.
TEST_F(Map1Test, AClaimedResultShowsTheNextBattleOnTheBar) {
    auto* frame = world->FindObjectOfType<engine::UiFrame>();
    auto* mainPanel = dynamic_cast<MainPanel*>(frame->GetScreen(ScreenIds::MainPanel, false));
    ASSERT_NE(mainPanel, nullptr);
    UIHUD* hud = UIHUD::instance.Get();
    ASSERT_NE(hud, nullptr);
    auto text = [&](const char* element) {
        auto* go = engine::FindChildByName(hud->gameObject(), element);
        auto* label = go ? go->GetComponentInChildren<engine::Label>(true) : nullptr;
        return label ? label->plainText() : std::string("<none>");
    };
    // Read before the battle starts, because it serves twice: as the exact loss that brings life
    // down to 0, and as the value the next battle must show.
    const int starting = GameControl::GetLife();
    mainPanel->Battle();
    // The battle need not start within the Battle() call, so the test waits up to 40 frames for
    // it.
    for (int i = 0; i < 40 && !GameControl::HasGameStarted(); ++i) Frame();
    ASSERT_TRUE(GameControl::HasGameStarted());
    GameControl::LostLife(starting);
    ASSERT_TRUE(GameControl::IsGameOver());
    // Gives the lose popup and the bar time to catch up with the end of the battle.
    for (int i = 0; i < 10; ++i) Frame();
    auto* lose = dynamic_cast<ClaimPopup*>(frame->GetScreen(ScreenIds::LosePopup, true));
    ASSERT_NE(lose, nullptr);
    ASSERT_TRUE(frame->IsWindowOpen(ScreenIds::LosePopup));
    EXPECT_EQ(text("Life"), "0/20");

    // No frame runs between the claim and the checks below, so Claim itself must reset the life
    // and refresh both texts before it returns.
    lose->Claim();
    EXPECT_EQ(GameControl::GetLife(), starting);
    EXPECT_EQ(text("Life"), std::to_string(starting) + "/20");
    EXPECT_EQ(text("Wave"), "1/15");
}

TEST_F(Map1Test, TwoStartPathsAndAFork) {
    EXPECT_GE(Path::GetAllStartingPath().size(), 2u);
    // A fork is a path with two or more next paths, where a creep has a choice of way.
    int forks = 0;
    for (auto& p : Path::individualPathList)
        if (p && p->nextPath.size() >= 2) ++forks;
    EXPECT_GE(forks, 1);
    // Every route reaches an end.
    for (auto& start : Path::GetAllStartingPath())
        EXPECT_TRUE(Path::HasValidDestination(start.Get())) << start->gameObject().name();
}

TEST_F(Map1Test, SixKindsOfCreepWithRewards) {
    // Holds prefab pointers, so a creep used in many waves counts once. What a creep leaves behind
    // when destroyed is added as well, one level deep, since such a kind may appear in no wave of
    // its own.
    std::set<UnitCreep*> kinds;
    for (const Wave& w : spawner->waveList)
        for (const SubWave& s : w.subWaveList) {
            ASSERT_NE(Creep(s), nullptr) << "wave " << w.waveIdx;
            kinds.insert(Creep(s));
            if (UnitCreep* sod = Creep(s)->spawnOnDestroyed.Get()) kinds.insert(sod);
        }
    // Each trait needs at least one kind that has it; one creep may supply several.
    bool fast = false, armoured = false, shielded = false, flying = false, splits = false;
    // Stays 0 when no creep is named Grunt, and the assert below then stops the test. With a Grunt
    // speed of 2, a creep counts as fast from 3 upwards.
    float basicSpeed = 0;
    for (UnitCreep* c : kinds)
        if (c->unitName == "Grunt") basicSpeed = c->CurrentStats().speed;
    ASSERT_GT(basicSpeed, 0);
    for (UnitCreep* c : kinds) {
        SCOPED_TRACE(c->unitName);
        const Stats& s = c->CurrentStats();
        // The next line reads entry 0, so an empty list has to end the test here.
        ASSERT_FALSE(c->rscGainOnDestroyed.empty());
        EXPECT_GT(c->rscGainOnDestroyed[0], 0);
        EXPECT_GT(s.hp, 0);
        fast = fast || s.speed >= basicSpeed * 1.5f;
        armoured = armoured || s.armorType != 0;
        shielded = shielded || s.sh > 0;
        flying = flying || c->flying;
        splits = splits || (c->spawnOnDestroyed && c->sodCount > 0);
    }
    EXPECT_GE(kinds.size(), 6u);
    EXPECT_TRUE(fast && armoured && shielded && flying && splits);
}

TEST_F(Map1Test, FifteenHandMadeWavesGrowHarderAndTheGeneratorCanGoOn) {
    ASSERT_GE(spawner->waveList.size(), 15u);
    EXPECT_FALSE(spawner->endlessMode);
    // Weighs a wave by the hit points and shields it sends: 10 creeps with 5 hp and 2 shield give
    // 70. Creeps released by a split are not counted.
    auto strength = [&](const Wave& w) {
        float total = 0;
        for (const SubWave& s : w.subWaveList) {
            const Stats& st = Creep(s)->CurrentStats();
            total += float(s.spawnCount) * (st.hp + st.sh);
        }
        return total;
    };
    const auto& waves = spawner->waveList;
    // Compares the first five waves with the last five; with 15 waves these are indexes 0 to 4 and
    // 10 to 14. The size check at the top also keeps the unsigned size() - 5 from wrapping round.
    float early = 0, late = 0;
    for (size_t i = 0; i < 5; ++i) early += strength(waves[i]);
    for (size_t i = waves.size() - 5; i < waves.size(); ++i) late += strength(waves[i]);
    EXPECT_GT(late, early * 3);
    EXPECT_GT(strength(waves.back()), strength(waves.front()) * 5);
    // Endless mode: the generator makes waves past the hand-made ones.
    ASSERT_FALSE(spawner->generator.genItemList.empty());
    for (const GenItem& item : spawner->generator.genItemList)
        EXPECT_NE(item.prefab.Get(), nullptr);
    // Calls the generator directly, as endless mode is off in this scene. It draws on the world's
    // random source, so only the prefabs and a lower bound on the creep count are checked.
    Wave w20 = spawner->generator.Generate(world->random(), 20);
    int creeps = 0;
    for (const SubWave& s : w20.subWaveList) {
        EXPECT_NE(s.prefab.Get(), nullptr);
        creeps += s.spawnCount;
    }
    EXPECT_GT(creeps, 20);
}

TEST_F(Map1Test, ATowerOnTheSquareReroutesTheCreeps) {
    Path* road = FindPath("NorthRoad");
    ASSERT_NE(road, nullptr);
    // The loop does not stop at a match, so with several platform sections the last one is taken.
    WPSection* crossing = nullptr;
    for (int i = 0; i < road->GetWPCount(); ++i)
        if (road->GetWpSec(i)->isPlatform) crossing = road->GetWpSec(i);
    ASSERT_NE(crossing, nullptr);
    BuildPlatform* square = crossing->GetPlatform();
    ASSERT_TRUE(square->walkable);
    // A copy, because the re-route changes wpList; a reference would compare the new route with
    // itself.
    const std::vector<engine::Vec3> before = crossing->wpList;
    // An entry, an exit and at least one point between them, or there would be no spot on the
    // route to block.
    ASSERT_GE(before.size(), 3u);
    // A node on the current route, not where creeps enter or leave, that may be built on.
    int node = -1;
    // Takes the first node that passes both filters and lies on the route. Waypoints carry no node
    // id, so they are matched by position, within 0.01 to allow for float error.
    for (int id = 0; id < int(square->GetNodeGraph().size()) && node < 0; ++id) {
        if (crossing->IsEndNode(id) || !square->CheckForNode(id)) continue;
        engine::Vec3 p = square->GetNode(id)->GetPos();
        for (const engine::Vec3& q : before)
            if ((p - q).Length() < 0.01f) node = id;
    }
    ASSERT_GE(node, 0) << "no buildable node on the route";
    UnitTower* tmpl = towers->GetBuildable(1);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(TowerManager::BuildTower(tmpl, square, node, false), nullptr);
    for (int i = 0; i < 3; ++i) Frame();  // the re-route runs a frame later
    const std::vector<engine::Vec3>& after = crossing->wpList;
    ASSERT_FALSE(after.empty());
    // The new route must keep clear of the tower's node and also differ from the old one as a
    // whole.
    engine::Vec3 blocked = square->GetNode(node)->GetPos();
    for (const engine::Vec3& q : after) EXPECT_GT((q - blocked).Length(), 0.01f);
    EXPECT_NE(after, before);
}

// The app may be ended once it is in the background: a tower the player is dragging goes
// back to its pedestal first, so the stored profile still holds it.
TEST_F(Map1Test, GoingToTheBackgroundMidDragStoresTheDraggedTower) {
    UnitTower* start = towers->GetPedestal(0)->TowerOnNode();
    ASSERT_NE(start, nullptr);
    for (int i = 0; i < 40 && start->InConstruction(); ++i) Frame();  // picked up once built
    // Must return the same pointer: the standing tower itself is lifted, not a copy of it.
    ASSERT_EQ(TowerManager::CreateDragNDropTower(start, true, start->level), start);
    GameManager* gm = GameManager::Instance(*world);
    EXPECT_TRUE(gm->dataCreatePlayer.unitTowerOnGamePlay.empty());  // it is in the air

    // The order inside this call matters: the tower has to be put down before the profile is
    // written, because the list checked above is empty while it is held.
    world->ApplicationPause(true);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(towers->GetPedestal(0)->TowerOnNode(), start);
    // Reads the profile back from the prefs, so the check covers what was stored and not what the
    // game manager holds in memory.
    DataCreatePlayer stored = UtilityGame::LoadDataCreatePlayer(world->prefs());
    // One entry, whose numbers agree with the starting tower: prefabID 1, level 0, on pedestal 0.
    EXPECT_EQ(stored.unitTowerOnGamePlay, (std::vector<UnitTowerIndexData>{{{1, 0}, 0}}));
    world->ApplicationPause(false);
}

}  // namespace
}  // namespace game
