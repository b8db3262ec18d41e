/*
 * Builds, combines and copies status effects, and looks up their templates in the effect database.
 * The form, modifier or multiplier, decides which stat values are neutral, how the stat block is
 * read from data and which fold suits it. ModifyWithPerk clones first and changes only the clone,
 * so a database entry can serve as its source without being altered.
 */
#include "units/effect.h"

#include "platform/resources.h"
#include "platform/world.h"
#include "units/combat_seams.h"
#include "units/unit.h"

namespace game {

// ---- form ----

void Effect::SetAsModifier(bool reset) {
    effType = _EffType::Modifier;
    if (reset) Reset(false);
}

void Effect::SetAsMultiplier(bool reset) {
    effType = _EffType::Multiplier;
    if (reset) Reset(false);
}

void Effect::Reset(bool isPerkEffect) {
    stun = false;
    stats.Reset(IsMultiplier());
    // The neutral duration follows the fold: ApplyMultiplier multiplies by it, so 1, and
    // ApplyModifier adds it, so 0. Other effects keep the duration they have.
    if (isPerkEffect) duration = IsMultiplier() ? 1.f : 0.f;
}

// ---- source identity ----

void Effect::SetType(int id, const Unit& unit) {
    ID = id;
    srcPrefabID = unit.prefabID;
    // A unit that is neither tower nor creep leaves srcType as it was.
    if (unit.IsTower())
        srcType = _SrcType::Tower;
    else if (unit.IsCreep())
        srcType = _SrcType::Creep;
}

void Effect::SetTypeAbility(int id, int abilityPrefabID) {
    ID = id;
    srcType = _SrcType::Ability;
    srcPrefabID = abilityPrefabID;
}

bool Effect::FromSimilarSource(const Effect& eff1, const Effect& eff2) {
    // All three must match, so the same template with another ID, such as another level, counts as
    // a different source.
    return eff1.ID == eff2.ID && eff1.srcType == eff2.srcType &&
           eff1.srcPrefabID == eff2.srcPrefabID;
}

// ---- folding ----

void Effect::ApplyModifier(const Effect& effMod, float hpRateMultiplier) {
    stun |= effMod.stun;
    duration += effMod.duration;
    // Walks the stats through pointers to members, so a float stat missing from kStatFloats is not
    // folded. Only hpRate is scaled: an added -4 with a multiplier of 0.5 becomes -2.
    for (float Stats::*field : kStatFloats) {
        float add = effMod.stats.*field;
        if (field == &Stats::hpRate) add *= hpRateMultiplier;
        stats.*field += add;
    }
}

void Effect::ApplyMultiplier(const Effect& effMul) {
    duration *= effMul.duration;
    for (float Stats::*field : kStatFloats) stats.*field *= effMul.stats.*field;
}

// ---- copies ----

Effect Effect::Clone() const {
    // Fields are copied by hand, so a new field must be added here too or clones get its default,
    // as durationRemain does on purpose.
    Effect eff;
    TDItem::Clone(*this, eff);
    eff.ID = ID;
    eff.srcType = srcType;
    eff.srcPrefabID = srcPrefabID;
    eff.stackable = stackable;
    eff.duration = duration;
    eff.effType = effType;
    eff.stun = stun;
    eff.stats = stats.Clone();
    eff.hitVisualEffect = hitVisualEffect.Clone();
    eff.activeVisualEffect = activeVisualEffect;
    return eff;
}

Effect Effect::ModifyWithPerk() const {
    Effect eff = Clone();
    // A set hook takes over the whole adjustment and edits the clone in place.
    if (auto& hook = CombatSeams::Get().perkModifyEffect) {
        hook(eff);
    } else {
        // The perk fold always starts from a fresh modifier, whose duration of 1 is added to
        // the effect whether or not a perk applies; keep that without a perk manager too.
        Effect mod;
        mod.SetAsModifier(true);
        Effect mul;
        // SetAsMultiplier resets without the perk flag, so this duration stays at its default of 1
        // and changes nothing. A 3 second effect thus ends at (3 + 1) * 1 = 4 seconds.
        mul.SetAsMultiplier(true);
        eff.ApplyModifier(mod, 1.f);
        eff.ApplyMultiplier(mul);
    }
    return eff;
}

namespace {
// The effect's stat block read as what it is: values added or values multiplied.
struct EffectStats {
    // Refers to the effect's own stats, so values read through the view land in the effect.
    Stats& stats;
    StatsUse use;
    void Fields(engine::FieldVisitor& v) { stats.Fields(v, use); }
};
}  // namespace

void Effect::Fields(engine::FieldVisitor& v) {
    TDItem::Fields(v);
    v("ID", ID);
    v("srcType", srcType);
    v("srcPrefabID", srcPrefabID);
    v("stackable", stackable);
    v("duration", duration, engine::AtLeast(0));
    v("durationRemain", durationRemain);
    // Has to be visited before the stats: the form just read picks both their neutral values and
    // the way the block is interpreted.
    v("effType", effType);
    // Data names only the stats an effect changes; the rest start neutral for its form.
    if (stats == Stats{}) stats.Reset(IsMultiplier());
    v("stun", stun);
    EffectStats view{stats, IsMultiplier() ? StatsUse::Multiplier : StatsUse::Modifier};
    v("stats", view);
    v("hitVisualEffect", hitVisualEffect);
    v("activeVisualEffect", activeVisualEffect);
}

// ---- Effect_DB ----

std::shared_ptr<const Effect_DB> Effect_DB::Load(engine::World& world) {
    return world.resources().Load<Effect_DB>("DB/EffectDB");
}

const Effect* Effect_DB::GetItem(int index) const {
    if (index < 0 || size_t(index) >= effectList.size()) return nullptr;
    return &effectList[size_t(index)];
}

const Effect* Effect_DB::GetPrefab(int pID) const {
    // An unknown id gives index -1, which GetItem turns into nullptr.
    return GetItem(GetPrefabIndex(pID));
}

int Effect_DB::GetPrefabIndex(int pID) const {
    // A linear search from the front, so with duplicate ids the earliest entry wins.
    for (size_t i = 0; i < effectList.size(); ++i)
        if (effectList[i].prefabID == pID) return int(i);
    return -1;
}

std::vector<int> Effect_DB::GetPrefabIDList() const {
    std::vector<int> ids;
    ids.reserve(effectList.size());
    for (const auto& eff : effectList) ids.push_back(eff.prefabID);
    return ids;
}

}  // namespace game
