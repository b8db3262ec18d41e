// Rolling attacks. The order of random draws is fixed: for a unit hit, effect, critical,
// damage; for an ability effect, critical, damage, hit.
#include "units/attack_info.h"

#include "platform/world.h"
#include "units/unit.h"

namespace game {

// The braces fill AttackFamily by position, so their order must follow its declaration. The
// trailing 0 is a placeholder for damageType, which is set after the switch because all three
// kinds share it.
AttackFamily FamilyOf(const Unit& u, AttackInfo::Kind kind) {
    AttackFamily f;
    switch (kind) {
        case AttackInfo::Kind::Standard:
            f = {
                u.GetHit(),        u.GetDamageMin(),      u.GetDamageMax(),         u.GetAOERange(),
                u.GetCritChance(), u.GetCritMultiplier(), u.GetEffectOnHitChance(), 0};
            break;
        case AttackInfo::Kind::AOE:
            // The zero range means an area pulse never carries a splash of its own.
            f = {u.GetHit_AOE(),        u.GetDamageMin_AOE(),      u.GetDamageMax_AOE(),         0,
                 u.GetCritChance_AOE(), u.GetCritMultiplier_AOE(), u.GetEffectOnHitChance_AOE(), 0};
            break;
        case AttackInfo::Kind::Mine:
            f = {u.GetHit_Mine(),
                 u.GetDamageMin_Mine(),
                 u.GetDamageMax_Mine(),
                 u.GetAOERange_Mine(),
                 u.GetCritChance_Mine(),
                 u.GetCritMultiplier_Mine(),
                 u.GetEffectOnHitChance_Mine(),
                 0};
            break;
    }
    f.damageType = u.GetDamageType();
    return f;
}

namespace {

// Rolls whole numbers, with halves going to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float RollDamage(engine::Random& random, float min, float max) {
    return float(engine::RoundHalfEven(random.Range(min, max)));
}

}  // namespace

AttackInfo::AttackInfo(float dmg) : damageMin(dmg), damageMax(dmg), damage(dmg), hit(true) {}

bool AttackInfo::SourceIsTower() const {
    if (Unit* src = srcUnit.Get()) return src->IsTower();
    // Reached when there is no live source; the splash record then answers. A record with neither,
    // such as a fixed-damage attack, gives false.
    return splashSource && splashSource->fromTower;
}

AttackInfo::AttackInfo(Unit* sUnit, Unit* tUnit, int type, bool useAOE)
    : srcUnit(sUnit), tgtUnit(tUnit) {
    // Leaves the record at its defaults, a miss with no damage, and draws no random number.
    if (!sUnit || !tUnit || !tUnit->canBeAttacked) return;
    // Out-of-range types are pulled to the nearest kind: -1 rolls as Standard, 5 as Mine.
    const Kind kind = Kind(std::clamp(type, 0, 2));
    AttackFamily family = FamilyOf(*sUnit, kind);
    if (!useAOE) family.aoeRange = 0;
    // Passed as a function so that the effect list is built only if the effect roll succeeds.
    auto effects = [sUnit, kind] {
        switch (kind) {
            case Kind::AOE:
                return sUnit->GetEffectOnHit_AOE();
            case Kind::Mine:
                return sUnit->GetEffectOnHit_Mine();
            case Kind::Standard:
                break;
        }
        return sUnit->GetEffectOnHit();
    };
    RollUnit(family, *tUnit, sUnit->world().random(), effects);
    // Keep what a splash needs, in case the source is gone when the shot lands.
    if (hit && aoeRange > 0) {
        auto source = std::make_shared<SplashSource>();
        source->fromTower = sUnit->IsTower();
        source->standard = FamilyOf(*sUnit, Kind::Standard);
        // Splash hits get no range of their own, so one splash cannot set off another.
        source->standard.aoeRange = 0;
        source->effects = sUnit->GetEffectOnHit();
        splashSource = std::move(source);
    }
}

AttackInfo::AttackInfo(const SplashSource& source, Unit* tUnit) : tgtUnit(tUnit) {
    if (!tUnit || !tUnit->canBeAttacked) return;
    RollUnit(source.standard, *tUnit, tUnit->world().random(), [&] { return source.effects; });
}

void AttackInfo::RollUnit(const AttackFamily& family, Unit& tgt, engine::Random& random,
                          const std::function<std::vector<Effect>()>& effects) {
    // The chance is hit minus dodge: 0.9 against 0.2 leaves 0.7, so a draw of 0.75 misses.
    // Returning here also skips the later draws, so a miss uses up just one.
    if (random.Value() > family.hit - tgt.GetDodge()) return;  // a miss: nothing at all
    damageMin = family.damageMin;
    damageMax = family.damageMax;
    aoeRange = family.aoeRange;
    critChance = family.critChance;
    critMultiplier = tgt.GetImmunedToCrit() ? 0.f : family.critMultiplier;
    if (random.Value() < family.effectOnHitChance) effectList = effects();
    hit = true;
    critical = random.Value() < critChance;
    damage = RollDamage(random, damageMin, damageMax);
    if (critical) damage *= critMultiplier;
    // The factors multiply: a roll of 10, a critical of 2, a table modifier of 0.5 and a reduction
    // of 0.2 give 10 * 2 * 0.5 * 0.8 = 8.
    damage *= tgt.GetDamageTable().GetModifier(tgt.GetArmorType(), family.damageType);
    damage *= 1.f - tgt.GetDmgReduction();
}

AttackInfo::AttackInfo(const AbilityAttackSource& ability, Unit* tUnit, bool useAOE)
    : tgtUnit(tUnit) {
    if (!tUnit || !tUnit->canBeAttacked) return;
    engine::Random& random = tUnit->world().random();
    damageMin = ability.damageMin;
    damageMax = ability.damageMax;
    aoeRange = useAOE ? ability.aoeRange : 0.f;
    critChance = ability.critChance;
    critMultiplier = tUnit->GetImmunedToCrit() ? 0.f : ability.critMultiplier;
    if (random.Value() < ability.effectOnHitChance) effectList = ability.effects;
    critical = random.Value() < critChance;
    damage = RollDamage(random, damageMin, damageMax);
    if (critical) damage *= critMultiplier;
    // Healing is negative damage and skips armor and reduction, so a roll of -20 stays -20
    // whatever the target wears.
    if (damage > 0) {
        damage *= tUnit->GetDamageTable().GetModifier(tUnit->GetArmorType(), ability.damageType);
        damage *= 1.f - tUnit->GetDmgReduction();
    }
    // Unlike RollUnit, a miss here leaves damage and effects filled in, so readers must check hit
    // before using them.
    hit = random.Value() < ability.hit - tUnit->GetDodge();
}

}  // namespace game
