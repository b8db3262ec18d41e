// The economy between battles on the game's own screens: the bench's Buy costs rising Gold and
// says so, is greyed when it cannot be made, draws weighted kinds from the seeded generator;
// the result windows pay Gold, and Claim sends it as coins into the main panel's counter.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../building/tower_field.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_find.h"
#include "services/resources_util.h"
#include "ui/effect_tween.h"
#include "ui/screen_ids.h"
#include "ui/screens.h"
#include "ui/turret_page.h"
#include "ui/ui_gold_counter.h"
#include "ui/ui_turret_item.h"

namespace game::test {
namespace {

constexpr int kGold = 0;

class Economy : public TowerField {
protected:
    Economy() : TowerField(RINGHOLD_DATA_DIR) {
        resources = world.CreateObject("Resources")->AddComponent<ResourcesUtil>();
        resources->InitResources(profile, [this] { ++saves; });
    }
    void Give(int64_t gold) {
        resources->AddResource(TypeResources::Resources, kGold, gold, false);
    }
    int64_t Gold() { return resources->GetResourceGold(); }

    void OpenBench() {
        profile.AddTowerOnGamePLay({1, 0}, 0);
        StartField();
        manager->PreviewTower();
        Wait(1.1f);
        panel = dynamic_cast<UnitMergePanel*>(frame->GetScreen(ScreenIds::UnitMergePanel, false));
        ASSERT_NE(panel, nullptr);
        page = panel->turretPage.Get();
        ASSERT_NE(page, nullptr);
    }
    void PressBuy() {
        Click(panel->purchaseBtn->gameObject()
                  .GetComponent<engine::RectTransform>()
                  ->ScreenRect()
                  .center());
    }
    std::string BuyText() { return panel->purchaseLabel->text(); }
    bool BuyUsable() { return panel->purchaseBtn->IsInteractable(); }
    int Filled() {
        int n = 0;
        for (int i = 0; i < TurretPage::kSlotCount; ++i)
            n += page->GetSlot(i)->GetTurretItemType() == TurretItemType::ExistItem;
        return n;
    }
    engine::Vec2 ClaimOf(const std::string& window) {
        engine::UiScreen* screen = frame->GetScreen(window, true);
        return engine::FindChildComponent<engine::RectTransform>(screen->gameObject(), "Claim")
            ->ScreenRect()
            .center();
    }
    int CoinsInFlight() {
        engine::UiScreen* main = frame->GetScreen(ScreenIds::MainPanel, false);
        auto* layer =
            engine::FindChildComponent<engine::RectTransform>(main->gameObject(), "Coins");
        int n = 0;
        for (int i = 0; i < layer->transform().childCount(); ++i)
            n += layer->transform().GetChild(i)->gameObject().activeSelf();
        return n;
    }

    ResourcesUtil* resources = nullptr;
    UnitMergePanel* panel = nullptr;
    TurretPage* page = nullptr;
    int saves = 0;
};

TEST_F(Economy, EachPurchaseCostsMoreAndTheButtonSaysSo) {
    Give(40);
    OpenBench();
    EXPECT_EQ(BuyText(), "Buy 10");
    PressBuy();
    EXPECT_EQ(Filled(), 1);
    EXPECT_EQ(Gold(), 30);
    EXPECT_EQ(profile.towersBought, 1);
    Frames(1);
    EXPECT_EQ(BuyText(), "Buy 13");
    PressBuy();  // 13: 17 left, the next costs 16
    Frames(1);
    EXPECT_EQ(Gold(), 17);
    EXPECT_EQ(BuyText(), "Buy 16");
    EXPECT_TRUE(BuyUsable());
    PressBuy();  // 16: 1 left
    Frames(1);
    EXPECT_EQ(Gold(), 1);
    EXPECT_EQ(BuyText(), "Buy 19");
    // Short of Gold: greyed, and pressing it buys nothing.
    EXPECT_FALSE(BuyUsable());
    PressBuy();
    EXPECT_EQ(Filled(), 3);
    EXPECT_EQ(Gold(), 1);
    EXPECT_GE(saves, 3);  // each purchase stored with the tower it bought
}

TEST_F(Economy, AFullBenchGreysTheButtonWhateverTheGold) {
    Give(100000);
    OpenBench();
    for (int i = 0; i < TurretPage::kSlotCount; ++i) PressBuy();
    Frames(1);
    EXPECT_EQ(Filled(), TurretPage::kSlotCount);
    EXPECT_FALSE(BuyUsable());
    const int64_t gold = Gold();
    EXPECT_FALSE(page->BuyTower());
    EXPECT_EQ(Gold(), gold);
}

TEST_F(Economy, KindsAreDrawnByWeightFromTheSeededGenerator) {
    OpenBench();
    page->buyPriceBase = page->buyPriceGrowth = 0;
    auto draw = [&](int times) {
        std::vector<int> kinds;
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(page->BuyTower());
            kinds.push_back(page->GetSlot(0)->GetUnitTowerData().unitId);
            page->GetSlot(0)->Clear();
        }
        return kinds;
    };
    world.random().Seed(42);
    const std::vector<int> first = draw(1200);
    world.random().Seed(42);
    EXPECT_EQ(draw(1200), first);  // the same seed draws the same towers
    std::map<int, int> count;
    for (int id : first) ++count[id];
    std::map<int, float> weight;
    float total = 0;
    for (UnitTower* t : TurretPage::BuyableKinds())
        weight[t->prefabID] = t->buyWeight, total += t->buyWeight;
    ASSERT_EQ(weight.size(), 6u);
    for (const auto& [id, w] : weight)
        EXPECT_NEAR(count[id] / 1200.0, w / total, 0.05) << "tower " << id;

    // A weight of 0 is never drawn; with none above 0 the first buildable tower is given.
    for (UnitTower* t : TurretPage::BuyableKinds()) t->buyWeight = t->prefabID == 4 ? 1.f : 0.f;
    for (int id : draw(50)) EXPECT_EQ(id, 4);
    for (UnitTower* t : TurretPage::BuyableKinds()) t->buyWeight = 0;
    for (int id : draw(5)) EXPECT_EQ(id, TurretPage::BuyableKinds().front()->prefabID);
}

// A kind a perk makes buildable after the bench was built is offered by Buy from then on, and
// a bench slot holding it can be picked up.
TEST_F(Economy, KindsUnlockedDuringPlayAreBought) {
    unavailableKinds = {6};
    OpenBench();
    page->buyPriceBase = page->buyPriceGrowth = 0;
    for (UnitTower* t : TurretPage::BuyableKinds()) t->buyWeight = t->prefabID == 6 ? 1.f : 0.f;
    EXPECT_TRUE(page->BuyTower());
    EXPECT_NE(page->GetSlot(0)->GetUnitTowerData().unitId, 6) << "not buildable yet";
    EXPECT_EQ(page->GetUnit(6), nullptr);
    page->GetSlot(0)->Clear();

    TowerManager::AddBuildable(6, -1);  // what the perk does
    UnitTower* mine = page->GetUnit(6);
    ASSERT_NE(mine, nullptr);
    mine->buyWeight = 1;
    for (UnitTower* t : TurretPage::BuyableKinds()) EXPECT_EQ(t->buyWeight > 0, t == mine);
    EXPECT_TRUE(page->BuyTower());
    EXPECT_EQ(page->GetSlot(0)->GetUnitTowerData().unitId, 6);
}

// Towers of a kind that only a perk makes buildable come back from the profile even before the
// perk is applied again.
TEST_F(Economy, OwnedTowersOfAKindNotBuildableYetAreRestored) {
    unavailableKinds = {6};
    profile.AddTowerOnUI({6, 1}, 2);
    profile.AddTowerOnGamePLay({6, 0}, 3);
    OpenBench();
    EXPECT_EQ(manager->GetBuildable(6), nullptr);
    ASSERT_EQ(page->GetSlot(2)->GetTurretItemType(), TurretItemType::ExistItem);
    EXPECT_EQ(page->GetSlot(2)->GetUnitTowerData().unitId, 6);
    ASSERT_NE(manager->GetPedestal(3), nullptr);
    ASSERT_NE(manager->GetPedestal(3)->tower.Get(), nullptr);
    EXPECT_EQ(manager->GetPedestal(3)->tower->prefabID, 6);
}

TEST_F(Economy, AWinPaysAndClaimSendsTheCoinsIntoTheCounter) {
    Give(20);
    profile.AddTowerOnGamePLay({1, 0}, 0);
    StartField();
    auto* counter = world.FindObjectOfType<UIGoldCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->shownGold(), 20);
    GameControl::StartGame();
    GameControl::EndGame();
    Frames(1);
    ASSERT_TRUE(frame->IsWindowOpen(ScreenIds::WinPopup));
    auto* win = dynamic_cast<WinPopup*>(frame->GetScreen(ScreenIds::WinPopup, true));
    EXPECT_EQ(Gold(), 20 + win->rewardGold);
    EXPECT_EQ(win->rewardLabel->text(), "+" + std::to_string(win->rewardGold) + " Gold");

    Click(ClaimOf(ScreenIds::WinPopup));
    Wait(0.4f);
    EXPECT_EQ(CoinsInFlight(), win->coinCount);
    EXPECT_EQ(counter->shownGold(), 20);  // the coins have not arrived
    Wait(EffectTween::BurstDuration(win->coinCount));
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(counter->shownGold(), 20 + win->rewardGold);
}

TEST_F(Economy, ADefeatPaysTheSmallerConsolation) {
    profile.AddTowerOnGamePLay({1, 0}, 0);
    StartField();
    GameControl::StartGame();
    TowerOn(0)->Destroyed(true, true);
    Frames(2);
    ASSERT_TRUE(frame->IsWindowOpen(ScreenIds::LosePopup));
    auto* lose = dynamic_cast<LosePopup*>(frame->GetScreen(ScreenIds::LosePopup, true));
    auto* win = dynamic_cast<WinPopup*>(frame->GetScreen(ScreenIds::WinPopup, true));
    EXPECT_GT(lose->rewardGold, 0);
    if (win) {
        EXPECT_LT(lose->rewardGold, win->rewardGold);
    }
    EXPECT_EQ(Gold(), lose->rewardGold);
}

}  // namespace
}  // namespace game::test
