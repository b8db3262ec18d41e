/*
 * Implements the shared combat records: copying item fields, correcting and resetting stat blocks,
 * listing fields for a visitor, and spawning pooled visuals. A stat block's meaning depends on its
 * use, so Reset picks the neutral value (0 to add, 1 to multiply) and Fields picks the allowed
 * ranges from StatsUse. VerifyBaseStats corrects the values that Fields leaves unbounded, and both
 * it and Reset go through VerifyRscList to size the resource lists. A new member has to be added
 * by hand to the matching Fields, and for TDItem to Clone as well.
 */
#include "units/combat_records.h"

#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "runtime/object_pool.h"

namespace game {

// ---- TDItem ----

void TDItem::Clone(const TDItem& src, TDItem& tgt) {
    // Copies the base part only; whatever a derived type adds stays as it was in the target. The
    // instance id is copied too, so both items carry the same one afterwards.
    tgt.prefabID = src.prefabID;
    tgt.instanceID = src.instanceID;
    tgt.icon = src.icon;
    tgt.name = src.name;
    tgt.desp = src.desp;
    tgt.textKey = src.textKey;
}

void TDItem::Fields(engine::FieldVisitor& v) {
    v("prefabID", prefabID);
    v("instanceID", instanceID);
    v("icon", icon);
    v("name", name);
    v("desp", desp);
    v("textKey", textKey);
}

// ---- Stats ----

void Stats::VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit) {
    // Each check is switched on by the caller, for blocks where the value matters. Zero counts as
    // invalid: an hp of 0 or -5 becomes 1, while 0.5 is kept.
    if (checkHP && hp <= 0) {
        engine::log::Warning("Unit hp is set as 0. Adjust it to 1 instead");
        hp = 1;
    }
    if (checkCD && cooldown <= 0) {
        engine::log::Warning(
            "Unit cooldown is set to equal or less than 0. Adjust it to 1 instead");
        cooldown = 1;
    }
    if (checkHit && hit <= 0) {
        engine::log::Warning(
            "Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 instead");
        hit = 1;
    }
    // Runs whatever the flags say, so the lists are sized even when no stat is checked.
    VerifyRscList(0);
}

void Stats::VerifyRscList(float fillValue) {
    RscManager::MatchRscList(cost, fillValue);
    RscManager::MatchRscList(rscGain, fillValue);
}

void Stats::Reset(bool isMultiplier) {
    // The value that changes nothing: x * 1 for a multiplier, x + 0 for a modifier.
    const float value = isMultiplier ? 1.f : 0.f;
    // Emptied first so that no old amount survives the refill in VerifyRscList.
    cost.clear();
    rscGain.clear();
    buildDuration = sellDuration = value;
    // Walks the member pointers in kStatFloats, which hold floats only. The armor and damage
    // types, flags, effect id lists, sellValue and expToNextUpgrade keep their values, so a reused
    // block is not fully blank.
    for (float Stats::*field : kStatFloats) this->*field = value;
    VerifyRscList(value);
}

void Stats::ResetAsBaseStat() {
    Reset(false);
    // Has to follow Reset, which zeroes these fields. The _AOE and _Mine counterparts stay at 0,
    // as does effectOnHitChance.
    hp = speed = hit = damageMin = damageMax = attackRange = cooldown = 1;
}

void Stats::Fields(engine::FieldVisitor& v, StatsUse use) {
    // A chance is a share of attacks; a modifier moves it by at most a whole, a multiplier
    // scales it. Sizes and durations of a unit are never negative; a modifier may shrink them.
    // Hit points, hit and cooldowns have their own correction (VerifyBaseStats).
    const engine::ValueRange chance = use == StatsUse::Base       ? engine::Between(0, 1)
                                      : use == StatsUse::Modifier ? engine::Between(-1, 1)
                                                                  : engine::AtLeast(0);
    const engine::ValueRange size =
        use == StatsUse::Modifier ? engine::ValueRange{} : engine::AtLeast(0);
    v("editTurret", editTurret);
    v("editAOE", editAOE);
    v("editMine", editMine);
    v("buildDuration", buildDuration, size);
    v("sellDuration", sellDuration, size);
    v("expToNextUpgrade", expToNextUpgrade);
    v("cost", cost);
    v("sellValue", sellValue);
    v("hp", hp);
    v("sh", sh);
    v("shRegen", shRegen);
    v("shStagger", shStagger, size);
    v("hpRate", hpRate);
    v("shRate", shRate);
    v("armorType", armorType);
    v("damageType", damageType);
    v("speed", speed, size);
    v("dodge", dodge, chance);
    v("dmgReduc", dmgReduc, chance);
    v("critReduc", critReduc, chance.OrInfinity());  // infinity: immune to critical hits
    v("hit", hit);
    // Damage has no lower limit because negative damage heals.
    v("damageMin", damageMin);
    v("damageMax", damageMax);
    v("attackRange", attackRange, size);
    v("aoeRange", aoeRange, size);
    v("cooldown", cooldown);
    v("critChance", critChance, chance);
    v("critMultiplier", critMultiplier);
    v("effectOnHitChance", effectOnHitChance, chance);
    v("overrideExistingEffect", overrideExistingEffect);
    v("effectOnHitIDList", effectOnHitIDList);
    v("hit_AOE", hit_AOE);
    v("damageMin_AOE", damageMin_AOE);
    v("damageMax_AOE", damageMax_AOE);
    v("attackRange_AOE", attackRange_AOE, size);
    v("cooldown_AOE", cooldown_AOE);
    v("critChance_AOE", critChance_AOE, chance);
    v("critMultiplier_AOE", critMultiplier_AOE);
    v("effectOnHitChance_AOE", effectOnHitChance_AOE, chance);
    v("overrideExistingEffect_AOE", overrideExistingEffect_AOE);
    v("effectOnHitIDList_AOE", effectOnHitIDList_AOE);
    v("hit_Mine", hit_Mine);
    v("damageMin_Mine", damageMin_Mine);
    v("damageMax_Mine", damageMax_Mine);
    v("aoeRange_Mine", aoeRange_Mine, size);
    v("cooldown_Mine", cooldown_Mine);
    v("critChance_Mine", critChance_Mine, chance);
    v("critMultiplier_Mine", critMultiplier_Mine);
    v("effectOnHitChance_Mine", effectOnHitChance_Mine, chance);
    v("overrideExistingEffect_Mine", overrideExistingEffect_Mine);
    v("effectOnHitIDList_Mine", effectOnHitIDList_Mine);
    v("attackRange_Support", attackRange_Support, size);
    v("overrideExistingEffect_Support", overrideExistingEffect_Support);
    v("effectOnHitIDList_Support", effectOnHitIDList_Support);
    v("cooldown_Rsc", cooldown_Rsc);
    v("rscGain", rscGain);
}

// ---- VisualObject ----

engine::GameObject* VisualObject::Spawn(engine::World& world, engine::Vec3 pos,
                                        engine::Quat rot) const {
    engine::GameObject* tmpl = obj.Get();
    if (!tmpl) return nullptr;
    // Comes before the spawn so that the pool is set up for this world; without a template the
    // method has already returned and the pool is not touched.
    ObjectPoolManager::Init(world);
    // Passes -1 instead of a duration when the instance is not to return by itself.
    return ObjectPoolManager::Spawn(tmpl, pos, rot, autoDestroy ? duration : -1.f);
}

void VisualObject::Fields(engine::FieldVisitor& v) {
    v("obj", obj);
    v("autoDestroy", autoDestroy);
    v("duration", duration);
}

}  // namespace game
