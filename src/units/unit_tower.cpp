/*
 * Runs a placed tower from construction to removal. Each fixed step first does the common unit
 * work, then the construction timer, then the area, resource and mine functions, and stops as soon
 * as one of these has removed the tower. Build, upgrade and sale share one timer, and
 * constructState selects what happens when it runs out. Going up a level keeps the object, while a
 * replacement upgrade removes it and hands its node to a new tower. The flag removed_ is set
 * before any removal work, so later calls and steps do nothing.
 */
#include "units/unit_tower.h"

#include <algorithm>
#include <cmath>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "grid/build_platform.h"
#include "grid/building_links.h"
#include "platform/log.h"
#include "platform/scratch.h"
#include "platform/world.h"
#include "runtime/audio_manager.h"
#include "units/level_display.h"
#include "units/tower_links.h"

namespace game {

// ---- engine hooks ----

void UnitTower::Awake() {
    Unit::Awake();
    // Empty template entries go at once, so the list size used for upgrade type, option count and
    // index refers to real options.
    std::erase_if(upgradeTowerList, [](const auto& t) { return !t; });
    collider = gameObject().GetComponent<engine::Collider>();
}

// Ends a running height animation, which would otherwise go on for a tower that is gone.
void UnitTower::OnDestroy() {
    s.Kill();
}

void UnitTower::FixedUpdate() {
    if (isPreview || removed_) return;
    const float dt = world().time().deltaTime;
    UnitStep(dt);
    if (removed_) return;  // destroyed by damage over time
    ConstructionStep(dt);
    if (removed_) return;  // sold
    TowerFunctions();
}

// ---- life cycle ----

void UnitTower::Init() {
    if (!isPreview) {
        if (instanceID >= 0)
            Build(false);
        else if (TowerLinks::preBuildTower)
            TowerLinks::preBuildTower(*this);
    }
    // A resource tower starts with a full cooldown, so its first income is not paid at once.
    if (IsResource()) cooldownRsc = GetCooldown_Rsc();
    hp = GetFullHP();
    sh = GetFullSH();
    Kestrom::OnNewUnit(this);
    // A type set earlier is kept; only a negative one falls back to the prefab's own id.
    if (typeID < 0) typeID = prefabID;
    ShowLevel();
}

// Only starts the timer; the level rises and the completion effects come in CompleteConstruction.
void UnitTower::Build(bool isUpgrade) {
    if (removed_) return;
    isUpgrading = isUpgrade;
    constructState = isUpgrade ? _ConstructState::Upgrade : _ConstructState::Build;
    if (isUpgrade) {
        AudioManager::OnUpgradeStart();
        PlaySound(soundUpgrading, GetPos());
    } else {
        AudioManager::OnBuildStart();
        PlaySound(soundBuilding, GetPos());
    }
    // An upgrade takes the duration of the level it leads to: from level 0 it uses the stats of
    // level 1. A duration of 0 still completes through the next ConstructionStep.
    constructDuration = constructRemained = GetBuildDuration(isUpgrade ? level + 1 : level);
    constructing_ = true;
    effectBuilding.Spawn(world(), GetPos());
    AnimPlayConstruct();
    Kestrom::OnTowerConstructing(this);
}

// Starts the sale; the money is paid when the timer runs out. A sale may replace a running build
// or upgrade, which then never completes, but a second call during a sale does not restart the
// timer.
void UnitTower::Sell() {
    if (removed_ || disableSelling) return;
    if (constructing_ && constructState == _ConstructState::Sell) return;
    constructState = _ConstructState::Sell;
    constructDuration = constructRemained = CurrentStats().sellDuration;
    constructing_ = true;
    PlaySound(soundSold, GetPos());
    AnimPlayDeconstruct();
    AudioManager::OnTowerSold();
    Kestrom::OnTowerConstructing(this);
}

// ---- construction ----

void UnitTower::ConstructionStep(float dt) {
    // One completion per construction: a remaining time that lands exactly on 0 does not
    // complete again in the following steps.
    if (!constructing_ || removed_) return;
    if (constructRemained < 0) return;
    constructRemained -= dt;
    if (constructRemained > 0) return;
    // Cleared before completing, so this construction cannot complete twice. With 0.02 s left and
    // a step of 0.02 the rest is 0, which already counts as done.
    constructing_ = false;
    CompleteConstruction();
}

void UnitTower::CompleteConstruction() {
    switch (constructState) {
        case _ConstructState::Sell:
            RscManager::GainRsc(GetSellValue(), RscManager::_GainType::Generic);
            effectSold.Spawn(world(), GetPos());
            // A sale shows no destruction effect and costs no life. The return skips the level
            // display, since the tower is now removed.
            Destroyed(false, false);
            return;
        case _ConstructState::Upgrade:
            CompleteUpgrade();
            break;
        case _ConstructState::Build:
            effectBuilt.Spawn(world(), GetPos());
            AudioManager::OnBuildComplete();
            PlaySound(soundBuilt, GetPos());
            break;
    }
    // Cleared only after the level has gone up, so the displayed level stays the same: level 0
    // shows 2 during the upgrade, and level 1 shows 2 after it.
    isUpgrading = false;
    ShowLevel();
}

void UnitTower::CompleteUpgrade() {
    effectBuilt.Spawn(world(), GetPos());
    if (level + 1 < LevelCount()) {
        const float before = statsList()[size_t(level)].hp;
        level += 1;
        const float after = statsList()[size_t(level)].hp;
        // Adds only the difference between the two levels: at 60 of 100 hp, a next level of 150
        // gives 110. A level with less hp takes nothing away.
        if (after > before) hp += after - before;  // damage already taken stays
    } else {
        engine::log::Warningf("{}: upgrade past the last level ({}) ignored", unitName, level);
    }
    AudioManager::OnUpgradeComplete();
    PlaySound(soundUpgraded, GetPos());
    if (TowerLinks::towerUpgraded) TowerLinks::towerUpgraded(*this);
}

// Building and upgrading run from 0 to 1, a sale from 1 to 0. With 1 of 4 seconds left that is
// 0.75 or 0.25. A duration of 0 or less reports 1 and avoids the division.
float UnitTower::GetConstructionStatus() const {
    if (constructDuration <= 0) return 1;
    const float r = constructRemained / constructDuration;
    return constructState == _ConstructState::Sell ? r : 1 - r;
}

int UnitTower::GetDisplayLevel() const {
    return level + 1 + (isUpgrading ? 1 : 0);
}

float UnitTower::GetBuildDuration(int lvl) const {
    lvl = std::clamp(lvl, 0, LevelCount() - 1);
    float mod = TowerLinks::perkModBuildDur ? TowerLinks::perkModBuildDur(prefabID, 0.f) : 0.f;
    float mul = TowerLinks::perkMulBuildDur ? TowerLinks::perkMulBuildDur(prefabID, 1.f) : 1.f;
    // The perk modifier is added before the multiplier: 10 s with -2 and 0.5 gives 4 s. Without a
    // perk hook the values 0 and 1 leave the duration as it is.
    return (statsList()[size_t(lvl)].buildDuration + mod) * mul;
}

// ---- costs ----

std::vector<float> UnitTower::ApplyCostPerks(std::vector<float> cost) const {
    // The modifier goes in before the multiplier, so the multiplier also scales what the modifier
    // changed. A perk call that yields nothing leaves the cost alone.
    RscManager::MatchRscList(cost, 0.f);
    if (TowerLinks::perkModCost)
        if (auto mod = TowerLinks::perkModCost(prefabID)) RscManager::ApplyModifier(cost, *mod);
    if (TowerLinks::perkMulCost)
        if (auto mul = TowerLinks::perkMulCost(prefabID)) RscManager::ApplyMultiplier(cost, *mul);
    return cost;
}

// A negative level means the current one, and a level past the end uses the last stat block.
std::vector<float> UnitTower::GetCost(int lvl) const {
    if (lvl < 0) lvl = level;
    lvl = std::min(lvl, LevelCount() - 1);
    return ApplyCostPerks(statsList()[size_t(lvl)].cost);
}

std::vector<float> UnitTower::GetSellValue() const {
    std::vector<float> value = CurrentStats().sellValue;
    RscManager::MatchRscList(value, 0.f);
    RscManager::ApplyMultiplier(value, RscManager::GetSellMultiplier());
    return value;
}

// ---- upgrades ----

int UnitTower::GetUpgradeType() const {
    if (level < LevelCount() - 1) return 0;
    if (!upgradeTowerList.empty()) return 1;
    return -1;
}

int UnitTower::GetUpgradeOptionCount() const {
    // Counts a running upgrade as done: with 3 levels, level 1 being upgraded already offers the
    // replacements.
    const int shown = level + (isUpgrading ? 1 : 0);
    if (LevelCount() > 1 && shown < LevelCount() - 1) return 1;
    return int(upgradeTowerList.size());
}

UnitTower* UnitTower::GetUpgradeTower(int idx) const {
    if (idx < 0 || idx >= int(upgradeTowerList.size())) return nullptr;
    return upgradeTowerList[size_t(idx)].Get();
}

// The perk unlock applies only to replacements, not to the next level. The unlocked list is
// fetched once per game time value, so asking for several options in one frame calls the hook
// once.
bool UnitTower::ReadyForUpgrade(int idx) {
    if (level < LevelCount() - 1) return true;
    if (!unlockUpgradeViaPerk) return true;
    const double now = world().time().time;
    if (lastReadyForUpgradeCall != now) {
        lastReadyForUpgradeCall = now;
        readyForUpgradeList.clear();
        if (TowerLinks::upgradeUnlockedList)
            readyForUpgradeList =
                TowerLinks::upgradeUnlockedList(prefabID, int(upgradeTowerList.size()));
    }
    return std::find(readyForUpgradeList.begin(), readyForUpgradeList.end(), idx) !=
           readyForUpgradeList.end();
}

// For a next level the index is ignored. A replacement costs what its own level 0 costs, and an
// empty list means there is no such upgrade.
std::vector<float> UnitTower::GetUpgradeCost(int upgradeIdx) const {
    if (GetUpgradeType() == 0) return GetCost(level + 1);
    if (UnitTower* next = GetUpgradeTower(upgradeIdx)) return next->GetCost(0);
    return {};
}

void UnitTower::Upgrade(int upgradeIdx) {
    if (removed_) return;
    const int type = GetUpgradeType();
    if (type == 0) {
        RscManager::SpendRsc(GetUpgradeCost(0));  // goes ahead also when nothing was paid
        Build(true);
        return;
    }
    // The replacement path spends nothing itself; paying is not part of this method there.
    UnitTower* next = GetUpgradeTower(upgradeIdx);
    if (type != 1 || !next) {
        engine::log::Warningf("{}: no upgrade option {}", unitName, upgradeIdx);
        return;
    }
    removed_ = true;  // this object goes; its replacement takes the node
    if (TowerLinks::removeTower) TowerLinks::removeTower(*this);
    BuildPlatform* platform = buildPlatform.Get();
    if (platform) {
        platform->RemoveTower(nodeID, false);
        // A free-form tower carries its own platform: it stays for the replacement.
        if (TowerLinks::FreeFormMode() && platform->transform().parent() == &transform())
            platform->transform().SetParent(nullptr);
    }
    // The platform, node and type are handed on before DestroyThis, and after the old tower has
    // left the node.
    if (TowerLinks::buildUpgrade) TowerLinks::buildUpgrade(next, platform, nodeID, typeID);
    DestroyThis();
}

// ---- destruction ----

void UnitTower::Destroyed(bool spawnEffDestroyed, bool destroyedByAttack) {
    if (removed_) return;
    removed_ = true;
    if (spawnEffDestroyed) {
        effectDestroyed.Spawn(world(), GetPos());
        PlaySound(soundDestroyed, GetPos());
    }
    float delay = 0;
    if (destroyedByAttack) {
        if (lifeCostOnDestroyed > 0) GameControl::LostLife(lifeCostOnDestroyed);
        delay = AnimPlayDestroyed();
    }
    ClearAllEffect();
    if (TowerLinks::removeTower) TowerLinks::removeTower(*this);
    if (BuildPlatform* platform = buildPlatform.Get()) {
        // The reverse of Upgrade: a free-form tower takes its platform along as a child, as no
        // replacement needs it.
        if (TowerLinks::FreeFormMode() && platform->transform().parent() != &transform())
            platform->transform().SetParent(&transform());
        platform->RemoveTower(nodeID, true);
    }
    DestroyThis(delay);
}

// ---- tower functions ----

void UnitTower::TowerFunctions() {
    if (!GameControl::HasGameStarted()) return;
    if (InConstruction() || IsStunned() || IsDestroyed() || removed_) return;
    if (IsResource() && cooldownRsc <= 0) {
        FireMiscEffect(shootEffObj_Resource);
        RscManager::GainRsc(GetRscGain(), RscManager::_GainType::RscTower);
        cooldownRsc = GetCooldown_Rsc();
    }
    if (IsAOE() && cooldownAOE <= 0) PulseAOE();
    if (IsMine() && cooldownMine <= 0) TriggerMine();
}

void UnitTower::CreepsInRange(float range, std::vector<Unit*>& out) {
    CreepsWithinRange(*this, range, int(targetGroup), out);
}

void UnitTower::PulseAOE() {
    engine::Scratch<Unit*> creeps;
    CreepsInRange(GetAttackRange_AOE(), *creeps);
    if (creeps->empty()) {
        // With nobody in range it looks again after 0.1 s, without effect and without spending the
        // full cooldown.
        cooldownAOE = 0.1f;
        return;
    }
    FireMiscEffect(shootEffObj_AOE);
    cooldownAOE = GetCooldown_AOE();
    // Held by reference: an object deleted meanwhile is skipped.
    engine::Scratch<engine::Ref<Unit>> targets;
    targets->assign(creeps->begin(), creeps->end());
    for (auto& t : *targets)
        if (Unit* creep = t.Get()) creep->ApplyAttack(AttackInfo(this, creep, 1, true));
}

void UnitTower::TriggerMine() {
    engine::Scratch<Unit*> creeps;
    // The trigger radius is a quarter of the grid size: 0.5 for a size of 2. Only the first creep
    // found is hit.
    CreepsInRange(GridSize() * 0.25f, *creeps);
    if (creeps->empty()) {
        cooldownMine = 0.1f;
        return;
    }
    FireMiscEffect(shootEffObj_Mine);
    Unit* creep = creeps->front();
    creep->ApplyAttack(AttackInfo(this, creep, 2, true));
    cooldownMine = GetCooldown_Mine();
    if (destroyOnTrigger) {
        cooldownMine = 999;
        // Shows the destruction effect but costs no life, as this is not an attack on the tower.
        Destroyed(true, false);
    }
}

void UnitTower::FireMiscEffect(const VisualObject& vObj) {
    if (!vObj.obj) return;
    StartRoutine(FireMiscEffectRoutine(vObj));
}

// The effect is taken by value and the points are copied, because the routine goes on after its
// caller has returned. A point that is gone spawns nothing but still takes its waiting time.
engine::Routine UnitTower::FireMiscEffectRoutine(VisualObject vObj) {
    std::vector<engine::Ref<engine::GameObject>> points = shootPoint;
    for (auto& p : points) {
        if (engine::GameObject* point = p.Get()) vObj.Spawn(world(), point->transform().position());
        co_await engine::WaitSeconds(shootPointSpacing);
    }
}

// ---- placement ----

void UnitTower::SetBuildPoint(BuildPlatform* platform, int ID) {
    buildPlatform = platform;
    nodeID = ID;
}

void UnitTower::SetColliderEnabled(bool enabled) {
    if (engine::Collider* c = collider.Get()) c->SetEnabled(enabled);
}

// Passes the zero-based level, not the display level, so the stars change only when an upgrade
// completes.
void UnitTower::ShowLevel() {
    if (LevelDisplay* star = uiStar.Get()) star->SetStarLevel(level);
}

}  // namespace game
