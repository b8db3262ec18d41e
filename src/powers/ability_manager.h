#pragma once
// AbilityManager: the battle's player powers, one per battle scene, reached through static
// operations on the live `instance`. It owns the battle's abilities (clones from the ability
// database), the ability energy with its cap and regeneration, the aiming state with its ring
// indicator, and activation with the effect routine that hits the units in range.
//
// Aiming: idle (pendingTgtAbilityIdx -1) -> aiming (SelectAbility) -> idle on ClearSelect,
// on activation, or on another SelectAbility.
// Per physics step: energy regenerates while below the cap; cooldowns run down.
// Per frame while aiming: the indicator follows the pointer (or the unit under it).
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "powers/ability.h"

namespace engine {
class AudioClip;
class GameObject;
class World;
}  // namespace engine

namespace game {

class Unit;

class AbilityManager : public engine::ComponentOf<AbilityManager> {
public:
    static constexpr float kSelectGuardSeconds = 0.2f;  // a release this soon after aiming began

    AbilityManager();

    static inline engine::Ref<AbilityManager> instance;
    static inline int pendingTgtAbilityIdx = -1;  // the ability being aimed, -1 when none
    static inline float tgtSelectCooldown = 0;    // game time at which aiming last began

    // ---- the list ----
    static bool IsEnabled();
    static std::vector<Ability*> GetAbilityList();
    static Ability* GetAbility(int idx);  // nullptr outside the list
    static bool UseRscManagerForCost();

    // ---- energy ----
    static int GetRsc();
    static int GetRscCap();
    // Energy over cap; with no cap at all, 1 when any energy is held, else 0.
    static float GetRscRatio();
    static bool HasSufficientRsc(float value);
    static void SpendRsc(float value);  // never below 0
    static void GainRsc(int value);     // may pass the cap
    // Cap += value (never below 0); a rise raises the energy too; energy then at most the cap.
    static void ModifyRscCap(int value);
    // Cap becomes round(cap x mul); the change goes to the energy as well (never below 0).
    static void MultiplyRscCap(float mul);
    static void ModifyRscRegen(float value);
    static void ModifyRscRegenMultiplier(float value);

    // ---- aiming and firing ----
    static bool RequireTargetSelection(int idx);
    static Ability::_Status IsReady(int idx);
    static void SelectAbility(int idx);
    static void ClearSelect();
    static bool InTargetSelectionMode() { return pendingTgtAbilityIdx >= 0; }
    // The targeting result for ability idx (-1: the one being aimed) at a screen point.
    static TargetingInfo OnCursorDown(engine::Vec2 pointer, int idx = -1);
    // Fires ability idx (-1: the one being aimed, unless aiming began under 0.2 s ago) at pos.
    // Readiness is checked again: what is not ready shows its message and does not fire.
    // Returns true when it fired.
    static bool ActivateAbility(int idx, engine::Vec3 pos);
    // Adds a clone of database ability prefabID, or puts it in the slot of the first ability
    // with replacePrefabID (when >= 0 and found).
    static void AddAbility(int prefabID, int replacePrefabID = -1);

    // ---- used by abilities ----
    // Starts the effect routine of an ability at pos.
    void StartEffect(Ability& ability, engine::Vec3 pos);
    // Hits every unit an ability reaches at pos now; returns how many were hit.
    int ApplyEffect(const Ability& ability, engine::Vec3 pos);
    // The units the ability reaches at pos, creeps first.
    // The units the ability's effect reaches from pos, into `units` (emptied first).
    void CollectTargets(const Ability& ability, engine::Vec3 pos, std::vector<Unit*>& units) const;
    // Starts every ability afresh for a battle: fills the energy when startWithFullRsc.
    void BeginBattle();

    // ---- component ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    bool useRscManagerForCost = false;  // abilities cost battle resources, not energy
    bool startWithFullRsc = true;       // energy = cap when the battle starts
    // Each battle of one scene visit starts afresh (energy, uses, cooldowns); otherwise only
    // the scene's first does.
    bool restartEachBattle = false;
    int rsc = 0;  // ability energy
    int rscCap = 100;
    float rscRegenRate = 2;  // energy per second
    float rscRegenMultiplier = 1;
    float rscRegenCache = 0;  // regenerated energy not yet whole
    std::vector<int> unavailablePrefabIDList;
    engine::Ref<engine::GameObject> tgtSelectIndicator;  // the shared aiming ring (template)

    // ---- state ----
    // index = instanceID; a copy of the manager builds its own when it wakes
    std::vector<std::shared_ptr<Ability>> abilityList;
    engine::Ref<engine::GameObject> activeTgtSelectIndicator;  // the ring shown while aiming

private:
    static AbilityManager* Live();
    static void RaiseRscChanged();
    // A creep that damage over time destroyed counts for the ability whose effect hurt it most.
    static void CreditEffectKill(Unit& unit);
    void BuildList();
    void Regenerate(float dt);
    void FollowPointer();
    engine::Routine BattleStartRoutine();
    engine::Routine EffectRoutine(Ability ability, engine::Vec3 pos);
    std::shared_ptr<engine::AudioClip> ClipFor(const Ability& ability);

    engine::Ref<engine::GameObject> sharedIndicator_;  // this manager's copy of the shared ring
    std::map<int, std::shared_ptr<engine::AudioClip>> clips_;  // by prefabID
    bool inert_ = false;                                       // a second manager in the scene
};

}  // namespace game
