// The tooltip: texts, one cost per resource type, placement by a corner, height rule, and the
// tower forms read from the tower and the ability form through its hook.
#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/ui/canvas_group.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_utility.h"
#include "units/unit_tower.h"

namespace game::hud_test {
namespace {

class HudTooltipTest : public HudWorld {
protected:
    HudTooltipTest() : HudWorld(std::string(RINGHOLD_TEST_FIXTURES) + "/hud") {}
    void SetUp() override {
        LoadHud();
        Frame();
        tip = UITooltip::instance.Get();
        ASSERT_NE(tip, nullptr);
        rt = tip->gameObject().GetComponent<engine::RectTransform>();
    }
    std::vector<std::string> Costs() const {
        std::vector<std::string> out;
        for (engine::Transform* c : engine::FindChildByName(*hud, "Costs")->transform().children())
            if (c->gameObject().activeSelf())
                out.push_back(c->gameObject().GetComponentInChildren<engine::Label>()->text());
        return out;
    }
    float Alpha() const { return tip->gameObject().GetComponent<engine::CanvasGroup>()->alpha; }
    UITooltip* tip = nullptr;
    engine::RectTransform* rt = nullptr;
    // A stand-in: the ability hook only passes it through, so any distinct address will do.
    Ability* ability = reinterpret_cast<Ability*>(&abilityToken);

private:
    alignas(16) char abilityToken = 0;
};

TEST_F(HudTooltipTest, ShowsNameDescriptionAndOneCostPerResourceType) {
    EXPECT_FLOAT_EQ(Alpha(), 0.f);
    UITooltip::ShowInfo({"Cannon", "Fires shells", {40, 2.5f}}, {300, 200}, 2, {-10, 5});
    Frame();
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_EQ(Text("Name"), "Cannon");
    EXPECT_EQ(Text("Desp"), "Fires shells");
    EXPECT_EQ(Costs(), (std::vector<std::string>{"40", "2", "0"})) << "missing entries read 0";
    // Pivot corner 2 is the upper right: that corner sits at pos + offset.
    engine::Vec2 corner = UI::GetCorner(*rt, 2);
    EXPECT_NEAR(corner.x, 290, 0.01f);
    EXPECT_NEAR(corner.y, 205, 0.01f);
    // The height is the two text areas and the padding, or the minimum when larger.
    EXPECT_FLOAT_EQ(tip->minHeight, 120.f);
    EXPECT_FLOAT_EQ(rt->size().y, 120.f);
    tip->minHeight = 200;
    Frame();
    EXPECT_FLOAT_EQ(rt->size().y, 200.f);
    tip->minHeight = 0;
    Frame();
    EXPECT_FLOAT_EQ(rt->size().y, 30 + 40 + 43);
    UITooltip::Hide();
    EXPECT_FLOAT_EQ(Alpha(), 0.f);
    EXPECT_FALSE(UITooltip::IsVisible());
}

// A tower of two levels (build 10, next level 25, sale 4 and 9) and, for replacement
// upgrades, a second tower that the first can turn into.
UnitTower* MakeTower(engine::World& world, const std::string& name, std::vector<float> costs,
                     std::vector<float> sales) {
    engine::GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    auto* t = o->AddComponent<UnitTower>();
    t->unitName = name;
    t->desp = name + " shoots";
    t->EditStats()->assign(costs.size(), Stats{});
    for (size_t i = 0; i < costs.size(); ++i) {
        t->EditStats()[i].cost = {costs[i]};
        t->EditStats()[i].sellValue = {sales[i]};
    }
    t->isPreview = true;  // only read: it never builds
    o->SetActive(true);
    return t;
}

TEST_F(HudTooltipTest, TowerSaleAndUpgradeFormsReadTheTower) {
    UnitTower* cannon = MakeTower(world, "Cannon", {10, 25}, {4, 9});
    UITooltip::Show(cannon, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Cannon");
    EXPECT_EQ(Text("Desp"), "Cannon shoots");
    EXPECT_EQ(Costs(), (std::vector<std::string>{"10", "0", "0"}));
    UITooltip::ShowSell(cannon, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Sell Cannon");
    EXPECT_EQ(Text("Desp"), "");
    EXPECT_EQ(Costs()[0], "4");
    // A next level: "Upgrade" and that level's price.
    UITooltip::ShowUpgrade(cannon, 0, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Upgrade");
    EXPECT_EQ(Costs()[0], "25");
    // At the last level a tower that turns into others names the one asked for.
    UnitTower* mortar = MakeTower(world, "Mortar", {60}, {20});
    UnitTower* spire = MakeTower(world, "Spire", {70}, {20});
    cannon->level = 1;
    cannon->upgradeTowerList = {mortar, spire};
    UITooltip::ShowUpgrade(cannon, 1, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Upgrade to Spire");
    EXPECT_EQ(Costs()[0], "70");
    // Without a position the panel goes to (10, 10) by its lower-left corner.
    UITooltip::Show(cannon);
    EXPECT_NEAR(rt->anchoredPosition().x, 10, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().y, 10, 0.01f);
    EXPECT_EQ(Costs().size(), 3u);
}

TEST_F(HudTooltipTest, AbilityEnergyCostComesThroughItsHook) {
    GetHudSeams().abilityTooltip = [](Ability*) {
        return TooltipInfo{"Storm", "Hits all", {5}, true};
    };
    UITooltip::Show(ability, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Storm");
    EXPECT_EQ(Costs(), (std::vector<std::string>{"5"})) << "one element with the energy cost";
}

TEST_F(HudTooltipTest, NeverTakesThePointer) {
    UITooltip::ShowInfo({"Cannon", "", {}}, {300, 300}, 0, {});
    Frame();
    world.input().PushMouseMove({350, 350});
    Frame();
    EXPECT_FALSE(world.IsPointerOverInterface());
    EXPECT_FALSE(UI::IsCursorOnUI(world));
}

}  // namespace
}  // namespace game::hud_test
