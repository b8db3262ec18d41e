// Finding targets: pruning the current ones, scanning for candidates by range, field of view
// and line of sight, and picking among them by the target mode.
#include <algorithm>

#include "battle/kestrom.h"
#include "platform/physics.h"
#include "platform/scratch.h"
#include "platform/world.h"
#include "units/combat_seams.h"
#include "units/unit.h"

namespace game {

// The front entry is the main target, so the order in which PickTargets appends decides it. Null
// comes back for an empty list, and can also come back when the front unit is gone and
// PruneTargets has not run since.
Unit* Unit::GetTarget() const {
    return attackTargetList.empty() ? nullptr : attackTargetList.front().Get();
}

// Replaces the whole list, so further targets of a multi-target attack are dropped too; null just
// clears it.
void Unit::SetAttackTarget(Unit* tgt) {
    attackTargetList.clear();
    if (tgt) attackTargetList.emplace_back(tgt);
}

// Steps through the mode values 0 to 4 and wraps: 4 goes back to 0. A mode added to the enum is
// reached only if the 5 grows with it.
void Unit::CycleTargetMode() {
    targetMode = _TargetMode((int(targetMode) + 1) % 5);
}

float Unit::GetDetectionRange(const Unit& tgtUnit) const {
    return GetAttackRange() + tgtUnit.unitRadius;
}

// The layers of towers and creeps are masked out, so a unit on them does not block the line; a hit
// on another layer does.
bool Unit::CheckTargetLOS(const Unit& tgtUnit) const {
    engine::LayerMask mask = engine::kAllLayers & ~engine::LayerBit(Kestrom::GetLayerTower()) &
                             ~engine::LayerBit(Kestrom::GetLayerCreep());
    return !world().physics().Linecast(GetTargetPoint(), tgtUnit.GetTargetPoint(), mask);
}

// Distance is measured between unit positions and the target's radius is added: with range 5 and
// radius 0.5 a target is kept up to 5.5. Survivors keep their order, so the main target changes
// only when it is itself dropped.
void Unit::PruneTargets() {
    const float range = GetAttackRange();
    const engine::Vec3 pos = GetPos();
    std::erase_if(attackTargetList, [&](const engine::Ref<Unit>& ref) {
        Unit* t = ref.Get();
        if (!t || t->IsDestroyed()) return true;
        if (engine::Vec3::Distance(pos, t->GetPos()) > range + t->unitRadius) return true;
        // Runs last, so the line is cast only for targets that still exist and are in range.
        return useLOSTargeting && !CheckTargetLOS(*t);
    });
}

void Unit::FindCandidates(std::vector<Unit*>& found) {
    const float range = GetAttackRange();
    if (GetUnitType() == _UnitType::Tower)
        CreepsWithinRange(*this, range, GetTargetGroup(), found);
    else
        TowersWithinRange(*this, range, found);
    // Units already in the target list are taken out, otherwise PickTargets could add the same
    // unit twice and use up two of the target places.
    std::erase_if(found, [&](Unit* u) {
        if (!u || !u->canBeTargeted) return true;
        return std::any_of(attackTargetList.begin(), attackTargetList.end(),
                           [u](const engine::Ref<Unit>& t) { return t.Get() == u; });
    });
}

// The view is centred on the unit's own rotation turned by targetingDir about the vertical axis. A
// fov of 90 accepts up to 45 degrees to either side.
bool Unit::InFieldOfView(const Unit& candidate) const {
    engine::Quat reference = transform().rotation() * engine::Quat::Euler(0, targetingDir, 0);
    engine::Vec3 dir = candidate.GetPos() - GetPos();
    // A candidate at practically the same position gives no direction to look along, so it counts
    // as seen.
    if (dir.SqrLength() < engine::kEpsilon) return true;
    engine::Quat toward = engine::Quat::LookRotation(dir);
    return engine::Quat::Angle(reference, toward) <= targetingFov / 2;
}

// Pruning comes before the early return, so stale targets go even when the list is full or a creep
// is on cooldown. What is left of the list then tells how many places are free.
void Unit::ScanForTarget() {
    PruneTargets();
    if (int(attackTargetList.size()) >= targetCountPerAttack || CreepIsOnAttackCD()) return;

    engine::Scratch<Unit*> candidates;
    FindCandidates(*candidates);
    if (UseDirectionalTargeting())
        std::erase_if(*candidates, [&](Unit* u) { return !InFieldOfView(*u); });
    if (candidates->empty()) return;
    if (useLOSTargeting) {
        // Line of sight is tested after the field of view, so the casts are spent on the remaining
        // candidates only.
        std::erase_if(*candidates, [&](Unit* u) { return !CheckTargetLOS(*u); });
        if (candidates->empty()) return;
    }
    // Creeps have no notion of a tower's distance to the destination.
    if (IsCreep() && targetMode == _TargetMode::NearestToDestination)
        targetMode = _TargetMode::Random;

    // Fills only the free places: with 3 targets per attack and 1 kept, 2 are picked.
    PickTargets(*candidates, targetCountPerAttack - int(attackTargetList.size()));
    if (snapAiming) Aim();
}

namespace {

// True when a is strictly closer to the destination than b.
bool CloserToDestination(const Unit& a, const Unit& b) {
    // Each line decides only when the values before it are equal: path distance, then the higher
    // waypoint index, then the higher sub-waypoint index, then the distance to the next position.
    // Two equal units give false both ways.
    if (a.GetPathDist() != b.GetPathDist()) return a.GetPathDist() < b.GetPathDist();
    if (a.GetWPIdx() != b.GetWPIdx()) return a.GetWPIdx() > b.GetWPIdx();
    if (a.GetSubWPIdx() != b.GetSubWPIdx()) return a.GetSubWPIdx() > b.GetSubWPIdx();
    return a.GetDistToTargetPos() < b.GetDistToTargetPos();
}

}  // namespace

void Unit::PickTargets(std::vector<Unit*>& candidates, int needed) {
    const int count = int(candidates.size());
    // Taking all candidates here also guarantees that below needed is less than count, so every
    // round finds a free candidate and the random draw can end.
    if (needed >= count) {
        for (Unit* u : candidates) attackTargetList.emplace_back(u);
        return;
    }
    engine::Scratch<char> pickedList;
    std::vector<char>& picked = *pickedList;
    picked.assign(size_t(count), 0);
    const engine::Vec3 pos = GetPos();
    for (int n = 0; n < needed; ++n) {
        int best = -1;
        if (targetMode == _TargetMode::Random) {
            // Draws again until it hits a candidate not yet picked in this call.
            do best = world().random().Range(0, count);
            while (picked[size_t(best)]);
        } else {
            for (int i = 0; i < count; ++i) {
                if (picked[size_t(i)]) continue;
                // The first free candidate is the one to beat. The comparisons below are strict,
                // so on a tie the earlier one in the list stays.
                if (best < 0) {
                    best = i;
                    continue;
                }
                const Unit& c = *candidates[size_t(i)];
                const Unit& b = *candidates[size_t(best)];
                bool better = false;
                switch (targetMode) {
                    case _TargetMode::NearestToDestination:
                        better = CloserToDestination(c, b);
                        break;
                    case _TargetMode::NearestToSelf:
                        better = engine::Vec3::Distance(pos, c.GetPos()) <
                                 engine::Vec3::Distance(pos, b.GetPos());
                        break;
                    case _TargetMode::MostHP:
                        // Health and shield count together: 50 hp with 30 shield ranks above 70 hp
                        // without shield.
                        better = c.hp + c.sh > b.hp + b.sh;
                        break;
                    case _TargetMode::LeastHP:
                        better = c.hp + c.sh < b.hp + b.sh;
                        break;
                    case _TargetMode::Random:
                        break;
                }
                if (better) best = i;
            }
        }
        // Marked instead of erased, so the indices stay valid for the next round.
        picked[size_t(best)] = 1;
        attackTargetList.emplace_back(candidates[size_t(best)]);
    }
}

}  // namespace game
