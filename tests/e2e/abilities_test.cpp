// Every ability of the shipped game fired the way a player fires it: press its button on the
// bar, drag onto the field and let go there (or just press, for the one that needs no aim).
// Then what it did: the creeps (or towers) in its reach carry its effect and took its blow,
// those well outside were left alone, the energy went down by its cost, and the bar shows it
// recharging.
#include <gtest/gtest.h>

#include <optional>

#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "powers/ability_manager.h"
#include "ui/input/ui_ability_button.h"
#include "ui/screen_ids.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace game {
namespace {

bool CarriesEffectOf(const Unit& unit, const Ability& ability) {
    for (const Effect& e : unit.allEffectList)
        if (e.srcType == Effect::_SrcType::Ability && e.srcPrefabID == ability.prefabID)
            return true;
    return false;
}

class AbilityFlow : public e2e::PlayedGame {
protected:
    AbilityFlow() : PlayedGame(11) {}

    void OpenGameAndStartABattle() {
        e2e::BootToMap1(world);
        if (HasFatalFailure()) return;
        Frames(5);
        ASSERT_NE(Bar(), nullptr);
        // Earthquake comes with a perk; it is given here the way the perk gives it.
        if (AbilityManager::GetAbilityList().size() == 4) AbilityManager::AddAbility(4);
        ASSERT_EQ(AbilityManager::GetAbilityList().size(), 5u);
        Frames(1);
        ASSERT_EQ(Bar()->Buttons().size(), 5u);
        Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
        Wait(0.5f);
        ASSERT_TRUE(AbilityManager::IsEnabled());
    }

    UIAbilityButton* Bar() { return UIAbilityButton::instance.Get(); }
    engine::Vec2 ButtonPoint(int idx) {
        const UIButton* b = Bar()->ButtonOf(idx);
        return b && b->rectT ? b->rectT->ScreenRect().center() : engine::Vec2{};
    }
    // Where a release reaches this world point on the field: in view, not under the interface.
    std::optional<engine::Vec2> FieldPoint(engine::Vec3 p) {
        engine::Vec3 s = world.mainCamera()->WorldToScreenPoint(p);
        if (s.z <= 0 || s.x < 20 || s.y < 20 || s.x > world.screenWidth() - 20 ||
            s.y > world.screenHeight() - 20)
            return std::nullopt;
        engine::Vec2 at{s.x, s.y};
        if (engine::UiSystem::Of(world).Raycast(at)) return std::nullopt;
        return at;
    }
    std::vector<Unit*> Creeps() {
        std::vector<Unit*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList())
            if (Unit* u = ref.Get(); u && !u->IsDestroyed()) out.push_back(u);
        return out;
    }
    // A creep the pointer can reach, once the battle has brought one that far.
    Unit* ReachableCreep() {
        for (int i = 0; i < 60 * 40; ++i) {
            for (Unit* c : Creeps())
                if (FieldPoint(c->GetTargetPoint())) return c;
            Frames(1);
        }
        return nullptr;
    }
    void WaitUntilReady(const Ability& a) {
        for (int i = 0; i < 60 * 60 && a.IsReady() != Ability::_Status::Ready; ++i) Frames(1);
        ASSERT_EQ(a.IsReady(), Ability::_Status::Ready) << a.name;
    }
    // Press the button, drag to the unit's point as it walks, let go on it.
    void DragOnto(int idx, Unit& unit) {
        Press(ButtonPoint(idx));
        for (int i = 1; i <= 15; ++i) {
            auto to = FieldPoint(unit.GetTargetPoint());
            if (!to) break;
            engine::Vec2 from = ButtonPoint(idx);
            MoveTo(from + (*to - from) * (float(i) / 15));
        }
        auto at = FieldPoint(unit.GetTargetPoint());
        ASSERT_TRUE(at);
        world.input().PushMouseMove(*at);
        world.input().PushMouseButton(0, false);
        Frames(2);
    }

    // What an ability did around a point, split by distance at the moment it was let go.
    struct Reach {
        std::vector<engine::Ref<Unit>> inside, outside;
    };
    static Reach Split(const std::vector<Unit*>& units, engine::Vec3 at, float inside,
                       float outside) {
        Reach r;
        for (Unit* u : units) {
            float d = (u->GetPos() - at).Length();
            if (d < inside) r.inside.emplace_back(u);
            if (d > outside) r.outside.emplace_back(u);
        }
        return r;
    }
    void ExpectHitOnlyInside(const Reach& r, const Ability& a) {
        // Something in reach was hit: it carries the effect now, or the blow destroyed it.
        EXPECT_TRUE(!r.inside.empty() || kills > 0) << a.name;
        for (const auto& ref : r.inside) {
            Unit* u = ref.Get();
            if (!u || u->IsDestroyed()) continue;  // its blow destroyed it
            EXPECT_TRUE(CarriesEffectOf(*u, a)) << a.name << " missed a unit in its reach";
        }
        for (const auto& ref : r.outside) {
            if (Unit* u = ref.Get(); u && !u->IsDestroyed()) {
                EXPECT_FALSE(CarriesEffectOf(*u, a)) << a.name << " reached too far";
            }
        }
    }
    void ExpectPaidAndRecharging(int idx, int energyBefore) {
        const Ability& a = *AbilityManager::GetAbility(idx);
        EXPECT_EQ(a.useCount, 1) << a.name;
        EXPECT_TRUE(a.OnCooldown()) << a.name;
        EXPECT_LE(AbilityManager::GetRsc(), energyBefore - a.GetCost() + 3) << a.name;
        engine::Slider* slider = Bar()->cooldownSlider[size_t(idx)].Get();
        ASSERT_NE(slider, nullptr);
        EXPECT_LT(slider->value(), 1.f) << a.name;
    }

    int kills = 0;  // creeps destroyed by the ability fired last
};

TEST_F(AbilityFlow, EachAbilityFiredThroughThePointerHitsWhatIsInItsReach) {
    engine::LogCapture logs;
    OpenGameAndStartABattle();
    if (HasFatalFailure()) return;
    std::vector<Ability*> abilities = AbilityManager::GetAbilityList();
    std::vector<Ability*> fired;
    Kestrom::onActivateAbilityE.Subscribe([&](Ability* a) {
        fired.push_back(a);
        kills = 0;
    });
    Kestrom::onAbilityKillE.Subscribe([this](Ability*, Unit*) { ++kills; });
    for (size_t i = 0; i < abilities.size(); ++i) {
        Ability& a = *abilities[i];
        SCOPED_TRACE(a.name);
        WaitUntilReady(a);
        if (HasFatalFailure()) return;
        int energy = AbilityManager::GetRsc();
        float range = a.GetAOERange();
        if (!a.requireTargetSelection) {
            ASSERT_NE(ReachableCreep(), nullptr);
            energy = AbilityManager::GetRsc();  // it kept refilling while the creep came
            std::vector<Unit*> all = Creeps();
            Click(ButtonPoint(int(i)));
            Wait(0.1f);
            for (Unit* c : all) {
                if (!c->IsDestroyed()) {
                    EXPECT_TRUE(CarriesEffectOf(*c, a));
                }
            }
        } else if (a.targetType == Ability::_TargetType::Friendly) {
            UnitTower* tower = TowerManager::GetActiveTowerList().at(0);
            Reach r = Split(TowerManager::GetActiveUnitList(), tower->GetPos(), range - 0.2f,
                            range + 1.f);
            auto at = FieldPoint(tower->GetPos());
            ASSERT_TRUE(at);
            Drag(ButtonPoint(int(i)), *at, 15);
            ExpectHitOnlyInside(r, a);
            for (Unit* c : Creeps()) EXPECT_FALSE(CarriesEffectOf(*c, a));
        } else {
            Unit* creep = ReachableCreep();
            ASSERT_NE(creep, nullptr);
            energy = AbilityManager::GetRsc();
            if (a.requireUnitAsTarget) {
                engine::Ref<Unit> target = creep;
                DragOnto(int(i), *creep);
                Reach r = Split(Creeps(), target->GetPos(), 0.05f, range + 2.5f);
                r.inside.emplace_back(target);
                ExpectHitOnlyInside(r, a);
            } else {
                auto at = FieldPoint(creep->GetPos());
                ASSERT_TRUE(at);
                engine::Vec3 point = creep->GetPos();
                Drag(ButtonPoint(int(i)), *at, 15);
                // A delayed blow lands where it was aimed, on whoever walked there meanwhile:
                // look once it has landed, with a margin for the steps since.
                Wait(a.effectDelay + 0.05f);
                Reach r = Split(Creeps(), point, range - 0.5f, range + 2.5f);
                ExpectHitOnlyInside(r, a);
            }
        }
        ASSERT_EQ(fired.size(), i + 1) << "the ability did not fire";
        EXPECT_EQ(fired.back(), &a);
        ExpectPaidAndRecharging(int(i), energy);
        EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    }
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
