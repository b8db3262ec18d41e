#pragma once
// The record of one attack: who attacks whom, the rolled range and result, and the effects it
// carries. A unit's or an ability's attack is rolled when the record is built.
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "units/effect.h"

namespace engine {
class Random;
}

namespace game {

class Unit;

// The values an ability's attack is rolled from, filled by the ability from its getters.
struct AbilityAttackSource {
    int prefabID = -1;
    float damageMin = 0, damageMax = 0;
    float aoeRange = 0;
    float critChance = 0, critMultiplier = 0;
    float effectOnHitChance = 0;
    float hit = 1;
    int damageType = 0;
    std::vector<Effect> effects;  // fresh copies, already typed to the ability
};

// One family of an attacker's stats (standard, area pulse or mine).
struct AttackFamily {
    float hit = 1;
    float damageMin = 0, damageMax = 0;
    float aoeRange = 0;  // splash range of the family (0 for the area pulse)
    float critChance = 0, critMultiplier = 0;
    float effectOnHitChance = 0;
    int damageType = 0;
};

// What a splash needs of its source, kept from the moment of the shot: the source may be gone
// (a tower sold, a creep pooled) by the time the shot lands.
struct SplashSource {
    bool fromTower = false;
    AttackFamily standard;        // splash hits are standard attacks
    std::vector<Effect> effects;  // the standard effect-on-hit list at the shot
};

class AttackInfo {
public:
    enum class Kind { Standard = 0, AOE = 1, Mine = 2 };

    // ---- construction ----
    AttackInfo() = default;
    // A fixed-damage attack that always hits, with no source and no effects.
    explicit AttackInfo(float dmg);
    // A unit's attack of kind `type`, rolled now; useAOE keeps the family's splash range.
    AttackInfo(Unit* sUnit, Unit* tUnit, int type, bool useAOE);
    // An ability's attack, rolled now.
    AttackInfo(const AbilityAttackSource& ability, Unit* tUnit, bool useAOE);
    // A splash hit rolled from what the source had at the shot.
    AttackInfo(const SplashSource& source, Unit* tUnit);

    // ---- queries ----
    bool UseEffect() const { return !effectList.empty(); }
    // True when the attack came from a tower (also when that tower is gone by now).
    bool SourceIsTower() const;

    // ---- state ----
    engine::Ref<Unit> srcUnit;  // attacker; empty for an ability, or once it is gone
    engine::Ref<Unit> tgtUnit;  // target
    float damageMin = 0, damageMax = 0;
    float aoeRange = 0;  // splash radius around the target; 0 = none
    float critChance = 0;
    float critMultiplier = 0;
    std::vector<Effect> effectList;
    float damage = 0;  // final damage; negative heals
    bool hit = false;
    bool critical = false;
    std::shared_ptr<const SplashSource> splashSource;  // kept when aoeRange > 0

private:
    void RollUnit(const AttackFamily& family, Unit& tgt, engine::Random& random,
                  const std::function<std::vector<Effect>()>& effects);
};

// The stat family of a unit's attack kind.
AttackFamily FamilyOf(const Unit& unit, AttackInfo::Kind kind);

}  // namespace game
