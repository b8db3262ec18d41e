#pragma once
// UnitCreep: the enemy unit. On top of the unit core it walks its route along the paths (with
// a sideways lane offset, flying shortcuts, turning back when a platform route is cut and
// re-planning across platforms), costs life at the destination, pays its rewards when destroyed
// (with a life-gain roll and creeps spawned on destruction), and may attack towers while walking
// (turret), pulse area attacks on towers (area), buff nearby creeps (support) and spawn minions
// (spawner).
//
// Life of a pooled instance: Pooled -> Init -> Walking -> Arrived or Destroyed -> back to the
// pool. A creep arrives or is destroyed once; anything that reaches it afterwards (a late shot,
// damage over time, the end-of-battle clearing) does nothing.
//
// Per physics step (FixedUpdate): the unit step, then (when walking and not stunned) one move
// towards the current route point, the attack-stop timers and the creep functions.
// Per frame (Update), for turret creeps and creeps that turn smoothly: the unit frame step
// (aiming), then the creep turns to face where it walks. A creep that snaps to its direction
// faces it at the end of its physics step instead (the point changes only there).
#include <optional>
#include <string>
#include <vector>

#include "paths/path_walker.h"
#include "platform/math.h"
#include "platform/object.h"
#include "units/unit.h"

namespace game {

class Path;

class UnitCreep : public engine::ComponentOf<UnitCreep, Unit>, public PathWalker {
public:
    enum class _CreepType : int32_t { Default = 0, Turret = 1, AOE = 2, Support = 3, Spawner = 4 };
    enum class _PathOffsetMode : int32_t { None = 0, Simple = 1, AlignToPath = 2 };
    enum class _Phase : uint8_t { Pooled, Walking, Arrived, Destroyed };

    // Stats of creeps spawned by a creep, relative to it; a negative factor keeps the value.
    struct SubUnitOverride {
        float GetHP(const UnitCreep& u) const;
        float GetSH(const UnitCreep& u) const;
        float GetSpd(const UnitCreep& u) const;
        int GetExp(const UnitCreep& u) const;
        // u's rewards times mulRsc, or overrideList when mulRsc is negative.
        std::optional<std::vector<int>> GetRsc(const UnitCreep& u,
                                               const std::vector<int>* overrideList) const;
        void Fields(engine::FieldVisitor& v);

        float mulHP = 0.5f, mulSH = 0.5f, mulSpd = 0.5f, mulExp = 0.5f, mulRsc = 0.5f;
    };

    UnitCreep();

    // ---- starting on a route ----
    // Starts the creep on path p at section wpIndex, point subWpIndex (negative: 0). With
    // resetPos it is placed at the start of the path; prevP are the paths already walked and
    // sPath the point list to walk (null: the section's own).
    void Init(int waveIndex, Path* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
              const std::vector<engine::Ref<Path>>* prevP, const std::vector<engine::Vec3>* sPath);
    // One creep of `prefab` next to this one, continuing its route.
    UnitCreep* SpawnSubCreep(UnitCreep& prefab, float orHP, float orSH, float orSpd, int orRscExp,
                             const std::vector<int>* orRsc);
    // Returns the creep to its pool at once, with no rewards and no report (a field left over).
    void Recall();

    // ---- stat overrides (written into the current level; template values kept aside) ----
    void SetHP(float value);
    void SetSH(float value);
    void SetSpeed(float value);
    void ResetHP();
    void ResetSH();
    void ResetSpeed();
    void SetRscGainOnDestroy(const std::vector<int>* list);
    void ResetRscGainOnDestroy();

    // ---- route (creep_movement.cpp) ----
    void SetAlternatePath(std::vector<engine::Vec3> aPath) { altPath = std::move(aPath); }
    void ForceAltPath() override;
    void Reverse() override;
    void ClearReverse();
    void ResetPathOffset();
    engine::Vec3 GetPathOffset();
    bool EnableBypass() const;
    engine::Vec3 GetTargetPos() const { return targetPos; }
    engine::Vec3 GetLastTargetPos() const { return lastTargetPos; }
    // Heading from the last point reached to the current one, degrees in [0, 360).
    float GetMoveAngle() const;
    void ReachDestination();
    _Phase GetPhase() const { return phase_; }

    // ---- unit overrides ----
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool IsCreep() const override { return true; }
    UnitCreep* GetCreep() override { return this; }
    void CreepAttackCount() override;
    bool CreepIsOnAttackCD() const override { return stopToAttack && stopToAttackCD > 0; }
    float GetCreepSpeedMul() const override { return speedMultiplier; }
    void Destroyed(bool spawnEffDestroyed, bool destroyedByAttack) override;
    bool IsTurret() const override { return isTurret; }
    bool IsAOE() const override { return isAOE; }
    bool IsSupport() const override { return isSupport; }
    bool IsSpawner() const override { return isSpawner; }
    bool IsFlying() const override { return flying; }
    float GetPathDist() const override;
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToNextWP() const override { return float(subWpIdx); }
    float GetDistToTargetPos() const override;

    // ---- path walker ----
    int GetWalkerSection() const override { return wpIdx; }
    engine::Vec3 GetWalkerPos() const override { return GetPos(); }
    engine::Vec3 GetWalkerTargetPos() const override { return targetPos; }
    engine::Vec3 GetWalkerLastTargetPos() const override { return lastTargetPos; }

    // ---- support links ----
    void ClearBuffOnTarget(UnitCreep& target);
    void SupportClearAllTarget();

    // ---- engine hooks ----
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- read by every physics step: kept together on two cache lines, so that a step of
    // many creeps touches little memory ----
private:
    alignas(64) engine::World* stepWorld_ = nullptr;  // the creep's world, for the step's clock

public:
    engine::Ref<Path> path;     // empty once arrived
    engine::Vec3 targetPos;     // point walked to (route point + offset)
    float currentSpeed = 0;     // speed of the last move
    float speedMultiplier = 1;  // 0 while a turret creep stands to attack
    float stopToAttackCD = 0;   // seconds left
    float lastAttackTime = 0;

private:
    _Phase phase_ = _Phase::Pooled;
    bool routeCurrent_ = false;   // targetPos is the current route point + offset
    bool facingCurrent_ = false;  // a snapping creep faces targetPos already
    bool animSent_ = false;       // the animator has currentSpeed

public:
    bool isTurret = false, isAOE = false, isSupport = false, isSpawner = false;
    bool reverse = false;  // walking the route backwards
    bool flying = false;
    bool faceTravelingDir = true;
    bool snapToDir = true;    // face instantly instead of turning smoothly
    int rangeGridIndex = -1;  // its item in the spawner's range grid (set when the grid is built)

public:
    // ---- route ----
    std::vector<engine::Vec3> subPath;  // points of the current section
    engine::Vec3 pathOffsetV;           // added to every route point walked to
    int wpIdx = 0;                      // section of path
    int subWpIdx = 0;                   // point within subPath

public:
    // ---- template values ----
    _CreepType creepType = _CreepType::Default;
    _PathOffsetMode pathOffsetMode = _PathOffsetMode::AlignToPath;
    float rotateSpeed = 12;
    float pathOffset = 0;  // signed sideways distance of the lane (AlignToPath)
    bool stopToAttack = false;
    int attackLimitPerStop = 3;
    float stopToAttackCooldown = 3;         // seconds before the creep may stop again
    float lifeGainedOnDestroyedChance = 0;  // 0..1
    int lifeGainedOnDestroyed = 0;
    int expGainOnDestroyed = 0;
    std::vector<int> rscGainOnDestroyed;  // one per resource type
    int lifeLostOnDestination = 1;
    VisualObject effectSpawn, effectDestroyed, effectDestination;
    std::string soundSpawn, soundDestroyed, soundDestination;
    engine::Ref<UnitCreep> spawnerPrefab;  // minion template of a spawner creep
    int spawnerCount = 1;
    SubUnitOverride spawnerOverride;
    engine::Ref<UnitCreep> spawnOnDestroyed;
    int sodCount = 1;
    SubUnitOverride sodOverride;

    // ---- other state ----
    int waveIdx = 0;
    int attackLimitPerStopCounter = 0;
    float cachedHP = -1, cachedSH = -1, cachedSpd = -1;  // template values (-1: none saved)
    std::vector<int> cachedRscOnDestroy;
    std::vector<engine::Ref<UnitCreep>> supportTgtList;  // creeps this one buffs
    std::vector<engine::Ref<UnitCreep>> supportSrcList;  // support creeps buffing this one
    std::vector<engine::Vec3> altPath;                   // route for the next re-plan
    std::vector<engine::Ref<Path>> prevPathList;         // paths walked, most recent last
    engine::Vec3 lastTargetPos;                          // point most recently reached
    engine::Vec3 lastPathOffsetV;

private:
    // movement (creep_movement.cpp)
    void Move(float dt);
    void NextWaypoint();
    bool EnterNextSection();
    void LeavePathForNext(Path& p);
    void MoveReverseReachWaypoint();
    void PlaceAtStart(Path& p);
    void TurnToTarget(float dt);
    engine::Vec3 NextPointForward(engine::Vec3 a, engine::Vec3 b) const;
    engine::Vec3 NextPointBackward(engine::Vec3 a, engine::Vec3 b) const;
    // behaviour (creep_functions.cpp)
    void StepTurret();
    void CreepFunctions();
    void PulseAOE();
    void SupportStep();
    void SpawnerStep();
    void SpawnSubCreeps(UnitCreep& prefab, int count, const SubUnitOverride& over);
    // Every change of subPath, subWpIdx or pathOffsetV is followed by this.
    void RouteChanged() { routeCurrent_ = facingCurrent_ = false; }
    // The current level's stat block, which the overrides write into.
    Stats& LevelStats();
    // life cycle
    void LeavePath();
    void ReportPaid(const std::vector<int>& before);  // raises the hub's creep-paid event
    void ReleaseSupportLinks();
    void ApplyOffsetMode(Path& p);

    bool rscCached_ = false;  // cachedRscOnDestroy holds the template list
};

}  // namespace game

template <>
struct engine::EnumNames<game::UnitCreep::_CreepType> {
    static constexpr std::string_view names[] = {"Default", "Turret", "AOE", "Support", "Spawner"};
};
template <>
struct engine::EnumNames<game::UnitCreep::_PathOffsetMode> {
    static constexpr std::string_view names[] = {"None", "Simple", "AlignToPath"};
};
