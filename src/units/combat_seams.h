#pragma once
// Calls from combat into parts that are built elsewhere or not yet in the game: the spawner's
// and the tower manager's range queries, what creeps report to the spawner, the perk manager, and
// sounds named by clip path. Each is a hook that the owner connects when it starts; an unconnected
// hook falls back to the behaviour noted beside it, so combat runs on its own in tests and tools.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "units/stat_table.h"

namespace game {

class Unit;
class UnitCreep;
class Effect;
class UnitGrid;

// The four effect-on-hit lists of a unit.
enum class OnHitKind : uint8_t { Standard, AOE, Support, Mine };

struct CombatSeams {
    // ---- SpawnManager and TowerManager ----
    // Creeps of a target group within range of a unit (SpawnManager::GetUnitsWithinRange),
    // written into `out` (emptied first), which the caller owns and reuses. Unset: none.
    std::function<void(Unit& centre, float range, int targetGroup, std::vector<Unit*>& out)>
        creepsWithinRange;
    std::function<bool()> isBetweenWaves;  // SpawnManager::IsBetweenWaves; unset: false

    // ---- SpawnManager: what a creep reports to the spawner that owns it ----
    std::function<void(UnitCreep&)> subCreepSpawned;  // unset: nothing
    std::function<void(int waveIdx)> waveNotClean;    // ClearCleanWaveFlag; unset: nothing
    std::function<void(UnitCreep&, bool reachDest)> creepLeft;  // CreepDestroyed; unset: nothing
    std::function<bool()> isClearingField;                      // unset: false
    // The grid the spawner files the creeps on the field in (SpawnManager's range grid): a
    // creep that walked in its own step re-files itself there, at the item the grid gave it,
    // with a direct call. Unset: none.
    UnitGrid* creepGrid = nullptr;
    // Held by a creep while it arrives or is destroyed (SpawnManager::CreepStepScope): a
    // clearing of the field asked for meanwhile waits until it is released. Unset: nothing held.
    std::function<std::shared_ptr<void>()> holdCreepStep;
    // Registered towers within range of a unit (TowerManager::GetUnitsWithinRange), written
    // into `out` (emptied first), which the caller owns. Unset: none.
    std::function<void(Unit& centre, float range, std::vector<Unit*>& out)> towersWithinRange;

    // ---- AbilityManager ----
    // A unit's damage over time (its effects' hpRate) has just destroyed it; its effects are
    // still on it, so the one who applied the damaging effect can count the kill. Unset: nothing.
    std::function<void(Unit&)> destroyedByEffects;

    // ---- sounds ----
    // Plays a sound given by its clip path (units name their clips by path; the engine loads
    // no clips by path yet). Unset: silent.
    std::function<void(const std::string& clip, engine::Vec3 pos)> playSound;

    // ---- PerkManager ----
    // Folded perk modifier (sum from `start`) and multiplier (product from `start`) of a stat.
    std::function<float(UnitStat stat, int prefabID, float start)> perkMod,
        perkMul;  // unset: start
    // GetModUnitRscGain / GetMulUnitRscGain.
    std::function<std::optional<std::vector<float>>(int prefabID)> perkModRscGain, perkMulRscGain;
    // GetUnitOverrideOnHitEff* and GetUnitAppendOnHitEff*.
    std::function<std::optional<std::vector<int>>(OnHitKind, int prefabID)> perkOverrideOnHit,
        perkAppendOnHit;
    // PerkManager::ModifyEffect on a clone: the whole fold, which starts from a fresh modifier
    // (duration 1) and a fresh multiplier. Unset: that fold with no perks (duration + 1).
    std::function<void(Effect& eff)> perkModifyEffect;
    // Changes whenever what perkMod and perkMul answer may change (a perk bought, the perks
    // reset, the hooks connected or cut): units keep their perk folds until it does.
    static inline uint64_t perkVersion = 1;
    static void PerksChanged() { ++perkVersion; }

    // The hooks in use. They stand in for static manager calls, so there is one set.
    static CombatSeams& Get();
    // Disconnects every hook (between tests and when a battle scene unloads).
    static void Reset();
};

// The range hooks with their fallback: `out` is emptied, then filled when the hook is set.
void CreepsWithinRange(Unit& centre, float range, int targetGroup, std::vector<Unit*>& out);
void TowersWithinRange(Unit& centre, float range, std::vector<Unit*>& out);

// Plays a clip by path through the hook; an empty path plays nothing.
void PlaySound(const std::string& clip, engine::Vec3 pos);

}  // namespace game
