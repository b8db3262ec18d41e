// The tower panel, played with the pointer on a small field of the game's towers: what it
// shows of a tower, its upgrade, sell, target-mode and direction controls, and that it lets
// go of a tower the moment the tower leaves the field.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/log.h"
#include "platform/ui/slider.h"

namespace game::input_test {
namespace {

class TowerPanelTest : public InputField {
protected:
    void SetUp() override {
        Open();
        SetPrices({10, 25, 40, 60, 80}, {4, 9, 15, 22, 30});
        tower = Place(7);
        ASSERT_NE(tower, nullptr);
    }
    UITowerSelect& Panel() { return *UITowerSelect::instance; }
    const UIButton& UpgradeButton(int i) { return Panel().UpgradeButtons().at(size_t(i)); }
    std::string Label(const engine::Ref<engine::Label>& l) { return l ? l->plainText() : ""; }
    std::string TargetModeText() {
        return Panel()
            .buttonTargetMode->gameObject()
            .GetComponentInChildren<engine::Label>()
            ->plainText();
    }
    void SelectTower() {
        Click(ScreenOfNode(7));
        ASSERT_TRUE(UITowerSelect::IsShowing());
        ASSERT_EQ(UITowerSelect::ShownTower(), tower);
    }
    UnitTower* tower = nullptr;
};

TEST_F(TowerPanelTest, ShowsNameLevelDescriptionAndPrices) {
    SelectTower();
    EXPECT_EQ(PanelName(), "Cannon lvl-1");
    EXPECT_EQ(Label(Panel().lbTowerDesp), tower->desp);
    ASSERT_EQ(Panel().UpgradeButtons().size(), 3u);
    EXPECT_TRUE(UpgradeButton(0).IsActive());
    EXPECT_FALSE(UpgradeButton(1).IsActive());
    EXPECT_FALSE(UpgradeButton(2).IsActive());
    EXPECT_EQ(Label(UpgradeButton(0).lbMain), "25") << "the next level's price";
    EXPECT_EQ(UpgradeButton(1).rootObj->name(), "BuildButton2");
    EXPECT_EQ(UpgradeButton(2).rootObj->name(), "BuildButton3");
    EXPECT_TRUE(Panel().buttonSell.IsActive());
    EXPECT_EQ(Label(Panel().buttonSell.lbMain), "4");
    EXPECT_EQ(SelectControl::RangeShownFor(), tower) << "the range ring is around it";
    // Hovering the upgrade shows its tooltip; leaving hides it.
    MoveTo(ScreenOf(UpgradeButton(0)));
    EXPECT_TRUE(UITooltip::IsVisible());
    MoveTo(ScreenOfNode(0) + engine::Vec2(0, -200));
    EXPECT_FALSE(UITooltip::IsVisible());
}

TEST_F(TowerPanelTest, UpgradePaysClosesThePanelAndTheLevelFollows) {
    SelectTower();
    Click(ScreenOf(UpgradeButton(0)));
    EXPECT_EQ(Coins(), 75);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_EQ(SelectControl::RangeShownFor(), nullptr);
    EXPECT_TRUE(tower->isUpgrading);
    // Selected while it upgrades: the coming level, no buttons until the work is done.
    SelectTower();
    EXPECT_EQ(PanelName(), "Cannon lvl-2");
    EXPECT_FALSE(UpgradeButton(0).IsActive());
    EXPECT_FALSE(Panel().buttonSell.IsActive());
    Wait(1.5f);
    EXPECT_EQ(tower->level, 1);
    EXPECT_TRUE(UpgradeButton(0).IsActive()) << "the buttons come back when it is done";
    EXPECT_EQ(Label(UpgradeButton(0).lbMain), "40");
    EXPECT_EQ(Label(Panel().buttonSell.lbMain), "9");
}

TEST_F(TowerPanelTest, AnUnaffordableUpgradeSaysSoAndChangesNothing) {
    std::vector<std::string> messages;
    Kestrom::onPopupMessageE.Subscribe([&](const std::string& m) { messages.push_back(m); });
    tower->EditStats()[1].cost = {500};
    SelectTower();
    EXPECT_EQ(Label(UpgradeButton(0).lbMain), "500");
    Click(ScreenOf(UpgradeButton(0)));
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient resources"});
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(tower->isUpgrading);
    EXPECT_TRUE(UITowerSelect::IsShowing());
}

TEST_F(TowerPanelTest, SellPaysTheSaleValueAndTheTowerGoes) {
    SelectTower();
    Click(ScreenOf(Panel().buttonSell));
    EXPECT_FALSE(UITowerSelect::IsShowing());
    Wait(1.f);
    EXPECT_EQ(Coins(), 104);
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
}

TEST_F(TowerPanelTest, TargetModeCyclesThroughTheFiveLabels) {
    SelectTower();
    EXPECT_EQ(TargetModeText(), "Nearest To Goal");
    const std::vector<std::string> next = {"Nearest", "Strongest", "Weakest", "Random",
                                           "Nearest To Goal"};
    for (int i = 0; i < 5; ++i) {
        Click(ScreenOf("TargetModeButton"));
        EXPECT_EQ(TargetModeText(), next[size_t(i)]);
        EXPECT_EQ(int(tower->targetMode), (i + 1) % 5);
    }
    EXPECT_TRUE(UITowerSelect::IsShowing()) << "cycling keeps the panel";
}

TEST_F(TowerPanelTest, DirectionControlOnlyForALimitedFieldOfView) {
    SelectTower();
    EXPECT_FALSE(Panel().targetDirObj->activeSelf()) << "a field of view of 360";
    UnitTower* narrow = Place(9);
    narrow->targetingFov = 90;
    Click(ScreenOfNode(9));
    ASSERT_EQ(UITowerSelect::ShownTower(), narrow);
    ASSERT_TRUE(Panel().targetDirObj->activeInHierarchy());
    Panel().sliderTargetDir->SetValue(135);  // as a drag along the slider would
    EXPECT_FLOAT_EQ(narrow->targetingDir, 135);
    EXPECT_EQ(Label(Panel().lbTargetDir), "135");
    Frames(1);
    EXPECT_EQ(SelectControl::RangeShownFor(), narrow) << "the arc follows the direction";
}

// The panel holds its tower through a checked reference: whatever takes the tower off the
// field closes the panel in the same frame, and no later press reaches the tower.
TEST_F(TowerPanelTest, ClosesTheMomentItsTowerLeavesTheField) {
    struct Case {
        const char* how;
        std::function<void(TowerPanelTest&, UnitTower&)> remove;
    };
    const std::vector<Case> cases = {
        {"destroyed by an attack", [](TowerPanelTest&, UnitTower& t) { t.Destroyed(true, true); }},
        {"sold from elsewhere",
         [](TowerPanelTest& f, UnitTower& t) {
             t.Sell();
             f.Wait(1.f);
         }},
        {"picked up",
         [](TowerPanelTest&, UnitTower& t) { TowerManager::CreateDragNDropTower(&t, true, 0); }},
        {"removed at once",
         [](TowerPanelTest& f, UnitTower& t) {
             t.world().Destroy(&t.gameObject());
             f.Frames(2);  // removed at the end of the frame; the panel sees it the next
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TowerManager::ExitDragNDropPhase();
        Wait(0.5f);
        if (TowerManager::GetActiveTowerList().empty()) tower = Place(7);
        SelectTower();
        const engine::Vec2 sell = ScreenOf(Panel().buttonSell);
        const int coins = Coins();
        c.remove(*this, *tower);
        EXPECT_FALSE(UITowerSelect::IsShowing());
        EXPECT_EQ(UITowerSelect::ShownTower(), nullptr);
        EXPECT_EQ(SelectControl::RangeShownFor(), nullptr);
        Panel().OnSellButton();  // even a press that still arrives
        Panel().OnUpgradeButton(0);
        Panel().OnTargetModeButton();
        Click(sell);
        EXPECT_LE(Coins() - coins, 4) << "nothing but the sale itself was paid";
    }
}

TEST_F(TowerPanelTest, RightClickClosesButRightDragTurnsTheCameraOnly) {
    SelectTower();
    // A right drag (the camera turns) keeps the selection.
    const engine::Vec2 at = ScreenOfNode(0) + engine::Vec2(-300, 0);
    MoveTo(at);
    world.input().PushMouseButton(1, true);
    Frames(1);
    for (int i = 1; i <= 6; ++i) MoveTo(at + engine::Vec2(float(i) * 10, 0));
    world.input().PushMouseButton(1, false);
    Frames(2);
    EXPECT_TRUE(UITowerSelect::IsShowing());
    EXPECT_EQ(SelectControl::RangeShownFor(), tower);
    // A right click clears it.
    RightClick(at);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_EQ(SelectControl::RangeShownFor(), nullptr);
}

}  // namespace
}  // namespace game::input_test
