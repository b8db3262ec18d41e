// The tooltip: texts, one cost per resource type, placement by a corner, height rule, and the
// tower and ability forms through their hooks.
#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/ui/canvas_group.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_utility.h"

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
    // Stand-ins: the hooks below only pass these through, so any distinct address will do.
    UnitTower* tower = reinterpret_cast<UnitTower*>(&towerToken);
    Ability* ability = reinterpret_cast<Ability*>(&abilityToken);

private:
    alignas(16) char towerToken = 0, abilityToken = 0;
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

TEST_F(HudTooltipTest, TowerFormsAndAbilityEnergyCostComeThroughTheirHooks) {
    std::vector<std::pair<int, int>> asked;
    GetHudSeams().towerTooltip = [&](UnitTower*, int kind, int uIdx) {
        asked.push_back({kind, uIdx});
        return TooltipInfo{kind == 1 ? "Sell Cannon" : "Upgrade to Mortar", "", {12}};
    };
    GetHudSeams().abilityTooltip = [](Ability*) {
        return TooltipInfo{"Storm", "Hits all", {5}, true};
    };
    UITooltip::ShowSell(tower, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Sell Cannon");
    UITooltip::ShowUpgrade(tower, 1, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Upgrade to Mortar");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, -1}, {2, 1}}));
    UITooltip::Show(ability, {100, 100}, 0, {});
    EXPECT_EQ(Text("Name"), "Storm");
    EXPECT_EQ(Costs(), (std::vector<std::string>{"5"})) << "one element with the energy cost";
    // Without a position the panel goes to (10, 10) by its lower-left corner.
    UITooltip::Show(tower);
    EXPECT_NEAR(rt->anchoredPosition().x, 10, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().y, 10, 0.01f);
    EXPECT_EQ(Costs().size(), 3u);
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
