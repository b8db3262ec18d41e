// The merge flow played as a person plays it, through the one input path with the pointer:
// enter Edit, buy three towers, drag two onto pedestals, merge a third into one of them,
// leave Edit, and read the stored profile.
//
// It is played twice: on the shipped game, booted into "Map1", and on a small scene of the
// game's real components and data (fixtures/MergeField.json) that holds nothing but the towers'
// parts, so that a failure there points at the towers rather than at the rest of the battle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/tower_parts.h"
#include "battle/kestrom.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "fixtures/program_run.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/json_tree.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_turret_item.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {
namespace {

constexpr const char* kFixtureScene = "MergeField";

// Builds the fixture scene from its file, the way a scene file of the data folder is built.
void BuildFixtureScene(engine::World& world) {
    std::ifstream in(std::string(RINGHOLD_TEST_FIXTURES) + "/MergeField.json");
    std::stringstream text;
    text << in.rdbuf();
    auto doc = engine::Json::parse(text.str());
    engine::ObjectTreeBuilder trees(world, "MergeField.json", false);
    for (size_t i = 0; i < doc["objects"].size(); ++i)
        ASSERT_TRUE(trees.Add(doc["objects"][i], "objects[" + std::to_string(i) + "]"));
    ASSERT_TRUE(trees.Commit());
    trees.Activate();
}

using e2e::Entry;

class MergeFlow : public e2e::PlayedGame {
protected:
    MergeFlow() : PlayedGame(11) {}

    // ---- the two battlefields ----
    void OpenGame() {
        e2e::BootToMap1(world);
        if (HasFatalFailure()) return;
        Frames(5);
    }
    void OpenFixture() {
        test::RegisterTowerParts(world.registry());
        world.scenes().RegisterBuilder(kFixtureScene,
                                       [](engine::World& w) { BuildFixtureScene(w); });
        // What the boot does on a first run: the starting tower on the centre pedestal.
        ownProfile.AddTowerOnGamePLay({1, 0}, 0);
        TowerLinks::profile = [this] { return &ownProfile; };
        ASSERT_TRUE(world.scenes().LoadScene(kFixtureScene));
        Frames(3);
    }

    // ---- where things are on the screen ----
    engine::Vec2 ScreenOfSlot(int index) {
        UITurretItem* slot = Bench()->GetSlot(index);
        EXPECT_NE(slot, nullptr);
        return slot->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // Where the pointer finds that pedestal, when it can: in view, not behind another pedestal
    // and not under the interface.
    std::optional<engine::Vec2> ScreenOfPedestal(int index) {
        PedestalTurret* p = Manager()->GetPedestal(index);
        engine::Camera* cam = world.mainCamera();
        engine::Vec3 s =
            cam->WorldToScreenPoint(p->transform().position() + engine::Vec3(0, 1.2f, 0));
        if (s.z <= 0 || s.x < 20 || s.y < 20 || s.x > world.screenWidth() - 20 ||
            s.y > world.screenHeight() - 20)
            return std::nullopt;
        engine::Vec2 at{s.x, s.y};
        auto hit = world.physics().Raycast(cam->ScreenPointToRay(at));
        if (!hit || hit->gameObject != &p->gameObject()) return std::nullopt;
        if (engine::UiSystem::Of(world).Raycast(at)) return std::nullopt;
        return at;
    }
    // The first free pedestal after `after` that the pointer can reach.
    int ReachablePedestal(int after) {
        for (int i = after + 1; i < TowerManager::kPedestalCount; ++i)
            if (!TowerOn(i) && ScreenOfPedestal(i)) return i;
        return -1;
    }

    TowerManager* Manager() { return TowerManager::GetInstance(); }
    TurretPage* Bench() { return world.FindObjectOfType<TurretPage>(); }
    UnitTower* TowerOn(int node) { return Manager()->GetPedestal(node)->TowerOnNode(); }
    DataCreatePlayer& Profile() { return *TowerLinks::Profile(); }

    // Edit, buy three, two onto pedestals a and b, the third merged into a's tower, Done.
    void PlayTheMergeFlow(int& a, int& b) {
        ASSERT_NE(Manager(), nullptr);
        ASSERT_EQ(Manager()->Pedestals().size(), 19u);
        ASSERT_NE(TowerOn(0), nullptr);  // the starting tower, rebuilt from the profile
        ASSERT_NE(TowerLinks::Profile(), nullptr);
        EXPECT_TRUE(Frame()->IsPanelVisible(ScreenIds::MainPanel));

        // Edit: the merge panel with the bench; every pedestal shown, towers lowered.
        Click(ScreenOfButton(ScreenIds::MainPanel, "Edit"));
        Wait(1.2f);
        ASSERT_TRUE(Frame()->IsPanelVisible(ScreenIds::UnitMergePanel));
        ASSERT_NE(Bench(), nullptr);
        for (int i = 0; i < 19; ++i) EXPECT_TRUE(Manager()->GetPedestal(i)->IsShown()) << i;

        // The plain bench (free purchases of the first tower): this flow is about merging; the
        // shop's prices and kinds have their own runs.
        Bench()->buyPriceBase = Bench()->buyPriceGrowth = 0;
        Bench()->drawBuyKind = false;
        // Buy three: slots 0, 1 and 2 hold the first buildable tower at level 0.
        for (int i = 0; i < 3; ++i) Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Buy"));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Bench()->GetSlot(i)->GetTurretItemType(),
                      i < 3 ? TurretItemType::ExistItem : TurretItemType::Empty)
                << i;
        EXPECT_EQ(Profile().unitTowerOnUI.size(), 3u);

        // Two onto free pedestals.
        a = ReachablePedestal(0);
        b = ReachablePedestal(a);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        Drag(ScreenOfSlot(0), *ScreenOfPedestal(a));
        Drag(ScreenOfSlot(1), *ScreenOfPedestal(b));
        ASSERT_NE(TowerOn(a), nullptr);
        ASSERT_NE(TowerOn(b), nullptr);
        EXPECT_EQ(Bench()->GetSlot(0)->GetTurretItemType(), TurretItemType::Empty);
        EXPECT_EQ(Bench()->GetSlot(1)->GetTurretItemType(), TurretItemType::Empty);
        Wait(1.f);  // their builds complete

        // The third merges into the tower on pedestal a: one level up, the dragged one is gone.
        UnitTower* merged = TowerOn(a);
        MoveTo(ScreenOfSlot(2));
        auto target = ScreenOfPedestal(a);
        ASSERT_TRUE(target);
        Drag(ScreenOfSlot(2), *target);
        EXPECT_EQ(TowerOn(a), merged);
        EXPECT_TRUE(merged->isUpgrading);
        Wait(1.5f);
        EXPECT_EQ(merged->level, 1);
        EXPECT_EQ(Bench()->GetSlot(2)->GetTurretItemType(), TurretItemType::Empty);
        EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 3u);

        // Done: back to the main panel, the towers grow into their rings.
        Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Exit"));
        Wait(1.2f);
        EXPECT_TRUE(Frame()->IsPanelVisible(ScreenIds::MainPanel));
        EXPECT_FALSE(Frame()->IsPanelVisible(ScreenIds::UnitMergePanel));
        EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    }

    DataCreatePlayer ownProfile;  // the fixture's; the game keeps its own
};

TEST_F(MergeFlow, OnTheShippedGame) {
    engine::LogCapture logs;
    OpenGame();
    int a = -1, b = -1;
    PlayTheMergeFlow(a, b);
    if (HasFatalFailure()) return;
    world.ApplicationPause(true);  // the game stores its profile when it goes to the background
    auto stored =
        engine::Json::parse(world.prefs().GetString(UtilityGame::kProfileKey), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["unitTowerOnGamePlay"],
              engine::Json::array({Entry(1, 0, 0), Entry(1, 1, a), Entry(1, 0, b)}));
    EXPECT_EQ(stored["unitTowerOnUI"], engine::Json::array());
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

TEST_F(MergeFlow, OnTheTowersAlone) {
    engine::LogCapture logs;
    OpenFixture();
    int a = -1, b = -1;
    PlayTheMergeFlow(a, b);
    if (HasFatalFailure()) return;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(Manager()->GetPedestal(3)->IsShown());
    UtilityGame::SaveUserData(world.prefs(), ownProfile);
    EXPECT_EQ(world.prefs().GetString(UtilityGame::kProfileKey),
              R"({"createdTimestamp":0,"lastTimeLogin":{"Day":0,"Month":0,"Year":0,"Minutes":0,)"
              R"("Hours":0,"Second":0},"interstitialAds":0,"numberAds":0,"unitTowerOnGamePlay":[)"
              R"({"data":{"unitId":1,"unitLevel":0},"indexInList":0},)"
              R"({"data":{"unitId":1,"unitLevel":1},"indexInList":1},)"
              R"({"data":{"unitId":1,"unitLevel":0},"indexInList":2}],"unitTowerOnUI":[],)"
              R"("inventoryNew":{"resources":[],"artifacts":[],"fragments":[]}})");
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
    for (auto& line : logs.Lines())
        if (line.level != engine::LogLevel::Info) ADD_FAILURE() << line.text;
}

// Run as one program (a filter naming both, a repeat, a shuffle) the two flows share a process:
// nothing the shipped game leaves behind may reach the fixture, nor the other way round. Each
// test runs in a process of its own in the suite, so this plays both, twice, in one child.
TEST(MergeFlowInOneProcess, BothFlowsPassAfterEachOtherInEitherOrder) {
    e2e::ProgramResult run = e2e::RunProgram(
        e2e::ProgramCall(
            "--gtest_filter=MergeFlow.OnTheShippedGame:MergeFlow.OnTheTowersAlone --gtest_repeat=2")
            .WithProgram("/proc/" + std::to_string(getpid()) + "/exe"));
    EXPECT_EQ(run.code, 0) << run.Dump();
    EXPECT_EQ(run.CountLinesWith("[  PASSED  ] 2 tests."), 2) << run.Dump();
}

}  // namespace
}  // namespace game
