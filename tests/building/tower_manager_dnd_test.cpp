// Dragging towers between pedestals with the pointer: moves, merges, refusals, the drop
// cool-down, payment only for a tower that stands, and drags that always end somewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "building/drop_feedback.h"
#include "building/range_indicator.h"
#include "platform/log.h"
#include "platform/render/line_renderer.h"
#include "tower_field.h"
#include "ui/input/select_control.h"
#include "ui/screen_ids.h"

namespace game::test {
namespace {

class TowerDrag : public TowerField {
protected:
    // The merge screen with towers that finished building on the given nodes.
    void StartMergeMode(std::vector<std::pair<int, int>> towers, int coins = 100) {
        StartField(coins);
        for (auto [prefabID, node] : towers) Place(prefabID, node);
        Wait(0.7f);
        manager->PreviewTower();
        Wait(1.1f);
        Kestrom::onPopupMessageE.Subscribe([this](const std::string& m) { popups.push_back(m); });
    }
    bool HasEntry(int id, int level, int node) {
        for (auto& e : profile.unitTowerOnGamePlay)
            if (e == UnitTowerIndexData{{id, level}, node}) return true;
        return false;
    }
    std::vector<std::string> popups;
};

TEST_F(TowerDrag, MovesATowerToAnotherPedestal) {
    StartMergeMode({{1, 1}});
    UnitTower* t = TowerOn(1);
    Drag(ScreenOfPedestal(1), ScreenOfPedestal(2));
    EXPECT_EQ(TowerOn(2), t);
    EXPECT_EQ(TowerOn(1), nullptr);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_FALSE(t->isPreview);
    EXPECT_TRUE(t->InConstruction());  // it builds again where it was put down
    EXPECT_TRUE(HasEntry(1, 0, 2));
    EXPECT_FALSE(HasEntry(1, 0, 1));
    EXPECT_EQ(Coins(), 100) << "a tower on the field was paid for when it first went there";
}

TEST_F(TowerDrag, EqualTowersMergeOnAPedestal) {
    StartMergeMode({{1, 1}, {1, 2}});
    UnitTower* target = TowerOn(1);
    std::vector<std::pair<std::string, engine::Vec3>> floated;
    Kestrom::onTextOverlayE.Subscribe(
        [&](const std::string& text, engine::Vec3 at, const std::string& kind) {
            floated.emplace_back(text, at);
            EXPECT_EQ(kind, "merge");  // shown for as long as the overlay gives a merge
        });
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    EXPECT_EQ(TowerOn(1), target);
    // The merge shows where it happened, with the new level.
    EXPECT_EQ(
        floated,
        (std::vector<std::pair<std::string, engine::Vec3>>{
            {"Level 2!", target->transform().position() + engine::Vec3(0, kMergeTextRise, 0)}}));
    EXPECT_TRUE(target->isUpgrading);
    EXPECT_EQ(target->GetDisplayLevel(), 2);
    EXPECT_EQ(TowerOn(2), nullptr);
    EXPECT_TRUE(HasEntry(1, 1, 1));  // recorded at once: no restart loses the merged tower
    EXPECT_FALSE(HasEntry(1, 0, 2));
    Wait(0.6f);
    EXPECT_EQ(target->level, 1);
    EXPECT_FALSE(target->isUpgrading);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(profile.unitTowerOnGamePlay.size(), 1u);
    EXPECT_EQ(Coins(), 80);  // the upgrade's cost

    Restart();
    ASSERT_NE(TowerOn(1), nullptr);
    EXPECT_EQ(TowerOn(1)->level, 1) << "the merged level outlives a restart";
    EXPECT_EQ(TowerOn(2), nullptr);
}

TEST_F(TowerDrag, AMergeCanBeFreeOfCoins) {
    StartField();
    manager->mergePaysUpgradeCost = false;
    Place(1, 1);
    Place(1, 2);
    Wait(0.7f);
    manager->PreviewTower();
    Wait(1.1f);
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    Wait(0.6f);
    EXPECT_EQ(TowerOn(1)->level, 1);
    EXPECT_EQ(Coins(), 100);
}

// A tower whose merge upgrade still runs cannot be picked up: the upgrade would be lost with
// the merged tower, the entry saved at the new level would stay behind and come back as a
// second tower after a restart, and a send-back would write the entry at the old level.
TEST_F(TowerDrag, ATowerStillUpgradingStaysOnItsPedestal) {
    StartMergeMode({{1, 1}, {1, 2}});
    UnitTower* target = TowerOn(1);
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    ASSERT_TRUE(target->isUpgrading);
    const auto merged = std::vector<UnitTowerIndexData>{{{1, 1}, 1}};
    ASSERT_EQ(profile.unitTowerOnGamePlay, merged);

    Drag(ScreenOfPedestal(1), ScreenOfPedestal(3));
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(TowerOn(1), target);
    EXPECT_EQ(TowerOn(3), nullptr);
    EXPECT_FALSE(target->isPreview);
    EXPECT_EQ(profile.unitTowerOnGamePlay, merged);
    EXPECT_EQ(popups, (std::vector<std::string>{"The tower is still under construction"}))
        << "said once for the press";
    EXPECT_EQ(TowerManager::CreateDragNDropTower(target, true, 0), nullptr);

    Wait(0.6f);
    EXPECT_EQ(target->level, 1);
    EXPECT_EQ(profile.unitTowerOnGamePlay, merged);
    Restart();
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    ASSERT_NE(TowerOn(1), nullptr);
    EXPECT_EQ(TowerOn(1)->level, 1);

    // Finished, it moves again.
    manager->PreviewTower();
    Wait(1.1f);
    Drag(ScreenOfPedestal(1), ScreenOfPedestal(3));
    ASSERT_NE(TowerOn(3), nullptr);
    EXPECT_EQ(profile.unitTowerOnGamePlay, (std::vector<UnitTowerIndexData>{{{1, 1}, 3}}));
}

// The pedestal under the tower in the hand tells before the release whether the drop works:
// green where it is placed or merged, red where it would be refused.
// While a tower is in the hand every pedestal shows what a drop there would do, and the
// hovered one stands out; a drop that is refused says why.
TEST_F(TowerDrag, EveryPedestalShowsWhatADropThereWouldDo) {
    using State = PedestalTurret::PedestalState;
    StartField(/*coins=*/15);
    Place(1, 1);     // gun, level 0
    Place(1, 2, 1);  // gun, level 1: no merge with level 0
    Place(2, 3);     // wall: another tower
    Place(1, 4);     // gun, level 0: merges
    Wait(0.7f);
    manager->PreviewTower();
    Wait(1.1f);
    Kestrom::onPopupMessageE.Subscribe([this](const std::string& m) { popups.push_back(m); });
    PedestalTurret* free = manager->GetPedestal(5);
    const engine::Color plain = free->normalMat;
    auto look = [&](int node) {
        PedestalTurret* p = manager->GetPedestal(node);
        return std::pair{p->pedestalState, p->meshRend->color};
    };
    auto under = [&](int node) {
        for (int i = 0; i < 8; ++i) MoveTo(ScreenOfPedestal(node));
        return look(node);
    };
    Press(ScreenOfPedestal(1));
    for (int i = 0; i < 12; ++i) MoveTo(ScreenOfPedestal(5));
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);
    // Not hovered: each shows its answer in its own colour.
    MoveTo(ScreenOfPedestal(0));
    struct Case {
        int node;
        State state;
        engine::Color colour;
        const char* what;
    };
    for (const Case& c : {Case{5, State::Convert, free->convertMat, "a free pedestal"},
                          Case{4, State::Upgrade, free->upgradeMat, "an equal tower"},
                          Case{2, State::Warning, free->inactiveMat, "another level"},
                          Case{3, State::Warning, free->inactiveMat, "another tower"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(look(c.node), std::pair(c.state, c.colour));
    }
    // Hovered: brighter where it works, the warning colour where it does not.
    auto [freeState, freeHover] = under(5);
    EXPECT_EQ(freeState, State::Convert);
    EXPECT_GT(freeHover.r + freeHover.g + freeHover.b,
              free->convertMat.r + free->convertMat.g + free->convertMat.b);
    EXPECT_EQ(under(2), std::pair(State::Warning, free->warningMat));
    EXPECT_EQ(under(3), std::pair(State::Warning, free->warningMat));
    EXPECT_EQ(under(4).first, State::Upgrade);

    // Let go over a refusing pedestal: it goes back, and the message says why.
    Release(ScreenOfPedestal(3));
    EXPECT_EQ(popups,
              (std::vector<std::string>{"Only two towers of the same kind and level merge"}));
    ASSERT_NE(TowerOn(1), nullptr) << "back where it came from";
    for (int node : {1, 2, 3, 4, 5}) EXPECT_EQ(look(node), std::pair(State::Normal, plain)) << node;

    Wait(0.2f);
    Drag(ScreenOfPedestal(1), ScreenOfPedestal(4));
    EXPECT_TRUE(TowerOn(4)->isUpgrading);

    // A bench tower that the coins cannot put on the field.
    Wait(0.2f);
    rsc->rscList = {4};
    TowerManager::CreateDragNDropTower(Template(1), false, 0);
    EXPECT_EQ(under(6), std::pair(State::Warning, free->warningMat)) << "not affordable";
    EXPECT_EQ(under(4), std::pair(State::Warning, free->warningMat)) << "still upgrading";
    TowerManager::ExitDragNDropPhase();
}

TEST_F(TowerDrag, AMergeInterruptedByARestartKeepsItsLevel) {
    StartMergeMode({{1, 1}, {1, 2}});
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    ASSERT_TRUE(TowerOn(1)->isUpgrading);
    Restart();
    ASSERT_NE(TowerOn(1), nullptr);
    EXPECT_EQ(TowerOn(1)->level, 1);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

TEST_F(TowerDrag, AReplacementMergePutsTheNewTowerOnThePedestal) {
    StartMergeMode({{5, 1}, {5, 2}});
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    UnitTower* now = TowerOn(1);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->prefabID, 6);
    EXPECT_EQ(now->level, 0);
    EXPECT_TRUE(HasEntry(6, 0, 1));
    EXPECT_EQ(profile.unitTowerOnGamePlay.size(), 1u);
    EXPECT_EQ(Coins(), 93);
}

struct RefusedMerge {
    const char* name;
    int draggedID, draggedLevel, targetID, targetLevel;
    int coins;
};

class RefusedMerges : public TowerDrag, public ::testing::WithParamInterface<RefusedMerge> {};

TEST_P(RefusedMerges, SendTheDraggedTowerBack) {
    const RefusedMerge c = GetParam();
    StartField(c.coins);
    Place(c.targetID, 1, c.targetLevel);
    Place(c.draggedID, 2, c.draggedLevel);
    Wait(0.7f);
    manager->PreviewTower();
    Wait(1.1f);
    UnitTower* target = TowerOn(1);
    UnitTower* dragged = TowerOn(2);
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    EXPECT_EQ(TowerOn(1), target);
    EXPECT_EQ(TowerOn(2), dragged);
    EXPECT_EQ(target->level, c.targetLevel);
    EXPECT_FALSE(target->isUpgrading);
    EXPECT_EQ(dragged->level, c.draggedLevel);
    EXPECT_TRUE(HasEntry(c.draggedID, c.draggedLevel, 2));
    EXPECT_TRUE(HasEntry(c.targetID, c.targetLevel, 1));
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TowerDrag, RefusedMerges,
                         ::testing::Values(RefusedMerge{"DifferentLevels", 1, 0, 1, 1, 100},
                                           RefusedMerge{"DifferentTowers", 1, 0, 2, 0, 100},
                                           RefusedMerge{"NoNextLevelNorReplacement", 2, 0, 2, 0,
                                                        100},
                                           RefusedMerge{"ReplacementNotCovered", 5, 0, 5, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TowerDrag, AMergeOntoATowerStillUpgradingIsRefused) {
    StartMergeMode({{1, 1}, {1, 2}, {1, 3}});
    UnitTower* target = TowerOn(1);
    Drag(ScreenOfPedestal(2), ScreenOfPedestal(1));
    ASSERT_TRUE(target->isUpgrading);
    const float remaining = target->constructRemained;
    UnitTower* third = TowerOn(3);
    Drag(ScreenOfPedestal(3), ScreenOfPedestal(1));
    EXPECT_EQ(TowerOn(3), third) << "the dragged tower went back";
    EXPECT_TRUE(HasEntry(1, 0, 3));
    EXPECT_LT(target->constructRemained, remaining) << "the upgrade was not restarted";
    EXPECT_EQ(popups.size(), 1u);
    Wait(0.6f);
    EXPECT_EQ(target->level, 1);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 2u);
}

TEST_F(TowerDrag, AReleaseWithinTheCoolDownIsIgnored) {
    StartMergeMode({{1, 1}});
    UnitTower* t = TowerOn(1);
    Press(ScreenOfPedestal(1));
    MoveTo(ScreenOfPedestal(2));  // the drag starts on this frame
    ASSERT_EQ(TowerManager::GetDragNDropTower(), t);
    Release(ScreenOfPedestal(2));  // well within 0.15 s
    EXPECT_EQ(TowerManager::GetDragNDropTower(), t) << "still in the hand";
    EXPECT_TRUE(TowerManager::InDragNDropPhase());
    Wait(0.2f);
    Click(ScreenOfPedestal(2));
    EXPECT_EQ(TowerOn(2), t);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
}

TEST_F(TowerDrag, AnUnaffordableDropGoesBackAndCostsNothing) {
    StartMergeMode({{1, 1}}, /*coins=*/4);
    UnitTower* t = TowerOn(1);
    // A new tower (not one moved on the field) that the coins cannot put down.
    ASSERT_NE(TowerManager::CreateDragNDropTower(Template(1), false, 0), nullptr);
    Wait(0.2f);
    Press(ScreenOfPedestal(2));
    for (int i = 0; i < 4; ++i) MoveTo(ScreenOfPedestal(2));
    Release(ScreenOfPedestal(2));
    EXPECT_EQ(TowerOn(1), t);
    EXPECT_EQ(TowerOn(2), nullptr);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(Coins(), 4);
    EXPECT_EQ(profile.unitTowerOnGamePlay, (std::vector<UnitTowerIndexData>{{{1, 0}, 1}}));
    EXPECT_EQ(popups, (std::vector<std::string>{"Insufficient Resources"}));
}

// A scene whose bench towers are bought elsewhere puts them on the field free.
TEST_F(TowerDrag, ANewTowerCanGoOnTheFieldFree) {
    StartMergeMode({}, /*coins=*/4);
    manager->fieldingPaysCost = false;
    ASSERT_NE(TowerManager::CreateDragNDropTower(Template(1), false, 1), nullptr);
    Wait(0.2f);
    Press(ScreenOfPedestal(2));
    for (int i = 0; i < 4; ++i) MoveTo(ScreenOfPedestal(2));
    EXPECT_EQ(manager->GetPedestal(2)->pedestalState, PedestalTurret::PedestalState::Convert);
    Release(ScreenOfPedestal(2));
    ASSERT_NE(TowerOn(2), nullptr);
    EXPECT_EQ(TowerOn(2)->level, 1);
    EXPECT_EQ(Coins(), 4);
    EXPECT_TRUE(popups.empty());
}

TEST_F(TowerDrag, ADropNowhereSendsTheTowerBackUnpaid) {
    StartMergeMode({{1, 1}});
    UnitTower* t = TowerOn(1);
    Drag(ScreenOfPedestal(1), ScreenOfEmptyGround());
    EXPECT_EQ(TowerOn(1), t);
    EXPECT_FALSE(t->isPreview);
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(HasEntry(1, 0, 1));
    EXPECT_EQ(profile.unitTowerOnGamePlay.size(), 1u);
    EXPECT_EQ(manager->MainTower(), t);
}

TEST_F(TowerDrag, ADropBesideAFreePedestalCostsNothing) {
    StartMergeMode({{1, 1}});
    UnitTower* t = TowerOn(1);
    // The platform just outside pedestal 10: a free node under the pointer, but no pedestal.
    engine::Vec3 s = world.mainCamera()->WorldToScreenPoint({2.6f, 0, 0});
    const engine::Vec2 beside{s.x, s.y};
    Press(ScreenOfPedestal(1));
    for (int i = 1; i <= 12; ++i)
        MoveTo(ScreenOfPedestal(1) + (beside - ScreenOfPedestal(1)) * (i / 12.f));
    ASSERT_TRUE(TowerManager::DnDHasValidPos());
    EXPECT_EQ(TowerManager::sInfo.nodeID, 10);
    EXPECT_EQ(manager->currentPedestal.Get(), nullptr);
    Release(beside);
    EXPECT_EQ(TowerOn(1), t);
    EXPECT_EQ(TowerOn(10), nullptr);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(TowerDrag, APedestalLeftByItsTowerTakesAnyTower) {
    StartMergeMode({{1, 1}, {2, 3}});
    UnitTower* gun = TowerOn(1);
    UnitTower* wall = TowerOn(3);
    Drag(ScreenOfPedestal(1), ScreenOfPedestal(2));
    ASSERT_EQ(TowerOn(2), gun);
    Wait(0.2f);
    Drag(ScreenOfPedestal(3), ScreenOfPedestal(1));
    EXPECT_EQ(TowerOn(1), wall);
    EXPECT_TRUE(HasEntry(2, 0, 1));
}

TEST_F(TowerDrag, TheSecondaryButtonSendsTheTowerBack) {
    StartMergeMode({{1, 1}});
    UnitTower* t = TowerOn(1);
    Press(ScreenOfPedestal(1));
    for (int i = 0; i < 12; ++i) MoveTo(ScreenOfPedestal(2));
    ASSERT_EQ(TowerManager::GetDragNDropTower(), t);
    world.input().PushMouseButton(1, true);
    Frames(2);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(TowerOn(1), t);
    world.input().PushMouseButton(1, false);
    Release(ScreenOfPedestal(2));
    EXPECT_EQ(TowerOn(2), nullptr);
}

TEST_F(TowerDrag, ANewDragStartsWithoutThePreviousQuery) {
    StartMergeMode({{1, 1}});
    Press(ScreenOfPedestal(1));
    for (int i = 0; i < 12; ++i) MoveTo(ScreenOfPedestal(2));
    ASSERT_TRUE(TowerManager::DnDHasValidPos());  // over the free pedestal 2
    TowerManager::ExitDragNDropPhase();
    Release(ScreenOfPedestal(2));
    Wait(0.2f);

    TowerManager::CreateDragNDropTower(Template(1), false, 0);
    EXPECT_FALSE(TowerManager::DnDHasValidPos());
    EXPECT_FALSE(TowerManager::sInfo.HasValidPoint());
    EXPECT_EQ(TowerManager::sInfo.nodeID, -1);
}

// The selection display of the battle scene: the range ring it shows for a unit.
RangeIndicator* AddSelectionDisplay(engine::World& world) {
    engine::GameObject* ring = world.CreateObject("RangeRing");
    auto* range = ring->AddComponent<RangeIndicator>();
    auto* display = world.CreateObject("Selection")->AddComponent<SelectControl>();
    display->rIndicator = range;
    return range;
}

struct DragRangeCase {
    bool fromBench;
    bool rangeWhileDragging;
};

class DragRange : public TowerDrag, public ::testing::WithParamInterface<DragRangeCase> {};

TEST_P(DragRange, TheTowerInTheHandShowsItsRangeWhereItWouldStand) {
    const DragRangeCase c = GetParam();
    StartMergeMode({{1, 1}});
    RangeIndicator* range = AddSelectionDisplay(world);
    Frames(1);
    manager->rangeWhileDragging = c.rangeWhileDragging;
    if (c.fromBench) {
        Press(ScreenOfEmptyGround());  // the press on a bench slot starts the drag
        TowerManager::CreateDragNDropTower(Template(1), false, 0);
        Frames(1);
        EXPECT_EQ(SelectControl::RangeShownFor(), nullptr)
            << "no ring while the tower is not over the field yet";
    } else {
        Press(ScreenOfPedestal(1));
    }
    UnitTower* held = nullptr;
    for (int node : {5, 2}) {
        for (int i = 0; i < 12; ++i) MoveTo(ScreenOfPedestal(node));
        if (!held) held = TowerManager::GetDragNDropTower();
        ASSERT_NE(held, nullptr);
        if (!c.rangeWhileDragging) {
            EXPECT_EQ(SelectControl::RangeShownFor(), nullptr) << "only a selection shows it";
            continue;
        }
        ASSERT_EQ(SelectControl::RangeShownFor(), held) << "over pedestal " << node;
        // The ring lies around the spot under the pointer, at the tower's range.
        const engine::Vec3 spot = held->transform().position();
        const engine::Vec3 pedestal = manager->GetPedestal(node)->transform().position();
        EXPECT_LT(std::hypot(spot.x - pedestal.x, spot.z - pedestal.z), 0.5f);
        const engine::LineRenderer* line = range->line.Get();
        ASSERT_GT(line->positionCount(), 2);
        for (int k = 0; k < line->positionCount(); ++k) {
            engine::Vec3 d = line->GetPosition(k) - spot;
            EXPECT_NEAR(std::hypot(d.x, d.z), held->GetAttackRange() - line->startWidth / 2, 1e-3f);
        }
    }
    Release(ScreenOfPedestal(2));
    EXPECT_EQ(TowerOn(2), held);
    EXPECT_EQ(SelectControl::RangeShownFor(), nullptr) << "put down: the ring goes";
}

INSTANTIATE_TEST_SUITE_P(FromPedestalOrBench, DragRange,
                         ::testing::Values(DragRangeCase{false, true}, DragRangeCase{true, true},
                                           DragRangeCase{false, false}, DragRangeCase{true, false}),
                         [](const auto& info) {
                             return std::string(info.param.fromBench ? "Bench" : "Pedestal") +
                                    (info.param.rangeWhileDragging ? "RingOn" : "RingOff");
                         });

TEST_F(TowerDrag, PedestalsTakeNoDragOutsideTheMergeScreen) {
    StartField();
    Place(1, 1);
    Wait(0.7f);
    manager->PreviewTower();
    Wait(1.1f);
    ui->ShowPanel(ScreenIds::MainPanel);  // pedestals still shown, dragging locked
    Drag(ScreenOfPedestal(1), ScreenOfPedestal(2));
    EXPECT_NE(TowerOn(1), nullptr);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(manager->currentPedestal.Get(), nullptr);
}

}  // namespace
}  // namespace game::test
