#include "units/combat_records.h"

#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "runtime/object_pool.h"

namespace game {

// ---- TDItem ----

void TDItem::Clone(const TDItem& src, TDItem& tgt) {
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
    VerifyRscList(0);
}

void Stats::VerifyRscList(float fillValue) {
    RscManager::MatchRscList(cost, fillValue);
    RscManager::MatchRscList(rscGain, fillValue);
}

void Stats::Reset(bool isMultiplier) {
    const float value = isMultiplier ? 1.f : 0.f;
    cost.clear();
    rscGain.clear();
    buildDuration = sellDuration = value;
    for (float Stats::*field : kStatFloats) this->*field = value;
    VerifyRscList(value);
}

void Stats::ResetAsBaseStat() {
    Reset(false);
    hp = speed = hit = damageMin = damageMax = attackRange = cooldown = 1;
}

void Stats::Fields(engine::FieldVisitor& v) {
    v("editTurret", editTurret);
    v("editAOE", editAOE);
    v("editMine", editMine);
    v("buildDuration", buildDuration);
    v("sellDuration", sellDuration);
    v("expToNextUpgrade", expToNextUpgrade);
    v("cost", cost);
    v("sellValue", sellValue);
    v("hp", hp);
    v("sh", sh);
    v("shRegen", shRegen);
    v("shStagger", shStagger);
    v("hpRate", hpRate);
    v("shRate", shRate);
    v("armorType", armorType);
    v("damageType", damageType);
    v("speed", speed);
    v("dodge", dodge);
    v("dmgReduc", dmgReduc);
    v("critReduc", critReduc);
    v("hit", hit);
    v("damageMin", damageMin);
    v("damageMax", damageMax);
    v("attackRange", attackRange);
    v("aoeRange", aoeRange);
    v("cooldown", cooldown);
    v("critChance", critChance);
    v("critMultiplier", critMultiplier);
    v("effectOnHitChance", effectOnHitChance);
    v("overrideExistingEffect", overrideExistingEffect);
    v("effectOnHitIDList", effectOnHitIDList);
    v("hit_AOE", hit_AOE);
    v("damageMin_AOE", damageMin_AOE);
    v("damageMax_AOE", damageMax_AOE);
    v("attackRange_AOE", attackRange_AOE);
    v("cooldown_AOE", cooldown_AOE);
    v("critChance_AOE", critChance_AOE);
    v("critMultiplier_AOE", critMultiplier_AOE);
    v("effectOnHitChance_AOE", effectOnHitChance_AOE);
    v("overrideExistingEffect_AOE", overrideExistingEffect_AOE);
    v("effectOnHitIDList_AOE", effectOnHitIDList_AOE);
    v("hit_Mine", hit_Mine);
    v("damageMin_Mine", damageMin_Mine);
    v("damageMax_Mine", damageMax_Mine);
    v("aoeRange_Mine", aoeRange_Mine);
    v("cooldown_Mine", cooldown_Mine);
    v("critChance_Mine", critChance_Mine);
    v("critMultiplier_Mine", critMultiplier_Mine);
    v("effectOnHitChance_Mine", effectOnHitChance_Mine);
    v("overrideExistingEffect_Mine", overrideExistingEffect_Mine);
    v("effectOnHitIDList_Mine", effectOnHitIDList_Mine);
    v("attackRange_Support", attackRange_Support);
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
    ObjectPoolManager::Init(world);
    return ObjectPoolManager::Spawn(tmpl, pos, rot, autoDestroy ? duration : -1.f);
}

void VisualObject::Fields(engine::FieldVisitor& v) {
    v("obj", obj);
    v("autoDestroy", autoDestroy);
    v("duration", duration);
}

}  // namespace game
