// The unit's animation calls and its field list.
#include "platform/world.h"
#include "units/shoot_object.h"
#include "units/unit.h"

namespace game {

// ---- animation ----

void Unit::InitAnimation() {
    // Only a set animatorT replaces the animator reference. Without one, a reference already in
    // the field stays in use.
    if (engine::GameObject* node = animatorT.Get())
        animator = node->GetComponent<engine::Animator>();
    engine::Animator* anim = animator.Get();
    if (!anim) return;
    // Each pair links the clip name passed to OverrideClip with the address of a clip field of
    // this unit, so building the table copies no clip.
    const std::pair<const char*, const engine::AnimationClip*> overrides[] = {
        {"DummyIdle", &clipIdle},
        {"DummyHit", &clipHit},
        {"DummyAttack", &clipAttack},
        {"DummyDestroyed", &clipDestroyed},
        {"DummyMove", &clipMove},
        {"DummySpawn", &clipSpawn},
        {"DummyDestination", &clipDestination},
        {"DummyConstruct", &clipConstruct},
        {"DummyDeconstruct", &clipDeconstruct},
    };
    // A clip the unit doesn't have leaves its placeholder untouched. That is why the trigger calls
    // below test valid() again: firing the trigger would play the placeholder.
    for (auto& [placeholder, clip] : overrides)
        if (clip->valid()) anim->OverrideClip(placeholder, *clip);
}

// Null when the unit has no animator. The calls below all test for that, so such a unit plays
// nothing and reports a duration of 0.
engine::Animator* Unit::AnimatorOrNull() const {
    return animator.Get();
}

void Unit::AnimPlayIdle() {
    if (auto* anim = AnimatorOrNull(); anim && clipIdle.valid()) anim->SetTrigger("ToIdle");
}

void Unit::AnimPlayHit() {
    if (auto* anim = AnimatorOrNull(); anim && clipHit.valid()) anim->SetTrigger("Hit");
}

// Unlike the clip calls, this sends the value even when clipMove is not valid, since Speed is a
// parameter and not a request to play a clip.
void Unit::AnimPlayMove(float speed) {
    if (auto* anim = AnimatorOrNull()) anim->SetFloat("Speed", speed);
}

// The returned clip length lets the caller keep the object on the field while the clip plays:
// UnitCreep::Destroyed passes it to Unspawn as the delay. With nothing to play it is 0.
float Unit::AnimPlayDestroyed() {
    auto* anim = AnimatorOrNull();
    if (!anim || !clipDestroyed.valid()) return 0;
    // A bool, unlike a trigger, stays set until AnimReset clears it, so the state holds after the
    // clip has ended.
    anim->SetBool("Destroyed", true);
    return clipDestroyed.length;
}

// The delay is returned for a unit with an animator even if it has no attack clip, so the timing
// of Shoot doesn't depend on the clip. Without an animator it is 0 and Shoot fires at once.
float Unit::AnimPlayAttack() {
    auto* anim = AnimatorOrNull();
    if (!anim) return 0;
    if (clipAttack.valid()) anim->SetTrigger("Attack");
    return animationAttackDelay;
}

void Unit::AnimPlaySpawn() {
    if (auto* anim = AnimatorOrNull(); anim && clipSpawn.valid()) anim->SetTrigger("Spawn");
}

// Works like AnimPlayDestroyed: the bool stays set, and UnitCreep::ReachDestination uses the
// length as its unspawn delay.
float Unit::AnimPlayDestination() {
    auto* anim = AnimatorOrNull();
    if (!anim || !clipDestination.valid()) return 0;
    anim->SetBool("Destination", true);
    return clipDestination.length;
}

void Unit::AnimPlayConstruct() {
    if (auto* anim = AnimatorOrNull(); anim && clipConstruct.valid()) anim->SetTrigger("Construct");
}

void Unit::AnimPlayDeconstruct() {
    if (auto* anim = AnimatorOrNull(); anim && clipDeconstruct.valid())
        anim->SetTrigger("Deconstruct");
}

// Needed for pooled units: UnitCreep::Init calls this before AnimPlaySpawn, or a reused creep
// would still have the end state of its last life set.
void Unit::AnimReset() {
    if (auto* anim = AnimatorOrNull()) {
        anim->SetBool("Destroyed", false);
        anim->SetBool("Destination", false);
    }
}

// ---- fields ----

void Unit::Fields(engine::FieldVisitor& v) {
    // The strings are the names the visitor sees. They are independent of the members, so renaming
    // a member must leave its string alone.
    v("resetTargetOnAttack", resetTargetOnAttack);
    v("targetReset", targetReset);
    v("prefabID", prefabID);
    v("instanceID", instanceID);
    v("unitName", unitName);
    v("icon", icon);
    v("desp", desp);
    v("textKey", textKey);
    v("canBeAttacked", canBeAttacked);
    v("canBeTargeted", canBeTargeted);
    v("unitRadius", unitRadius);
    v("targetPoint", targetPoint);
    v("barHeight", barHeight);
    // Running values such as hp, sh and the cooldowns are visited along with template values. For
    // a creep, Init sets hp, sh and cooldown anew.
    v("hp", hp);
    v("sh", sh);
    v("shStagger", shStagger);
    v("cooldown", cooldown);
    v("cooldownAOE", cooldownAOE);
    v("cooldownMine", cooldownMine);
    v("cooldownRsc", cooldownRsc);
    v("level", level);
    v("statsList", statsList_);
    v("effectImmunityList", effectImmunityList);
    v("attackTargetList", attackTargetList);
    v("shootObject", shootObject);
    v("shootPoint", shootPoint);
    v("shootPointSpacing", shootPointSpacing);
    v("shootEffObj_AOE", shootEffObj_AOE);
    v("shootEffObj_Resource", shootEffObj_Resource);
    v("shootEffObj_Mine", shootEffObj_Mine);
    v("shootEffectDuration", shootEffectDuration);
    v("turretPivot", turretPivot);
    v("barrelPivot", barrelPivot);
    v("aimInXAxis", aimInXAxis);
    v("turretDefaultRot", turretDefaultRot);
    v("barrelDefaultRot", barrelDefaultRot);
    v("snapAiming", snapAiming);
    v("aimSpeed", aimSpeed);
    v("aimed", aimed);
    v("aimCD", aimCD);
    v("mainTowerTarget", mainTowerTarget);
    v("turretShifted", turretShifted);
    v("resetingAim", resetingAim);
    v("targetMode", targetMode);
    v("targetCountPerAttack", targetCountPerAttack);
    v("useLOSTargeting", useLOSTargeting);
    v("targetingFov", targetingFov);
    v("targetingDir", targetingDir);
    v("allEffectList", allEffectList);
    v("animatorT", animatorT);
    v("animator", animator);
    v("clipIdle", clipIdle);
    v("clipHit", clipHit);
    v("clipDestroyed", clipDestroyed);
    v("clipAttack", clipAttack);
    v("animationAttackDelay", animationAttackDelay);
    v("clipMove", clipMove);
    v("clipSpawn", clipSpawn);
    v("clipDestination", clipDestination);
    v("clipConstruct", clipConstruct);
    v("clipDeconstruct", clipDeconstruct);
    StatsChanged();  // the stat blocks may have been written
}

}  // namespace game
