#pragma once
// Calls from combat into managers that live elsewhere: the event hub, the game control, the
// spawner and tower manager, the object pool, audio, battle resources and perks. Each is a
// hook that the owning manager connects when it starts; an unconnected hook falls back to the
// behaviour noted beside it, so combat runs on its own in tests and tools.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "units/stat_table.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class Unit;
class Effect;

// The four effect-on-hit lists of a unit.
enum class OnHitKind : uint8_t { Standard, AOE, Support, Mine };

struct CombatSeams {
    // ---- Kestrom hub ----
    std::function<void(const std::string& msg, engine::Vec3 pos)> textOverlay;  // unset: none
    int layerTower = 28;  // Kestrom::GetLayerTower()
    int layerCreep = 27;  // Kestrom::GetLayerCreep()

    // ---- GameControl ----
    std::function<bool()> hasGameStarted;  // unset: started
    std::function<bool()> isGamePaused;    // unset: running

    // ---- SpawnManager and TowerManager ----
    // Creeps of a target group within range of a unit (SpawnManager::GetUnitsWithinRange).
    std::function<std::vector<Unit*>(Unit& centre, float range, int targetGroup)>
        creepsWithinRange;                 // unset: none
    std::function<bool()> isBetweenWaves;  // unset: false
    // Registered towers within range of a unit (TowerManager::GetUnitsWithinRange).
    std::function<std::vector<Unit*>(Unit& centre, float range)> towersWithinRange;  // unset: none

    // ---- ObjectPoolManager ----
    // An active instance of a template; activeDuration > 0 returns it after that many seconds.
    std::function<engine::GameObject*(engine::GameObject& tmpl, engine::Vec3 pos, engine::Quat rot,
                                      float activeDuration)>
        spawn;                                             // unset: instantiate (and destroy later)
    std::function<void(engine::GameObject& obj)> unspawn;  // unset: destroy

    // ---- AudioManager ----
    std::function<void(const std::string& clip, engine::Vec3 pos)> playSound;  // unset: silent

    // ---- RscManager ----
    std::function<int()> rscCount;  // number of resource types; unset: lists keep their length

    // ---- PerkManager ----
    // Folded perk modifier (sum from `start`) and multiplier (product from `start`) of a stat.
    std::function<float(UnitStat stat, int prefabID, float start)> perkMod,
        perkMul;  // unset: start
    std::function<std::optional<std::vector<float>>(int prefabID)> perkModRscGain, perkMulRscGain;
    // GetUnitOverrideOnHitEff* and GetUnitAppendOnHitEff*.
    std::function<std::optional<std::vector<int>>(OnHitKind, int prefabID)> perkOverrideOnHit,
        perkAppendOnHit;
    // PerkManager::ModifyEffect on a clone: the whole fold, which starts from a fresh modifier
    // (duration 1) and a fresh multiplier. Unset: that fold with no perks (duration + 1).
    std::function<void(Effect& eff)> perkModifyEffect;

    // The hooks in use. They stand in for static manager calls, so there is one set.
    static CombatSeams& Get();
    // Disconnects every hook (between tests and when a battle scene unloads).
    static void Reset();
};

// ---- helpers used across combat ----
// Spawns a pooled instance (or a plain instance when no pool is connected).
engine::GameObject* PoolSpawn(engine::World& world, engine::GameObject& tmpl, engine::Vec3 pos,
                              engine::Quat rot, float activeDuration);
// Returns an instance to its pool (or destroys it when no pool is connected).
void PoolUnspawn(engine::World& world, engine::GameObject& obj);
void ShowText(const std::string& msg, engine::Vec3 pos);
void PlaySound(const std::string& clip, engine::Vec3 pos);
// Resource lists: one entry per resource type (MatchRscList), element-wise add and multiply.
void MatchRscList(std::vector<float>& list, float fillValue);
void AddRscList(std::vector<float>& list, const std::vector<float>& mod);
void MulRscList(std::vector<float>& list, const std::vector<float>& mul);

}  // namespace game
