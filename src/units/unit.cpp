/*
 * Runs the life of a combat unit: waking, the physics step, damage and healing, status effects and
 * the stats they alter. Each running step ages the effects, then moves shield and hit points, then
 * counts down cooldowns and lets attacking units scan and attack. Attacks enter through
 * ApplyAttack, which passes their effects on to ApplyEffect. Adding or expiring effects leads to
 * UpdateActiveEffect, which rebuilds two totals, one summed and one multiplied, and marks the
 * resolved stats stale. The next stat read then resolves them again from the level's block, those
 * totals and the perks.
 */
#include "units/unit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_db.h"
#include "battle/rsc_manager.h"
#include "platform/scratch.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/shoot_object.h"

namespace game {

namespace {

bool GameRunning() {
    return GameControl::HasGameStarted() && !GameControl::IsGamePaused();
}

// The general float format: "25", "12.5".
std::string Number(float v) {
    return fmt::format("{}", v);
}

// The ref is cleared before the instance goes back, so a second call for the same effect finds
// nothing to return. Templates and objects already being destroyed are kept out of the pool.
void ReturnVisual(Effect& effect) {
    engine::GameObject* inst = effect.activeVisualEffect.Get();
    effect.activeVisualEffect = nullptr;
    if (inst && !inst->IsBeingDestroyed() && !inst->isTemplate()) ObjectPoolManager::Unspawn(inst);
}

}  // namespace

Unit::Unit() {
    SetTicks(engine::kTickUpdate | engine::kTickFixedUpdate);
    activeEffectMod.SetAsModifier(true);
    activeEffectMul.SetAsMultiplier(true);
}

// ---- identity ----

engine::Vec3 Unit::GetPos() const {
    return transform().position();
}

engine::Vec3 Unit::GetTargetPoint() const {
    if (engine::GameObject* tp = targetPoint.Get()) return tp->transform().position();
    return transform().position();
}

// ---- engine hooks ----

void Unit::Awake() {
    // Resource lists are sized to the battle's resource types; units of the first scene wake
    // before the battle controller's Start loads the table.
    if (!Rsc_DB::instance) Rsc_DB::Init(world());
    const bool checkCD = IsTurret() || IsAOE() || IsResource() || IsSpawner();
    const bool checkHit = IsTurret() || IsAOE() || IsMine();
    // At least one block must exist before level is clamped: with an empty list the upper bound
    // would be -1, below the lower bound, which std::clamp does not allow. With three blocks,
    // level 5 becomes 2.
    if (statsList_.empty()) statsList_.emplace_back();
    for (Stats& stats : statsList_) stats.VerifyBaseStats(true, checkCD, checkHit);
    // IsCreep is virtual, so the constructor could not get the derived class's answer; it is taken
    // here, once the unit wakes.
    takesPerks_ = !IsCreep();
    level = std::clamp(level, 0, int(statsList_.size()) - 1);

    // Empty muzzle entries are dropped, and a unit left with none shoots from its own object, so
    // the list has at least one entry after waking.
    std::erase_if(shootPoint, [](const auto& p) { return !p; });
    if (shootPoint.empty()) shootPoint.emplace_back(&gameObject());

    activeEffectMod = Effect{};
    activeEffectMod.SetAsModifier(true);
    activeEffectMul = Effect{};
    activeEffectMul.SetAsMultiplier(true);
    stunned_ = false;
    // The blocks were verified in place above, not through EditStats, so the resolved stats have
    // to be marked stale by hand.
    StatsChanged();
    if (IsTurret()) targetCountPerAttack = std::max(1, targetCountPerAttack);
    // With snap aiming or no pivot there is no turning to wait for, so the unit counts as aimed
    // from the start.
    if (snapAiming || !turretPivot) aimed = true;
    if (turretPivot) turretDefaultRot = turretPivot->transform().localRotation();
    if (barrelPivot) barrelDefaultRot = barrelPivot->transform().localRotation();
    InitAnimation();
    damageTable_ = DamageTable::Load(world());

    // InitTower is virtual and runs a frame later, when this Awake has long finished.
    if (IsTower()) StartRoutine(InitTowerNextFrame());
}

engine::Routine Unit::InitTowerNextFrame() {
    co_await engine::NextFrame();
    InitTower();
}

void Unit::Update() {
    // The pause runs down even while the unit is stunned or under construction; only the aiming
    // itself waits for those to end.
    aimCD -= world().time().deltaTime;
    if (aimCD < 0 && !IsStunned() && IsTurret() && !IsPreview() && !InConstruction()) Aim();
}

void Unit::FixedUpdate() {
    UnitStep(world().time().deltaTime);
}

void Unit::UnitStep(float dt) {
    if (IsPreview() || !GameRunning()) return;
    // Effects age first, also during construction, so a stun that expires in this step no longer
    // holds the unit back below.
    IterateEffect(dt);
    if (!InConstruction() && !IsDestroyed()) {
        StepShieldAndHP(dt);
        if (hp <= 0) return;  // destroyed by damage over time
    }
    // A stunned unit has already aged its effects and moved its shield and hit points, but its
    // cooldowns stand still until the stun ends.
    if (IsStunned() || InConstruction() || IsDestroyed()) return;
    // A timer may end slightly below zero (0.01 less a step of 0.02 gives -0.01) and then rests
    // there, so readiness has to be tested as zero or less.
    for (float* cd : {&cooldown, &cooldownAOE, &cooldownMine})
        if (*cd > 0) *cd -= dt;
    // The resource timer stands still between waves; like the others it runs down only to
    // zero, so a unit whose timer is not running (every creep) does not ask every step.
    if (cooldownRsc > 0) {
        auto& betweenWaves = CombatSeams::Get().isBetweenWaves;
        if (!(betweenWaves && betweenWaves())) cooldownRsc -= dt;
    }
    // The scan comes before the attack, so Attack works with targets chosen in this same step.
    if (IsTurret() || IsMainTower()) {
        ScanForTarget();
        Attack();
    }
}

void Unit::StepShieldAndHP(float dt) {
    // The stagger holds back only the unit's own regeneration; the shield rate from effects
    // applies regardless.
    if (shStagger > 0) shStagger -= dt;
    if (shStagger <= 0 && sh < GetFullSH()) sh += GetSHRegen() * dt;  // not clamped
    sh += GetEffSHRate() * dt;
    const float r = GetEffHPRate();
    if (r > 0) hp += r * dt;
    // A negative rate is turned into a positive loss: a rate of -20 over a step of 0.02 costs 0.4.
    // The hook is called before Destroyed, so it is told while the unit has not yet been through
    // its destruction.
    if (r < 0 && TakeDamageOverTime(-r * dt)) {
        if (auto& told = CombatSeams::Get().destroyedByEffects) told(*this);
        Destroyed(true, true);
    }
}

// Returns true when the loss uses up the hit points. The shield pays first: with 3 shield and a
// loss of 5, hit points lose 2 and the shield drops to 0. The overflow is taken from hp before sh
// is cleared, as it depends on the old shield value.
bool Unit::TakeDamageOverTime(float loss) {
    if (sh <= 0) {
        hp -= loss;
    } else if (sh > loss) {
        sh -= loss;
    } else {
        hp -= loss - sh;
        sh = 0;
    }
    return hp <= 0;
}

std::vector<std::pair<engine::Vec3, engine::Vec3>> Unit::DebugTargetLines() const {
    std::vector<std::pair<engine::Vec3, engine::Vec3>> lines;
    for (const auto& t : attackTargetList)
        if (Unit* u = t.Get()) lines.emplace_back(GetPos(), u->GetPos());
    return lines;
}

// ---- hit points and shield ----

float Unit::GetHPRatio() const {
    // A full value of zero or less gives a ratio of 0 instead of a division by zero.
    float full = GetFullHP();
    return full <= 0 ? 0.f : hp / full;
}

float Unit::GetSHRatio() const {
    float full = GetFullSH();
    return full <= 0 ? 0.f : sh / full;
}

float Unit::GetEffHPRate() const {
    if (!ResolvedCurrent()) ResolveStats();
    return effHPRate_;
}
float Unit::GetEffSHRate() const {
    if (!ResolvedCurrent()) ResolveStats();
    return effSHRate_;
}

bool Unit::IsDestroyed() const {
    // An inactive object counts as destroyed even with hit points left, and so does one under an
    // inactive parent.
    return hp <= 0 || !gameObject().activeInHierarchy();
}

float Unit::ApplyShieldDamage(float dmg) {
    if (sh > dmg) {
        sh -= dmg;
        return 0;
    }
    // With 4 shield and 10 damage, 6 is returned for the hit points to take. Damage equal to the
    // shield empties it and returns 0.
    float rest = dmg - sh;
    sh = 0;
    return rest;
}

// ---- stats ----

// Perks change towers (and abilities): creeps number their templates on their own, so a creep
// whose prefabID equals a tower's would otherwise take that tower's perks (a perk giving every
// tower more hit points would give them to every creep too). A creep's folds stay empty.
const Unit::PerkFold& Unit::PerkFoldOf(UnitStat stat) const {
    // The folds of all stats are refilled together when the perk version or the template id
    // differs from the one they were asked for; otherwise the stored answers serve.
    if (perkFoldsVersion_ != CombatSeams::perkVersion || perkFoldsPrefab_ != prefabID) {
        const auto& seams = CombatSeams::Get();
        // Asked here as well because takesPerks_ is still true before Awake, so an early stat read
        // on a creep can reach this point.
        const bool perks = !IsCreep();
        for (int i = 0; i < kUnitStatCount; ++i) {
            const UnitStatInfo& info = kUnitStatInfo[i];
            PerkFold& fold = perkFolds_[size_t(i)];
            fold = PerkFold{};
            if (perks && !info.perkMod.empty() && seams.perkMod) {
                // The hooks are handed the neutral value, 0 for a sum and 1 for a product, so the
                // answer can be combined with the effect totals afterwards.
                fold.mod = seams.perkMod(UnitStat(i), prefabID, 0.f);
                fold.hasMod = true;
            }
            if (perks && !info.perkMul.empty() && seams.perkMul) {
                fold.mul = seams.perkMul(UnitStat(i), prefabID, 1.f);
                fold.hasMul = true;
            }
        }
        perkFoldsVersion_ = CombatSeams::perkVersion;
        perkFoldsPrefab_ = prefabID;
    }
    return perkFolds_[size_t(stat)];
}

float Unit::GetStatMod(UnitStat stat) const {
    float mod = activeEffectMod.stats.*InfoOf(stat).field;
    if (!takesPerks_) return mod;
    if (const PerkFold& fold = PerkFoldOf(stat); fold.hasMod) mod += fold.mod;
    return mod;
}

float Unit::GetStatMul(UnitStat stat) const {
    float mul = activeEffectMul.stats.*InfoOf(stat).field;
    if (!takesPerks_) return mul;
    if (const PerkFold& fold = PerkFoldOf(stat); fold.hasMul) mul *= fold.mul;
    return mul;
}

float Unit::ResolveStat(UnitStat stat) const {
    const UnitStatInfo& info = InfoOf(stat);
    // Sums come before products: base 10, effect +2, perk +3, effect multiplier 1.5 and perk
    // multiplier 2 give (10 + 5) x 3 = 45. The rule applies to the finished value, so a ZeroToOne
    // stat of 1.3 reads 1.
    float value = (CurrentStats().*info.field + GetStatMod(stat)) * GetStatMul(stat);
    switch (info.rule) {
        case StatRule::Plain:
        case StatRule::CreepSpeed:  // the creep's factor is taken at every read
            return value;
        case StatRule::AtLeastZero:
            return std::max(0.f, value);
        case StatRule::ZeroToOne:
            return engine::Clamp01(value);
    }
    return value;
}

void Unit::ResolveStats() const {
    for (int i = 0; i < kUnitStatCount; ++i) resolved_[size_t(i)] = ResolveStat(UnitStat(i));
    // These rates come from effects alone, with no base or perk share: a modifier total of -4 and
    // a multiplier total of 1.5 give -6 per second.
    effHPRate_ = activeEffectMod.stats.hpRate * activeEffectMul.stats.hpRate;
    effSHRate_ = activeEffectMod.stats.shRate * activeEffectMul.stats.shRate;
    // level and prefabID are public and can change without a call to StatsChanged, so the values
    // used are stored and ResolvedCurrent compares them at each read.
    resolvedLevel_ = level;
    resolvedPrefab_ = prefabID;
    resolvedPerks_ = CombatSeams::perkVersion;
    resolvedValid_ = true;
}

bool Unit::GetImmunedToCrit() const {
    // Read straight from the level's block, so effects and perks have no say. Only positive
    // infinity means immunity.
    float c = CurrentStats().critReduc;
    return std::isinf(c) && c > 0;
}

std::vector<float> Unit::GetRscGain() const {
    // Works on a copy, leaving the level's block unchanged. Both modifiers go in before either
    // multiplier, the same order as in ResolveStat, and the result is built anew at every call.
    std::vector<float> gain = CurrentStats().rscGain;
    auto& seams = CombatSeams::Get();
    RscManager::ApplyModifier(gain, activeEffectMod.stats.rscGain);
    if (seams.perkModRscGain)
        if (auto mod = seams.perkModRscGain(prefabID)) RscManager::ApplyModifier(gain, *mod);
    RscManager::ApplyMultiplier(gain, activeEffectMul.stats.rscGain);
    if (seams.perkMulRscGain)
        if (auto mul = seams.perkMulRscGain(prefabID)) RscManager::ApplyMultiplier(gain, *mul);
    return gain;
}

std::string Unit::GetStatsDescription() const {
    return "Damage: " + Number(GetDamageMin()) + "-" + Number(GetDamageMax()) + "\n" +
           "Cooldown: " + Number(GetCooldown()) + "s\n";
}

// ---- taking attacks ----

void Unit::ApplyAttack(AttackInfo aInfo) {
    // Splash first, whatever becomes of this unit.
    if (aInfo.aoeRange > 0 && aInfo.SourceIsTower()) {
        engine::Scratch<Unit*> units;
        CreepsWithinRange(*this, aInfo.aoeRange, 0, *units);
        for (Unit* u : *units) {
            if (u == this || !u) continue;
            // The source is looked up again for each creep, as an earlier hit in this loop may
            // have removed it; splashSource then stands in. Each creep takes its own attack
            // through ApplyAttack, with its own shield, immunities and effects.
            if (Unit* src = aInfo.srcUnit.Get())
                u->ApplyAttack(AttackInfo(src, u, 0, false));
            else if (aInfo.splashSource)
                u->ApplyAttack(AttackInfo(*aInfo.splashSource, u));
        }
    }
    if (!canBeAttacked) {
        Kestrom::TextOverlay("immuned", GetTargetPoint(), "immune");
        return;
    }
    // A unit already destroyed stops here, so further hits do not call Destroyed a second time.
    if (IsDestroyed()) return;
    if (aInfo.damage > 0) {
        if (aInfo.hit) {
            Kestrom::TextOverlay(Number(aInfo.damage), GetTargetPoint(), "damage");
            AnimPlayHit();
            // From here damage holds only what the shield let through, which is why the overlay is
            // shown first, with the full figure. The stagger restarts even when the shield
            // absorbed everything.
            aInfo.damage = ApplyShieldDamage(aInfo.damage);
            shStagger = GetSHStagger();
            hp -= aInfo.damage;
        } else {
            Kestrom::TextOverlay("missed", GetTargetPoint(), "missed");
        }
        if (hp <= 0) {
            Destroyed(true, true);
            return;
        }
    } else if (aInfo.damage < 0) {
        const float heal = -aInfo.damage;
        // Healing stops at full but does not cut hit points already above it: with full at 100 and
        // a heal of 10, 95 becomes 100 while 120 stays 120.
        hp = std::max(hp, std::min(hp + heal, GetFullHP()));
        Kestrom::TextOverlay("+" + Number(heal), GetTargetPoint(), "heal");
    }
    // An attack with zero damage skips both branches above and still delivers its effects.
    if (hp > 0 && aInfo.UseEffect())
        for (Effect& eff : aInfo.effectList) ApplyEffect(std::move(eff));
}

// ---- effects ----

void Unit::ApplyEffect(Effect effect) {
    // Immunity goes by the effect's template id and is checked first, so an ignored effect shows
    // no hit visual either.
    if (std::find(effectImmunityList.begin(), effectImmunityList.end(), effect.prefabID) !=
        effectImmunityList.end())
        return;
    effect.hitVisualEffect.Spawn(world(), GetTargetPoint());
    if (!effect.stackable) {
        for (Effect& e : allEffectList) {
            if (Effect::FromSimilarSource(e, effect) && e.prefabID == effect.prefabID) {
                // A repeated effect that does not stack only restarts its time, even if the new
                // duration is shorter: 5 seconds left become 2 when the new one lasts 2. The
                // totals stay valid, so no rebuild follows.
                e.durationRemain = effect.duration;
                return;
            }
        }
    }
    // The incoming effect refers to a visual template; the ref is replaced by the spawned
    // instance, which is what ReturnVisual later hands back to the pool.
    if (engine::GameObject* tmpl = effect.activeVisualEffect.Get()) {
        ObjectPoolManager::Init(world());
        engine::GameObject* inst =
            ObjectPoolManager::Spawn(tmpl, GetTargetPoint(), engine::Quat::Identity(), -1.f);
        effect.activeVisualEffect = inst;
        if (inst) inst->transform().SetParent(&transform());
    }
    effect.durationRemain = effect.duration;
    allEffectList.push_back(std::move(effect));
    UpdateActiveEffect();
}

void Unit::IterateEffect(float dt) {
    bool removed = false;
    for (Effect& e : allEffectList) {
        e.durationRemain -= dt;
        if (e.durationRemain <= 0) {
            // The visual goes back before the erase below, because the effect holds the ref to it.
            // An effect set to 0 by SupportUnbuffTower ends here as well.
            ReturnVisual(e);
            removed = true;
        }
    }
    if (!removed) return;
    std::erase_if(allEffectList, [](const Effect& e) { return e.durationRemain <= 0; });
    UpdateActiveEffect();
}

void Unit::UpdateActiveEffect() {
    // The totals are rebuilt from nothing instead of undoing the expired effect, since a
    // multiplier of 0 could not be divided out again.
    activeEffectMod = Effect{};
    activeEffectMod.SetAsModifier(true);
    activeEffectMul = Effect{};
    activeEffectMul.SetAsMultiplier(true);
    for (const Effect& e : allEffectList) {
        // Stun is gathered from multiplier effects too, so it sits ahead of the split.
        activeEffectMod.stun |= e.stun;
        if (e.IsMultiplier()) {
            activeEffectMul.ApplyMultiplier(e);
            auto& gain = activeEffectMul.stats.rscGain;
            // Resource gains are combined entry by entry, up to the shorter of the two lists;
            // entries beyond it stay as they are.
            for (size_t i = 0; i < std::min(gain.size(), e.stats.rscGain.size()); ++i)
                gain[i] *= e.stats.rscGain[i];
        } else {
            // Modifier effects take along the damage table's value for this unit's armor type
            // against the effect's damage type; multiplier effects do not.
            activeEffectMod.ApplyModifier(
                e, damageTable_.GetModifier(GetArmorType(), e.stats.damageType));
            auto& gain = activeEffectMod.stats.rscGain;
            for (size_t i = 0; i < std::min(gain.size(), e.stats.rscGain.size()); ++i)
                gain[i] += e.stats.rscGain[i];
        }
    }
    stunned_ = activeEffectMod.stun;
    StatsChanged();
}

void Unit::ClearAllEffect() {
    for (Effect& e : allEffectList) ReturnVisual(e);
    allEffectList = {};
    // Rebuilding from the empty list also ends a stun and marks the stats stale.
    UpdateActiveEffect();
}

// ---- effect-on-hit lists ----

const Effect_DB* Unit::EffectDB() {
    if (!effectDB_) effectDB_ = Effect_DB::Load(world());
    return effectDB_.get();
}

std::vector<Effect> Unit::BuildTowerOnHit(OnHitKind kind, const std::vector<int>& levelIds) {
    auto& seams = CombatSeams::Get();
    std::vector<int> ids;
    if (auto over =
            seams.perkOverrideOnHit ? seams.perkOverrideOnHit(kind, prefabID) : std::nullopt) {
        // An override replaces the level's ids entirely, and the append hook is then not asked.
        // With level ids 1 and 2, an appended 7 gives 1, 2, 7, while an override of 9 gives just
        // 9; an empty override gives no effects.
        ids = std::move(*over);
    } else {
        ids = levelIds;
        if (seams.perkAppendOnHit)
            if (auto extra = seams.perkAppendOnHit(kind, prefabID))
                ids.insert(ids.end(), extra->begin(), extra->end());
    }
    std::vector<Effect> effects;
    // The database is not loaded when there is nothing to look up. Ids without a prefab are
    // skipped.
    const Effect_DB* db = ids.empty() ? nullptr : EffectDB();
    if (!db) return effects;
    for (int id : ids)
        if (const Effect* prefab = db->GetPrefab(id)) effects.push_back(prefab->ModifyWithPerk());
    TypeToThis(effects);
    return effects;
}

std::vector<Effect> Unit::BuildCreepOnHit(std::optional<std::vector<int>>& cache,
                                          const std::vector<int>& levelIds) {
    const Effect_DB* db = (cache || !levelIds.empty()) ? EffectDB() : nullptr;
    // Ids are turned into database indices on the first call only; later calls use the cache and
    // do not look at the contents of levelIds again.
    if (!cache) {
        cache.emplace();
        if (db)
            for (int id : levelIds) cache->push_back(db->GetPrefabIndex(id));
    }
    std::vector<Effect> effects;
    if (!db) return effects;
    // Each call clones the database entries, so typing them to this unit leaves the shared ones
    // untouched.
    for (int index : *cache)
        if (const Effect* item = db->GetItem(index)) effects.push_back(item->Clone());
    TypeToThis(effects);
    return effects;
}

void Unit::TypeToThis(std::vector<Effect>& effects) const {
    for (Effect& e : effects) e.SetType(level, *this);
}

std::vector<Effect> Unit::GetEffectOnHit() {
    if (IsTower()) return BuildTowerOnHit(OnHitKind::Standard, CurrentStats().effectOnHitIDList);
    return BuildCreepOnHit(cachedEffOnHitList, CurrentStats().effectOnHitIDList);
}

std::vector<Effect> Unit::GetEffectOnHit_AOE() {
    if (IsTower()) return BuildTowerOnHit(OnHitKind::AOE, CurrentStats().effectOnHitIDList_AOE);
    return BuildCreepOnHit(cachedEffOnHitList_AOE, CurrentStats().effectOnHitIDList_AOE);
}

std::vector<Effect> Unit::GetEffectOnHit_Support() {
    if (IsTower())
        return BuildTowerOnHit(OnHitKind::Support, CurrentStats().effectOnHitIDList_Support);
    return BuildCreepOnHit(cachedEffOnHitList_Support, CurrentStats().effectOnHitIDList_Support);
}

std::vector<Effect> Unit::GetEffectOnHit_Mine() {
    // Mine effects have no creep branch: every unit type gets them through the perk hooks.
    return BuildTowerOnHit(OnHitKind::Mine, CurrentStats().effectOnHitIDList_Mine);
}

// ---- lifetime ----

void Unit::ReleaseAttachedObjects() {
    ClearAllEffect();
    // Inactive shots are included. Any shot left under the unit would be destroyed or pooled along
    // with it.
    for (ShootObject* shot : gameObject().GetComponentsInChildren<ShootObject>(true)) {
        engine::GameObject& obj = shot->gameObject();
        if (&obj == &gameObject() || obj.IsBeingDestroyed()) continue;
        obj.transform().SetParent(nullptr, true);
    }
}

void Unit::DestroyThis(float delay) {
    // Must come before Destroy, which takes children with the object. It happens at once even with
    // a delay, so the effects end now while the object remains for the delay.
    ReleaseAttachedObjects();
    world().Destroy(&gameObject(), delay);
}

}  // namespace game
