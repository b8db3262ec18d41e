#include "app/autoplay_abilities.h"

#include "app/input_script.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "powers/ability_manager.h"
#include "ui/input/ui_ability_button.h"
#include "units/unit.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace game {
namespace {

std::vector<Unit*> FieldCreeps() {
    std::vector<Unit*> creeps;
    for (const auto& ref : SpawnManager::GetActiveUnitList())
        if (Unit* u = ref.Get(); u && !u->IsDestroyed()) creeps.push_back(u);
    return creeps;
}

int CountWithin(const std::vector<Unit*>& units, engine::Vec3 centre, float range) {
    int n = 0;
    for (Unit* u : units)
        if ((u->GetPos() - centre).Length() < u->GetRadius() + range) ++n;
    return n;
}

}  // namespace

bool AutoplayAbilities::Decide(InputScript& script) {
    UIAbilityButton* bar = UIAbilityButton::instance.Get();
    if (!bar || !bar->isActiveAndEnabled() || !AbilityManager::IsEnabled()) return false;
    if (AbilityManager::InTargetSelectionMode()) return Retry(script, *bar);
    missedReleases_ = 0;
    // Leave time between abilities for the rest of the battle (looking at towers).
    const double now = world_.time().unscaledTime;
    if (now < nextUse_) return false;
    nextUse_ = now + kUseEvery;
    auto abilities = AbilityManager::GetAbilityList();
    for (size_t i = 0; i < abilities.size(); ++i) {
        Ability& a = *abilities[i];
        const UIButton* button = bar->ButtonOf(int(i));
        if (!button || !button->rectT || a.IsReady() != Ability::_Status::Ready) continue;
        engine::Vec2 from = button->rectT->ScreenRect().center();
        if (!a.requireTargetSelection) {
            if (int(FieldCreeps().size()) < kMinCreepsForQuake) continue;
            script.Click(from);
            return true;
        }
        Aim aim = BestAim(a);
        engine::Vec2 to;
        if (!WorthIt(a, aim) || !FieldPoint(aim.point, to)) continue;
        if (aim.unit)
            script.DragToMoving(from, Follow(aim.unit, to), kDragFrames);
        else
            script.Drag(from, to, kDragFrames);
        return true;
    }
    return false;
}

// A release that missed (the creep walked off, or the point went under the interface) leaves
// the ability aimed: try again where it is worth it now, and give up with Cancel after a few.
bool AutoplayAbilities::Retry(InputScript& script, UIAbilityButton& bar) {
    Ability* aimed = AbilityManager::GetAbility(AbilityManager::pendingTgtAbilityIdx);
    Aim aim = aimed ? BestAim(*aimed) : Aim{};
    engine::Vec2 at;
    if (missedReleases_ < kRetries && aim.found && FieldPoint(aim.point, at)) {
        ++missedReleases_;
        engine::Vec2 from = world_.input().mousePosition();
        if (aim.unit)
            script.DragToMoving(from, Follow(aim.unit, at), 2);
        else
            script.Click(at);
        return true;
    }
    missedReleases_ = 0;
    engine::Button* cancel = bar.buttonClearSelect.Get();
    auto* rect = cancel ? cancel->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !cancel->gameObject().activeInHierarchy()) return false;
    script.Click(rect->ScreenRect().center());
    return true;
}

// Where a unit is on the screen each time it is asked (its last place once it is gone).
std::function<engine::Vec2()> AutoplayAbilities::Follow(engine::Ref<Unit> unit,
                                                        engine::Vec2 last) const {
    return [this, unit, last]() mutable {
        if (Unit* u = unit.Get(); u && !u->IsDestroyed()) {
            engine::Vec2 p;
            if (FieldPoint(u->GetTargetPoint(), p)) last = p;
        }
        return last;
    };
}

AutoplayAbilities::Aim AutoplayAbilities::BestAim(const Ability& a) const {
    if (a.targetType == Ability::_TargetType::Friendly) return BestRally(a.GetAOERange());
    return DensestCreeps(a.GetAOERange(), a.requireUnitAsTarget);
}

// The creep with the most creeps around it; a unit target is aimed at the creep itself.
AutoplayAbilities::Aim AutoplayAbilities::DensestCreeps(float range, bool unitTarget) const {
    std::vector<Unit*> creeps = FieldCreeps();
    Aim best;
    for (Unit* c : creeps) {
        int n = CountWithin(creeps, c->GetPos(), range);
        if (n <= best.reached) continue;
        best.found = true;
        best.reached = n;
        best.point = unitTarget ? c->GetTargetPoint() : c->GetPos();
        best.unit = unitTarget ? c : nullptr;
    }
    return best;
}

// The tower with the most towers in reach, while creeps are near enough to be fought.
AutoplayAbilities::Aim AutoplayAbilities::BestRally(float range) const {
    std::vector<Unit*> towers = TowerManager::GetActiveUnitList();
    std::vector<Unit*> creeps = FieldCreeps();
    Aim best;
    for (Unit* t : towers) {
        if (CountWithin(creeps, t->GetPos(), range * 2) < kMinCreepsInReach) continue;
        int n = CountWithin(towers, t->GetPos(), range);
        if (n <= best.reached) continue;
        best.found = true;
        best.reached = n;
        best.point = t->GetPos();
    }
    return best;
}

bool AutoplayAbilities::WorthIt(const Ability& a, const Aim& aim) const {
    if (!aim.found) return false;
    if (a.targetType == Ability::_TargetType::Friendly) return aim.reached >= kMinRalliedTowers;
    if (a.requireUnitAsTarget) return true;
    return aim.reached >= kMinCreepsInReach;
}

bool AutoplayAbilities::FieldPoint(engine::Vec3 point, engine::Vec2& out) const {
    engine::Camera* camera = world_.mainCamera();
    if (!camera) return false;
    engine::Vec3 s = camera->WorldToScreenPoint(point);
    if (s.z <= 0 || s.x < 4 || s.y < 4 || s.x > float(world_.screenWidth()) - 4 ||
        s.y > float(world_.screenHeight()) - 4)
        return false;
    out = {s.x, s.y};
    // A release over the interface does not reach the field.
    engine::UiSystem* ui = engine::UiSystem::Find(world_);
    return !ui || ui->Raycast(out) == nullptr;
}

}  // namespace game
