// Support buffs between towers and the pedestal height animation.
#include <limits>

#include "platform/log.h"
#include "platform/tween/tweens.h"
#include "platform/world.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

namespace {

float Distance(const UnitTower& a, const UnitTower& b) {
    return (a.GetPos() - b.GetPos()).Length();
}

}  // namespace

// ---- support bookkeeping ----

void UnitTower::NewTower(UnitTower& tower) {
    // The support tower's range decides the link, whichever of the two towers is new. A new
    // support tower reaches out to the active towers within its range, leaving out itself and
    // other support towers, so one support tower does not buff another here.
    if (tower.IsSupport()) {
        for (UnitTower* other : TowerLinks::ActiveTowers())
            if (other != &tower && !other->IsSupport() &&
                Distance(*other, tower) < tower.GetAttackRange_Support())
                tower.SupportBuffTower(*other);
        return;
    }
    for (UnitTower* support : TowerLinks::SupportTowers())
        if (support != &tower && support->GetAttackRange_Support() > Distance(*support, tower))
            support->SupportBuffTower(tower);
}

void UnitTower::RemoveTower(UnitTower& tower) {
    if (tower.IsSupport()) {
        // The loop below runs on a copy of the target refs, so the calls it makes cannot disturb
        // the list it walks.
        std::vector<engine::Ref<UnitTower>> targets = tower.supportTgtList;
        // Passing false leaves supportTgtList alone during the loop, and the list is emptied in
        // one go afterwards. Refs whose tower is gone are skipped.
        for (auto& t : targets)
            if (UnitTower* target = t.Get()) tower.SupportUnbuffTower(*target, false);
        tower.supportTgtList.clear();
        return;
    }
    // SupportUnbuffTower erases the source from tower.supportSrcList, so this loop must run on a
    // copy; walking the member itself would invalidate the iterators.
    std::vector<engine::Ref<UnitTower>> sources = tower.supportSrcList;
    for (auto& s : sources)
        if (UnitTower* source = s.Get()) source->SupportUnbuffTower(tower, true);
}

void UnitTower::SupportBuffTower(UnitTower& tower) {
    if (!IsSupport()) {
        engine::log::Warning("calling non support tower to buff?");
        return;
    }
    // The link is recorded on both sides, so whichever tower goes first can find the other.
    supportTgtList.emplace_back(&tower);
    tower.supportSrcList.emplace_back(this);
    for (Effect& effect : GetEffectOnHit_Support()) {
        // Must be set before ApplyEffect, which copies duration into durationRemain. Infinity
        // minus dt is still infinity, so ageing alone does not end the buff.
        effect.duration = std::numeric_limits<float>::infinity();
        tower.ApplyEffect(std::move(effect));
    }
}

void UnitTower::SupportUnbuffTower(UnitTower& tower, bool removeFromList) {
    if (!IsSupport()) {
        engine::log::Warning("calling non support tower to unbuff?");
        return;
    }
    if (removeFromList) std::erase(supportTgtList, engine::Ref<UnitTower>(&tower));
    std::erase(tower.supportSrcList, engine::Ref<UnitTower>(this));
    // The link to this tower is already erased, so only the remaining supports are compared. With
    // two supports of equal prefabID and level, removing the first returns here; removing the
    // second goes on to end the effect.
    for (auto& s : tower.supportSrcList) {
        UnitTower* other = s.Get();
        if (other && other->prefabID == prefabID && other->level == level)
            return;  // same buff stays
    }
    for (Effect& effect : tower.allEffectList) {
        engine::log::Infof("unbuff {}: effect {} from {}", tower.unitName, effect.prefabID,
                           effect.srcPrefabID);
        if (effect.FromTower() && effect.srcPrefabID == prefabID) {
            effect.durationRemain = 0;  // removed at the next ageing step
            break;
        }
    }
}

// ---- height level ----

void UnitTower::UpdateHeightLevel(int heightLevel, float time) {
    // The previous sequence is stopped first, or it would go on driving the same scale and height
    // as the new one.
    s.Kill();
    auto& tweens = engine::Tweens::Of(world());
    // With fixHeightPerLevel at 0.5, heightLevel 2 adds 1.0 to both minimums below; heightLevel 0
    // gives the minimums themselves.
    const float level = float(heightLevel) * fixHeightPerLevel;
    s = tweens.MakeSequence();
    s.SetLink(&gameObject());
    if (engine::GameObject* pedestal = pedestalTurret.Get())
        s.Join(tweens.ScaleY(pedestal, level + minScalePedestal, time));
    if (engine::GameObject* holder = cannonHolder.Get())
        s.Join(tweens.LocalMoveY(holder, level + minHeightTurret, time));
}

}  // namespace game
