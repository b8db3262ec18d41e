// The tower manager's pedestals and height rings, the battlefield restored from the profile,
// registration (counts, limits, the main tower) and the end of a battle without towers.
#include <gtest/gtest.h>

#include <memory>

#include "building/icon_target.h"
#include "building/select_info.h"
#include "grid/building_links.h"
#include "platform/log.h"
#include "tower_field.h"

namespace game::test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class TowerLayout : public TowerField {};

// A creep for the player to pick: a unit of its own kind.
class PickableCreep : public engine::ComponentOf<PickableCreep, Unit> {
public:
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool IsCreep() const override { return true; }
};

float PedestalScale(UnitTower& t) {
    return t.pedestalTurret->transform().localScale().y;
}
float HolderHeight(UnitTower& t) {
    return t.cannonHolder->transform().localPosition().y;
}

TEST_F(TowerLayout, NineteenPedestalsStandOnTheNodes) {
    StartField();
    ASSERT_EQ(manager->Pedestals().size(), 19u);
    for (int i = 0; i < 19; ++i) {
        PedestalTurret* p = manager->GetPedestal(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->idNode, i);
        EXPECT_EQ(p->nodeTd(), platform->GetNode(i));
        EXPECT_NEAR((p->transform().position() - platform->GetNode(i)->GetPos()).Length(), 0,
                    1e-4f);
        EXPECT_NEAR(p->transform().up().y, 1, 1e-4f) << "pedestal " << i << " stands upright";
    }
    EXPECT_EQ(manager->GetPedestal(19), nullptr);
}

TEST_F(TowerLayout, GrowthRaisesTheRingsAndHidesEmptyPedestals) {
    StartField();
    for (int i = 0; i < 19; i += (i < 2 ? 1 : 3)) Place(2, i);  // nodes 0, 1, 2, 5, 8, 11, 14, 17
    manager->GrowthTower();
    Wait(1.1f);
    for (int i = 0; i < 19; ++i) {
        UnitTower* t = TowerOn(i);
        PedestalTurret* p = manager->GetPedestal(i);
        if (!t) {
            EXPECT_FALSE(p->IsShown()) << "empty pedestal " << i;
            continue;
        }
        const float level = i == 0 ? 10.f : i <= 6 ? 9.f : i <= 12 ? 8.f : 7.f;
        EXPECT_TRUE(p->IsShown()) << i;
        EXPECT_NEAR(PedestalScale(*t), level + 0.15f, 1e-3f) << "node " << i;
        EXPECT_NEAR(HolderHeight(*t), level + 0.65f, 1e-3f) << "node " << i;
    }

    manager->PreviewTower();
    Wait(1.1f);
    for (int i = 0; i < 19; ++i) {
        EXPECT_TRUE(manager->GetPedestal(i)->IsShown()) << i;
        if (UnitTower* t = TowerOn(i)) {
            EXPECT_NEAR(PedestalScale(*t), 0.15f, 1e-3f);
            EXPECT_NEAR(HolderHeight(*t), 0.65f, 1e-3f);
        }
    }
    EXPECT_EQ(ui->dragManageTower, DragManageTower::DragAble);
}

TEST_F(TowerLayout, SavedLevelIsRebuiltOnItsPedestalAndTheEntryStays) {
    profile.AddTowerOnGamePLay({1, 3}, 4);
    profile.AddTowerOnGamePLay({2, 0}, 0);
    const auto saved = profile.unitTowerOnGamePlay;
    StartField();
    ASSERT_NE(TowerOn(4), nullptr);
    EXPECT_EQ(TowerOn(4)->prefabID, 1);
    EXPECT_EQ(TowerOn(4)->level, 3);
    ASSERT_NE(TowerOn(0), nullptr);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);
    EXPECT_EQ(manager->MainTower(), TowerOn(4));  // first registered

    Restart();
    ASSERT_NE(TowerOn(4), nullptr);
    EXPECT_EQ(TowerOn(4)->level, 3);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);
}

// A scene reloaded in one call (the battle's Restart) wakes its manager while the old one
// waits for the end of the frame to go: the new one takes the field over.
TEST_F(TowerLayout, ASceneReplacedWithinAFrameHandsTheFieldToTheNewManager) {
    profile.AddTowerOnGamePLay({1, 3}, 4);
    profile.AddTowerOnGamePLay({2, 0}, 0);
    const auto saved = profile.unitTowerOnGamePlay;
    StartField();
    TowerManager* old = manager;

    LogCapture log;
    for (engine::GameObject* root : world.SceneRoots()) world.Destroy(root);
    StartField();
    EXPECT_NE(manager, old);
    EXPECT_EQ(TowerManager::GetInstance(), manager);
    EXPECT_EQ(log.Count(LogLevel::Error, "Multiple TowerManager"), 0);
    ASSERT_EQ(manager->Pedestals().size(), 19u);
    ASSERT_NE(TowerOn(4), nullptr);
    EXPECT_EQ(TowerOn(4)->level, 3);
    ASSERT_NE(TowerOn(0), nullptr);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);
}

TEST_F(TowerLayout, BrokenSavedEntriesAreSkippedOnceEachAndKept) {
    profile.unitTowerOnGamePlay = {
        {{77, 0}, 3},  // no such tower
        {{1, 9}, 4},   // beyond the tower's levels
        {{1, -1}, 5},  // negative level
        {{1, 0}, 19},  // no such pedestal
        {{1, 0}, -2},  // no such pedestal
        {{2, 0}, 6},   // fine
        {{1, 0}, 6},   // the same pedestal again
    };
    const auto saved = profile.unitTowerOnGamePlay;
    LogCapture logs;
    StartField();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Saved pedestal tower skipped"), 6);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);
    ASSERT_NE(TowerOn(6), nullptr);
    EXPECT_EQ(TowerOn(6)->prefabID, 2);
    for (int i : {3, 4, 5}) EXPECT_EQ(TowerOn(i), nullptr);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    // After each battle the free pedestals are filled from the profile again: nothing new to say.
    manager->ResetTowers(false);
    manager->ResetTowers(false);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Saved pedestal tower skipped"), 6);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);
}

// The saved layout holds towers the player owns: rebuilding them, at start and after a battle
// in which some were destroyed, takes no coins, even from a purse that could not pay them.
TEST_F(TowerLayout, RestoringTheSavedLayoutChargesNothing) {
    profile.AddTowerOnGamePLay({1, 0}, 1);  // costs 10
    profile.AddTowerOnGamePLay({2, 0}, 2);  // costs 5
    profile.AddTowerOnGamePLay({1, 2}, 3);  // level 2 costs 30
    const auto saved = profile.unitTowerOnGamePlay;
    LogCapture logs;
    StartField(/*coins=*/7);
    for (int node : {1, 2, 3}) EXPECT_NE(TowerOn(node), nullptr) << "node " << node;
    EXPECT_EQ(TowerOn(3)->level, 2);
    EXPECT_EQ(Coins(), 7);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Insufficient resources"), 0);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);

    TowerOn(1)->Destroyed(true, true);
    Frames(2);
    manager->ResetTowers(false);
    EXPECT_NE(TowerOn(1), nullptr) << "rebuilt after the battle";
    EXPECT_EQ(Coins(), 7);
    EXPECT_EQ(profile.unitTowerOnGamePlay, saved);
}

TEST_F(TowerLayout, LimitInSceneKeepsTheTemplateOutOfNewQueries) {
    StartField();
    auto offered = [&] { return SelectInfo(platform, 10).CanBuildTower(3); };
    EXPECT_TRUE(offered());
    UnitTower* first = Place(3, 1);
    EXPECT_TRUE(offered());
    Place(3, 2);
    EXPECT_FALSE(offered());
    EXPECT_FALSE(TowerManager::CheckTowerCounterLimit(3, 2));
    EXPECT_TRUE(SelectInfo(platform, 10).CanBuildTower(1));  // other templates stay
    first->Destroyed(false, false);
    EXPECT_TRUE(offered());
}

TEST_F(TowerLayout, BuildableListAndSamplesComeFromTheDatabase) {
    StartField();
    std::vector<int> ids;
    for (UnitTower* t : TowerManager::GetBuildableList()) ids.push_back(t->prefabID);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10}));  // not the hidden one
    ASSERT_EQ(manager->sampleList.size(), 9u);
    for (auto& s : manager->sampleList) {
        EXPECT_TRUE(s->isPreview);
        EXPECT_FALSE(s->gameObject().activeSelf());
    }
    LogCapture logs;
    TowerManager::AddBuildable(42, -1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Invalid prefabID?"), 1);
    int replacedAt = -1;
    Kestrom::onReplaceBuildableE.Subscribe([&](int idx, UnitTower*) { replacedAt = idx; });
    TowerManager::AddBuildable(9, 2);
    EXPECT_EQ(replacedAt, 1);
    EXPECT_EQ(TowerManager::GetBuildableList()[1]->prefabID, 9);
}

TEST_F(TowerLayout, MainTowerIsChosenAgainWhenItLeaves) {
    StartField();
    EXPECT_EQ(manager->MainTower(), nullptr);
    UnitTower* a = Place(2, 0);
    UnitTower* b = Place(2, 1);
    Wait(0.7f);  // built: a tower is picked up only once it stands
    EXPECT_EQ(manager->MainTower(), a);
    a->Destroyed(false, false);
    EXPECT_EQ(manager->MainTower(), b);
    TowerManager::CreateDragNDropTower(b, true, 0);  // picked up: no longer in play
    EXPECT_EQ(manager->MainTower(), nullptr);
    TowerManager::ExitDragNDropPhase();
    EXPECT_EQ(manager->MainTower(), b);
}

TEST_F(TowerLayout, NoTowerLeftLosesOnlyARunningBattle) {
    StartField();
    int overs = 0;
    bool won = true;
    Kestrom::onGameOverE.Subscribe([&](bool w) {
        ++overs;
        won = w;
    });
    Frames(5);
    EXPECT_EQ(overs, 0) << "between battles there is nothing to lose";

    UnitTower* t = Place(2, 0);
    GameControl::StartGame();
    Frames(2);
    EXPECT_EQ(overs, 0);
    t->Destroyed(true, true);
    Frames(2);
    EXPECT_EQ(overs, 1);
    EXPECT_FALSE(won);
    EXPECT_TRUE(GameControl::IsGameOver());
}

TEST_F(TowerLayout, ATapOnLayerNineWithinFiftyUnitsPicksTheMainTowersTarget) {
    StartField();
    UnitTower* main = Place(2, 0);
    manager->iconTargetPref =
        world.resources().LoadTemplate("Prefabs/Building/IconTarget")->GetComponent<IconTarget>();
    auto creepAt = [&](engine::Vec3 pos, int layer) {
        engine::GameObject* go = world.CreateObject("Creep");
        go->SetLayer(layer);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::SphereCollider>()->radius = 0.4f;
        go->AddComponent<PickableCreep>();
        return go;
    };
    engine::Camera* cam = world.mainCamera();
    auto screenOf = [&](engine::GameObject* go) {
        engine::Vec3 s = cam->WorldToScreenPoint(go->transform().position());
        return engine::Vec2(s.x, s.y);
    };
    // Off the platform's pedestals: a place on the screen's left, near and far.
    engine::Vec3 dir = (cam->ScreenPointToRay({150, 500}).direction);
    engine::Vec3 eye = cam->transform().position();
    engine::GameObject* wrongLayer = creepAt(eye + dir * 8, 8);
    engine::GameObject* tooFar =
        creepAt(eye + cam->ScreenPointToRay({1100, 600}).direction * 60, 9);
    engine::GameObject* picked = creepAt(eye + cam->ScreenPointToRay({1100, 150}).direction * 8, 9);

    Click(screenOf(wrongLayer));
    Click(screenOf(tooFar));
    EXPECT_EQ(main->mainTowerTarget.Get(), nullptr);
    EXPECT_EQ(manager->iconTarget.Get(), nullptr);
    Click(screenOf(picked));
    EXPECT_EQ(main->mainTowerTarget.Get(), picked->GetComponent<PickableCreep>());
    ASSERT_NE(manager->iconTarget.Get(), nullptr);
    EXPECT_TRUE(manager->iconTarget->IsShown());
    picked->GetComponent<PickableCreep>()->hp = 0;  // the target is gone: so is the marker
    Frames(1);
    EXPECT_FALSE(manager->iconTarget->IsShown());
    EXPECT_EQ(manager->iconTarget->target.Get(), picked);
}

TEST_F(TowerLayout, ATowerPlacedInTheSceneGetsItsOwnPlatformAndNoSavedEntry) {
    StartField();
    engine::GameObject* obj = world.Instantiate(Template(2)->gameObject(), engine::Vec3(9, 0, 9),
                                                engine::Quat::Identity());
    auto* t = obj->GetComponent<UnitTower>();
    ASSERT_EQ(t->instanceID, -1);
    Frames(2);
    EXPECT_GE(t->instanceID, 0);
    ASSERT_NE(t->buildPlatform.Get(), nullptr);
    EXPECT_NE(t->buildPlatform.Get(), platform);
    EXPECT_EQ(t->nodeID, 0);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_TRUE(profile.unitTowerOnGamePlay.empty()) << "pedestal 0's entry is not its to take";
}

TEST_F(TowerLayout, ProfileTextOfANewProfileAndAfterPlacements) {
    EXPECT_EQ(profile.ToJson(),
              R"({"createdTimestamp":0,"lastTimeLogin":{"Day":0,"Month":0,"Year":0,"Minutes":0,)"
              R"("Hours":0,"Second":0},"interstitialAds":0,"numberAds":0,)"
              R"("unitTowerOnGamePlay":[],"unitTowerOnUI":[],)"
              R"("inventoryNew":{"resources":[],"artifacts":[],"fragments":[]}})");
    StartField();
    Place(1, 7, 2);
    Place(2, 0);
    TowerOn(7)->Destroyed(false, false);  // removing does not forget the entry; a drag does
    Place(1, 3);
    EXPECT_EQ(profile.ToJson(),
              R"({"createdTimestamp":0,"lastTimeLogin":{"Day":0,"Month":0,"Year":0,"Minutes":0,)"
              R"("Hours":0,"Second":0},"interstitialAds":0,"numberAds":0,"unitTowerOnGamePlay":[)"
              R"({"data":{"unitId":1,"unitLevel":2},"indexInList":7},)"
              R"({"data":{"unitId":2,"unitLevel":0},"indexInList":0},)"
              R"({"data":{"unitId":1,"unitLevel":0},"indexInList":3}],"unitTowerOnUI":[],)"
              R"("inventoryNew":{"resources":[],"artifacts":[],"fragments":[]}})");
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The links by which the grid, combat and battle control reach the tower manager are process
// wide. They go with the manager that connected them, so a later World (the next test or run in
// the same process) without a manager of its own sees none, and a manager of a scene being
// replaced, going at the end of the frame, leaves its successor's links in place.
class TowerManagerLinks : public ::testing::Test {
protected:
    TowerManagerLinks() { Reset(); }
    ~TowerManagerLinks() override { Reset(); }
    static void Reset() {
        TowerLinks::Reset();
        CombatSeams::Reset();
        GameControl::seams = {};
    }
    static std::unique_ptr<engine::World> MakeWorld() {
        auto w =
            std::make_unique<engine::World>(engine::WorldOptions{RINGHOLD_TEST_FIXTURES, "", 5});
        RegisterTowerParts(w->registry());
        return w;
    }
    static TowerManager* AddManager(engine::World& world, float gridSize) {
        engine::GameObject* m = world.CreateObject("TowerManager");
        m->SetActive(false);
        auto* manager = m->AddComponent<TowerManager>();
        manager->gridSize = gridSize;
        m->SetActive(true);
        return manager;
    }
    static float GridSize() { return BuildingLinks::gridSize ? BuildingLinks::gridSize() : -1; }
    static bool AnyLinkLeft() {
        return BuildingLinks::gridSize || BuildingLinks::formatPlatform ||
               BuildingLinks::towerIsMine || CombatSeams::Get().towersWithinRange ||
               GameControl::seams.initTowerManager || TowerLinks::activeTowers ||
               TowerLinks::supportTowers || TowerLinks::preBuildTower || TowerLinks::removeTower ||
               TowerLinks::towerUpgraded || TowerLinks::freeFormMode || TowerLinks::buildUpgrade;
    }
};

TEST_F(TowerManagerLinks, TheLinksGoWithTheirManager) {
    {
        auto first = MakeWorld();
        AddManager(*first, 2);
        EXPECT_EQ(GridSize(), 2.f);
    }
    EXPECT_FALSE(AnyLinkLeft()) << "nothing answers for a World that is gone";
    auto second = MakeWorld();
    TowerManager* own = AddManager(*second, 3);
    EXPECT_EQ(GridSize(), 3.f);
    EXPECT_TRUE(TowerLinks::ActiveTowers().empty());

    // The scene replaced: the old manager is on its way out as the new one wakes.
    second->Destroy(&own->gameObject());
    AddManager(*second, 4);
    second->Frame(1.f / 60);
    EXPECT_EQ(GridSize(), 4.f);
    EXPECT_TRUE(GameControl::seams.initTowerManager);
}

}  // namespace
}  // namespace game::test
