#pragma once
// SpawnManager: the battle's wave spawner, one per battle scene, reached through the static
// `instance`. It starts the waves one after another (on a count-down or on request), spawns the
// creeps of each sub-wave at a start path with the sub-wave's timing and stat overrides, keeps
// the list of creeps on the field (which targeting, area effects and abilities query), tracks
// when each wave is cleared, grants the wave rewards and tells the game control when the last
// wave is cleared. In endless mode it asks the generator for waves as the battle goes on.
//
// States: idle (no wave started) -> spawning (a wave routine runs) -> waiting (count-down and/or
// ready for a call) -> ... -> finished (final wave started and every wave cleared). A battle
// started again in the same scene visit (Spawn while the game is not started) begins from
// fresh wave records with nothing running.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "runtime/hook_owner.h"
#include "units/unit_grid.h"
#include "waves/spawn_generator.h"
#include "waves/stage_scaling.h"
#include "waves/wave.h"

namespace game {

class Path;
class Unit;
class UnitCreep;

class SpawnManager : public engine::ComponentOf<SpawnManager> {
public:
    enum class _SpawnCDType : int32_t { Spawned = 0, Cleared = 1, None = 2 };
    // Which creeps a range query returns.
    enum _TargetGroup : int32_t { TargetAll = 0, TargetGround = 1, TargetAir = 2 };

    SpawnManager();

    static inline engine::Ref<SpawnManager> instance;  // the live spawner
    static inline HookOwner<SpawnManager> seams_;      // the spawner whose seams are connected

    // Connects the hooks through which the game control and combat reach the spawner (done
    // again by every spawner when it is created).
    static void ConnectSeams();
    static void DisconnectSeams();

    // ---- battle flow (static, act on instance) ----
    // Finds the spawner when none is set, takes the start paths and numbers the waves.
    static void Init(engine::World& world);
    // Starts a battle from the first wave, or, during a battle, calls the next wave early.
    static void Spawn();
    // Ends all spawning and destroys every creep on the field (after the end of a battle).
    static void ClearAllCreep();

    // ---- queries ----
    static bool IsEndlessMode();
    static int GetTotalWaveCount();
    static int GetCurrentWaveIndex();
    static float GetTimeToNextWave();
    static float GetTimeToNextWaveRatio();
    static bool IsBetweenWaves();
    static bool OnFinalWave();
    // The factors of the battle in progress (or the last one); all 1 without stage scaling.
    static StageFactors GetStageFactors();
    // The stage the next battle is fought at: the battles the player has won.
    static int StageOfNextBattle();
    // What the player is shown: during a battle its factors; before one, those the next battle
    // is expected to draw at its stage (without deviation), not the last battle's.
    static StageFactors UpcomingStageFactors();

    // ---- the creeps on the field ----
    static const std::vector<engine::Ref<Unit>>& GetActiveUnitList();
    static void AddActiveUnit(Unit& unit);
    static void RemoveActiveUnit(Unit& unit);
    // Creeps of the target group whose distance is strictly below their radius + range, in
    // the order of the list. The form with `out` empties it and fills it, allocating nothing
    // once it has grown: the one the combat step uses.
    static void GetUnitsWithinRange(engine::Vec3 pos, float range, int tgtGroup,
                                    std::vector<Unit*>& out);
    static std::vector<Unit*> GetUnitsWithinRange(Unit& srcUnit, float range, int tgtGroup);
    static std::vector<Unit*> GetUnitsWithinRange(engine::Vec3 pos, float range, int tgtGroup);
    // True while ClearAllCreep runs: creeps destroyed by it spawn nothing.
    static bool IsClearingField();
    // Held by a creep while it arrives or is destroyed: a clearing of the field asked for
    // meanwhile (the game ending inside that step) runs once the creep's own report is done.
    class CreepStepScope {
    public:
        CreepStepScope();
        ~CreepStepScope();
        CreepStepScope(const CreepStepScope&) = delete;
        CreepStepScope& operator=(const CreepStepScope&) = delete;

    private:
        engine::Ref<SpawnManager> spawner_;
    };

    // ---- reports from creeps ----
    static void SubUnitSpawned(UnitCreep& creep);
    static void ClearCleanWaveFlag(int waveIdx);
    static void CreepDestroyed(UnitCreep& creep, bool reachDest);

    // ---- instance operations ----
    void ReadyToSpawn();
    void StartSpawnCountDown(float duration);
    void SpawnNextWave();
    UnitCreep* SpawnUnit(UnitCreep& prefab, int waveIdx, Path& path, const SubWave* subWave);
    int GetListIndexFromWaveIndex(int waveIdx) const;
    // The wave record of a wave index, or nullptr.
    Wave* GetWave(int waveIdx);

    // ---- tools (not used in play) ----
    void GenerateWave();
    void UpdateGeneratorUnitList(const std::vector<UnitCreep*>& creepTemplates);
    void SetTimeToNextWave(float value);

    // ---- component ----
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    bool endlessMode = false;
    _SpawnCDType spawnCDType = _SpawnCDType::Spawned;
    bool skippable = true;        // the next wave may be called before the count-down ends
    bool genWaveOnStart = false;  // replace the scene's waves by generated ones at start
    bool autoStart = false;       // start the first wave by itself after startTimer
    float startTimer = 5;         // seconds
    std::vector<Wave> waveList;
    SpawnGenerator generator;
    GenAttribute overrideHP, overrideSH, overrideSpd;  // kept with the scene data; unused in play
    StageScaling stageScaling;  // harder battles as the player wins; off by default

    // ---- state ----
    std::vector<engine::Ref<Path>> pathList;  // start paths
    int currentWaveIdx = -1;                  // last wave started (-1: none)
    float timeToNextWaveFull = 0;             // length of the count-down (-1: none runs)
    float timeToNextWave = 0;                 // seconds left of it (-1: none runs)
    // Creeps on the field in the order they came. A creep that leaves clears its place (constant
    // time, at every kill or arrival); the places are closed up, keeping the order, before the
    // list is next read as a whole or filed in the range grid.
    std::vector<engine::Ref<Unit>> activeUnitList;
    int totalCreepCount = 0;    // creeps spawned; gives each its instanceID
    bool readyToSpawn = true;   // the next wave may be called now
    bool spawning = false;      // a wave is still spawning
    int subSpawning = 0;        // sub-wave routines of the wave still running
    StageFactors stageFactors;  // this battle's stage and its factors

private:
    static SpawnManager* Live();
    // The range grid over activeUnitList, rebuilt when the list changed or a new step or frame
    // began; in between, walking creeps re-file themselves (CombatSeams::creepGrid).
    void RefreshRangeGrid();
    size_t ActiveCount() const { return activeUnitList.size() - activeGaps_; }
    void CloseActiveGaps();
    bool CanCallNextWave() const;
    void ResetForNewBattle();
    void StartEndlessWaves();  // the first two generated waves
    void StopWaveRoutines();
    void OnWaveCleared(Wave& w, int waveIdx);
    void StartWaveRoutine(int listIdx);
    engine::Routine WaveRoutine(int listIdx, uint64_t battle);
    engine::Routine SubWaveRoutine(int listIdx, int subIdx, uint64_t battle);
    engine::Routine AutoStartRoutine();
    void ApplyOverrides(UnitCreep& creep, const SubWave* subWave) const;

    bool inert_ = false;                           // a second spawner in the scene
    bool initialised_ = false;                     // Init has taken the start paths
    bool clearing_ = false;                        // ClearAllCreep is running
    bool clearPending_ = false;                    // ClearAllCreep asked for during a creep step
    int creepSteps_ = 0;                           // creep arrivals/destructions in progress
    uint64_t battle_ = 0;                          // changes when a new battle starts
    std::vector<engine::RoutineHandle> routines_;  // wave and sub-wave routines

    size_t activeGaps_ = 0;  // cleared places in activeUnitList

    // range queries (RefreshRangeGrid)
    UnitGrid rangeGrid_;                            // files activeUnitList by place
    std::vector<engine::Vec3> rangeGridPositions_;  // scratch for the rebuild
};

}  // namespace game

template <>
struct engine::EnumNames<game::SpawnManager::_SpawnCDType> {
    static constexpr std::string_view names[] = {"Spawned", "Cleared", "None"};
};
