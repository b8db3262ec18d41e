// The tower panel on the shipped game, played with the pointer as a person plays it: a second
// tower is bought and placed in Edit, the battle starts, and then the centre tower is clicked,
// its target mode switched, upgraded when the coins allow, and the second tower sold; a right
// click closes the panel, a right drag does not.
#include <gtest/gtest.h>

#include <optional>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_tower_select.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_turret_item.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {
namespace {

class TowerPanelOnTheGame : public e2e::PlayedGame {
protected:
    TowerPanelOnTheGame() : PlayedGame(13) {}
    void OpenGame() {
        e2e::BootToMap1(world);
        if (HasFatalFailure()) return;
        Frames(5);
    }

    // ---- what the player sees ----
    engine::Vec2 ScreenOf(const engine::Component* c) {
        return c->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // Where the pointer finds a tower (its body or pedestal) on the field, if it can.
    std::optional<engine::Vec2> ScreenOfTower(UnitTower& tower) {
        engine::Camera* cam = world.mainCamera();
        PedestalTurret* pedestal = TowerManager::GetInstance()->GetPedestal(tower.nodeID);
        for (float h : {1.2f, 0.8f, 0.3f}) {
            engine::Vec3 p = pedestal->transform().position() + engine::Vec3(0, h, 0);
            engine::Vec3 s = cam->WorldToScreenPoint(p);
            engine::Vec2 at{s.x, s.y};
            auto hit = world.physics().Raycast(cam->ScreenPointToRay(at));
            if (!hit || engine::UiSystem::Of(world).Raycast(at)) continue;
            if (hit->gameObject == &pedestal->gameObject() ||
                hit->gameObject->GetComponentInParent<UnitTower>() == &tower)
                return at;
        }
        return std::nullopt;
    }
    std::optional<engine::Vec2> ScreenOfFreePedestal(int& index) {
        engine::Camera* cam = world.mainCamera();
        for (int i = 1; i < TowerManager::kPedestalCount; ++i) {
            PedestalTurret* p = TowerManager::GetInstance()->GetPedestal(i);
            if (p->TowerOnNode()) continue;
            engine::Vec3 s =
                cam->WorldToScreenPoint(p->transform().position() + engine::Vec3(0, 1.2f, 0));
            engine::Vec2 at{s.x, s.y};
            auto hit = world.physics().Raycast(cam->ScreenPointToRay(at));
            if (!hit || hit->gameObject != &p->gameObject()) continue;
            if (engine::UiSystem::Of(world).Raycast(at)) continue;
            index = i;
            return at;
        }
        return std::nullopt;
    }
    UITowerSelect& Panel() { return *UITowerSelect::instance; }
    std::string Text(const engine::Label* l) { return l ? l->plainText() : "<none>"; }
    std::string TargetModeText() {
        return Text(
            Panel().buttonTargetMode->gameObject().GetComponentInChildren<engine::Label>(true));
    }
    int HudCoins() { return std::stoi(Text(UIHUD::instance->RscItems().at(0).label.Get())); }
    void RightButton(engine::Vec2 from, engine::Vec2 to) {
        MoveTo(from);
        world.input().PushMouseButton(1, true);
        Frames(1);
        for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * (float(i) / 6));
        world.input().PushMouseButton(1, false);
        Frames(2);
    }
};

TEST_F(TowerPanelOnTheGame, SelectUpgradeTargetModeAndSellWithThePointer) {
    engine::LogCapture logs;
    OpenGame();
    TowerManager* m = TowerManager::GetInstance();
    ASSERT_NE(m, nullptr);
    UnitTower* centre = m->GetPedestal(0)->TowerOnNode();
    ASSERT_NE(centre, nullptr);

    // Edit: buy one tower and put it on a free pedestal; Done; Battle.
    Click(ScreenOfButton(ScreenIds::MainPanel, "Edit"));
    Wait(1.2f);
    Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Buy"));
    auto* page = world.FindObjectOfType<TurretPage>();
    ASSERT_NE(page, nullptr);
    int second = -1;
    auto free = ScreenOfFreePedestal(second);
    ASSERT_TRUE(free);
    Drag(ScreenOf(page->GetSlot(0)), *free);
    Wait(1.f);
    UnitTower* other = m->GetPedestal(second)->TowerOnNode();
    ASSERT_NE(other, nullptr);
    // On the merge panel a press on a tower is for moving it: no panel opens.
    auto onMergePanel = ScreenOfTower(*other);
    ASSERT_TRUE(onMergePanel);
    Click(*onMergePanel);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Exit"));
    Wait(1.5f);
    Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
    Wait(1.f);
    ASSERT_TRUE(GameControl::HasGameStarted());

    // Select the centre tower: its panel, name and level, the range ring.
    auto at = ScreenOfTower(*centre);
    ASSERT_TRUE(at);
    Click(*at);
    ASSERT_TRUE(UITowerSelect::IsShowing());
    EXPECT_EQ(UITowerSelect::ShownTower(), centre);
    EXPECT_EQ(Text(Panel().lbTowerName.Get()), centre->unitName + " lvl-1");
    EXPECT_EQ(SelectControl::RangeShownFor(), centre);

    // Target mode: one press, the next mode.
    EXPECT_EQ(TargetModeText(), "Nearest To Goal");
    Click(ScreenOf(Panel().buttonTargetMode.Get()));
    EXPECT_EQ(TargetModeText(), "Nearest");
    EXPECT_EQ(centre->targetMode, Unit::_TargetMode::NearestToSelf);

    // A right drag turns the camera and keeps the panel; a right click closes it.
    RightButton({200, 300}, {320, 300});
    EXPECT_TRUE(UITowerSelect::IsShowing());
    RightButton({200, 300}, {200, 300});
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_EQ(SelectControl::RangeShownFor(), nullptr);

    // Upgrade it once the coins cover the price shown.
    at = ScreenOfTower(*centre);
    ASSERT_TRUE(at);
    Click(*at);
    ASSERT_TRUE(UITowerSelect::IsShowing());
    const UIButton& upgrade = Panel().UpgradeButtons().at(0);
    ASSERT_TRUE(upgrade.IsActive());
    const int price = std::stoi(Text(upgrade.lbMain.Get()));
    for (int i = 0; i < 400 && HudCoins() < price && GameControl::HasGameStarted(); ++i) Wait(1.f);
    ASSERT_GE(HudCoins(), price);
    const int before = HudCoins();
    Click(ScreenOf(upgrade.button.Get()));
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_TRUE(centre->isUpgrading);
    EXPECT_LE(HudCoins(), before - price + 20) << "the price was paid (kills may add a little)";
    Wait(2.f);
    EXPECT_EQ(centre->level, 1);

    // Sell the second tower: the sale value comes in and the tower leaves the field.
    at = ScreenOfTower(*other);
    ASSERT_TRUE(at);
    Click(*at);
    ASSERT_EQ(UITowerSelect::ShownTower(), other);
    const int sale = std::stoi(Text(Panel().buttonSell.lbMain.Get()));
    engine::Ref<UnitTower> sold(other);
    const int coinsBeforeSale = HudCoins();
    Click(ScreenOf(Panel().buttonSell.button.Get()));
    EXPECT_FALSE(UITowerSelect::IsShowing());
    Wait(1.f);
    EXPECT_FALSE(sold) << "the sold tower is gone";
    EXPECT_GE(HudCoins(), coinsBeforeSale + sale);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
