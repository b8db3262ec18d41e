/*
 * Runs the waves of a battle, from the call that starts one to the end of the game when the last
 * is cleared. Spawn or the count-down in FixedUpdate leads to SpawnNextWave, which starts a
 * routine for the wave and, from it, one for each sub-wave with a template; these take creeps from
 * the object pool. Creeps report back through the combat seams, and CreepDestroyed uses those
 * reports to find a wave cleared and to open the way to the next. The static functions work on the
 * one live spawner. Routines, reports and range queries share waveList and activeUnitList, whose
 * elements can move, so code that waits holds indices and not references.
 */
#include "waves/spawn_manager.h"

#include <algorithm>
#include <optional>

#include "battle/battle_tally.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "paths/path.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "runtime/audio_manager.h"
#include "runtime/live_instance.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit_creep.h"

namespace game {

SpawnManager::SpawnManager() {
    SetTicks(engine::kTickFixedUpdate);
}

// The inert test matters because Init can also fill instance by a search of the world, which may
// find a duplicate that Awake has shut off.
SpawnManager* SpawnManager::Live() {
    SpawnManager* sm = instance.Get();
    return sm && !sm->inert_ ? sm : nullptr;
}

// ---- creation ----

void SpawnManager::Awake() {
    if (SpawnManager* other = LiveInstance(instance); other && other != this) {
        engine::log::Error("Error, there are multiple instance of SpawnManager in the scene");
        inert_ = true;
        return;
    }
    // Has to be set before ConnectSeams, which asks Live() for the grid.
    instance = this;
    activeUnitList.clear();
    if (seams_.Claim(*this)) ConnectSeams();
}

// The callbacks look up the live spawner when they are called and hold no pointer to this one.
// creepGrid is the exception: it points into this object, so OnDestroy has to take it back.
void SpawnManager::ConnectSeams() {
    GameControl::seams.initSpawner = [](engine::World& w) { Init(w); };
    CombatSeams& combat = CombatSeams::Get();
    // The index a creep holds was given at the last rebuild; any change of the list since
    // then has made the grid invalid, so a valid grid's index still names that creep.
    SpawnManager* live = Live();
    combat.creepGrid = live ? &live->rangeGrid_ : nullptr;
    combat.creepsWithinRange = [](Unit& centre, float range, int group, std::vector<Unit*>& out) {
        GetUnitsWithinRange(centre.GetPos(), range, group, out);
    };
    combat.isBetweenWaves = [] { return IsBetweenWaves(); };
    combat.subCreepSpawned = [](UnitCreep& c) { SubUnitSpawned(c); };
    combat.waveNotClean = [](int waveIdx) { ClearCleanWaveFlag(waveIdx); };
    combat.creepLeft = [](UnitCreep& c, bool reachDest) { CreepDestroyed(c, reachDest); };
    combat.isClearingField = [] { return IsClearingField(); };
    // The caller holds the step open by keeping the returned pointer; releasing the last copy runs
    // the CreepStepScope destructor, which may carry out a postponed clearing.
    combat.holdCreepStep = []() -> std::shared_ptr<void> {
        return std::make_shared<CreepStepScope>();
    };
}

// Mirrors ConnectSeams: a seam that is connected there has to be emptied here as well.
void SpawnManager::DisconnectSeams() {
    GameControl::seams.initSpawner = nullptr;
    CombatSeams& combat = CombatSeams::Get();
    combat.creepGrid = nullptr;
    combat.creepsWithinRange = nullptr;
    combat.isBetweenWaves = combat.isClearingField = nullptr;
    combat.subCreepSpawned = nullptr;
    combat.waveNotClean = nullptr;
    combat.creepLeft = nullptr;
    combat.holdCreepStep = nullptr;
}

void SpawnManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
    if (seams_.Release(*this)) DisconnectSeams();
    // Covers the case where Release answers false: the grid dies with this object, so a pointer to
    // it must not remain.
    if (CombatSeams::Get().creepGrid == &rangeGrid_) CombatSeams::Get().creepGrid = nullptr;
}

// Can run before Awake has registered a spawner, hence the search. The waves are renumbered by
// their place in the list, because reports from creeps find their wave by that number.
void SpawnManager::Init(engine::World& world) {
    if (!instance) instance = world.FindObjectOfType<SpawnManager>();
    SpawnManager* sm = Live();
    if (!sm) return;
    sm->pathList = Path::GetAllStartingPath();
    for (size_t i = 0; i < sm->waveList.size(); ++i) sm->waveList[i].waveIdx = int(i);
    sm->initialised_ = true;
}

void SpawnManager::Start() {
    if (inert_) return;
    if (!initialised_) Init(world());  // the game control came up before this spawner
    // Endless mode takes precedence over genWaveOnStart. The latter replaces each authored wave by
    // a generated one of the same number, so the length of waveList still sets how many waves
    // there are.
    if (endlessMode) {
        StartEndlessWaves();
    } else if (genWaveOnStart) {
        std::vector<Wave> generated;
        for (size_t i = 0; i < waveList.size(); ++i)
            generated.push_back(generator.Generate(world().random(), int(i)));
        waveList = std::move(generated);
    }
    if (autoStart) StartRoutine(AutoStartRoutine());
}

// Keeps two waves in stock: SpawnNextWave adds wave currentWaveIdx + 2 whenever it starts one, so
// starting wave 0 adds wave 2. The current wave is therefore not the last in the list, and
// OnFinalWave stays false during an endless battle.
void SpawnManager::StartEndlessWaves() {
    waveList.clear();
    waveList.push_back(generator.Generate(world().random(), 0));
    waveList.push_back(generator.Generate(world().random(), 1));
}

engine::Routine SpawnManager::AutoStartRoutine() {
    co_await engine::WaitSeconds(startTimer);
    // The battle may have been started by hand during the wait; Spawn would then bring the next
    // wave forward.
    if (!GameControl::HasGameStarted()) Spawn();
}

// ---- starting waves ----

void SpawnManager::Spawn() {
    SpawnManager* sm = Live();
    if (!sm || GameControl::IsGameOver()) return;
    if (!GameControl::HasGameStarted()) {
        // The reset has to come first: it puts currentWaveIdx at -1, so that SpawnNextWave starts
        // wave 0, and draws the stage factors before a creep needs them.
        sm->ResetForNewBattle();
        sm->ReadyToSpawn();
        sm->SpawnNextWave();
        return;
    }
    // During a battle the call brings the next wave forward.
    if (sm->CanCallNextWave()) sm->SpawnNextWave();
}

// readyToSpawn goes down when a wave starts and comes back through ReadyToSpawn. With a
// count-down, skippable alone then decides; without one, the field must be empty too.
bool SpawnManager::CanCallNextWave() const {
    if (!readyToSpawn) return false;
    if (spawnCDType != _SpawnCDType::None) return skippable;
    return ActiveCount() == 0;
}

void SpawnManager::ResetForNewBattle() {
    // Routines carry the number of the battle they were started in; one that resumes under another
    // number ends without touching the new battle's state.
    ++battle_;
    BattleTally::Reset();
    StopWaveRoutines();
    // Takes out the places of creeps that have already left, so that the warning below counts only
    // those still listed.
    CloseActiveGaps();
    if (!activeUnitList.empty()) {
        engine::log::Warningf("{} creeps of the last battle were still on the field",
                              activeUnitList.size());
        std::vector<engine::Ref<Unit>> leftover;
        // The loop walks a local list, which stays the same whatever the recalls do to
        // activeUnitList.
        leftover.swap(activeUnitList);
        for (auto& ref : leftover)
            if (UnitCreep* creep = ref ? ref->GetCreep() : nullptr) creep->Recall();
    }
    // Before the first battle currentWaveIdx is still below 0, and the waves made in Start are
    // used as they are.
    if (endlessMode && currentWaveIdx >= 0) StartEndlessWaves();
    for (Wave& w : waveList) w.ResetProgress();
    // Evaluated once per battle, so all its creeps are scaled by the same factors.
    stageFactors = stageScaling.Evaluate(world().random(), StageOfNextBattle());
    currentWaveIdx = -1;
    readyToSpawn = true;
    spawning = false;
    subSpawning = 0;
    timeToNextWave = timeToNextWaveFull = -1;
}

// Handles of routines that have already ended stay in routines_ until this call, so it also passes
// those to StopRoutine.
void SpawnManager::StopWaveRoutines() {
    for (engine::RoutineHandle h : routines_) StopRoutine(h);
    routines_.clear();
}

void SpawnManager::ReadyToSpawn() {
    readyToSpawn = true;
    Kestrom::OnEnableSpawn();
}

// The full duration is kept beside the remaining time for GetTimeToNextWaveRatio. The duration has
// to be above 0: FixedUpdate takes 0 or less as no count-down running.
void SpawnManager::StartSpawnCountDown(float duration) {
    timeToNextWaveFull = timeToNextWave = duration;
    Kestrom::OnSpawnCountDown();
}

void SpawnManager::SpawnNextWave() {
    if (inert_) return;
    if (!GameControl::HasGameStarted()) GameControl::StartGame();
    // One wave spawns at a time: spawning and subSpawning describe a single wave, and a second one
    // would overwrite them.
    if (spawning) return;
    if (!endlessMode && currentWaveIdx + 1 >= int(waveList.size())) {
        if (waveList.empty()) engine::log::Warning("SpawnManager has no wave to spawn");
        return;
    }
    readyToSpawn = false;
    // Ends a running count-down, so a wave called early is not followed by another when the old
    // time runs out.
    timeToNextWaveFull = timeToNextWave = -1;
    currentWaveIdx += 1;
    int listIdx = currentWaveIdx;
    if (endlessMode) {
        // The append may move the waves in memory, which is why the wave routine is given an
        // index.
        waveList.push_back(generator.Generate(world().random(), currentWaveIdx + 2));
        listIdx = GetListIndexFromWaveIndex(currentWaveIdx);
    }
    StartWaveRoutine(listIdx);
    Kestrom::OnNewWave(currentWaveIdx + 1);
    AudioManager::OnNewWave();
}

void SpawnManager::FixedUpdate() {
    if (inert_ || spawnCDType == _SpawnCDType::None) return;
    // A count-down belongs to a running battle: it neither runs before the first wave nor
    // after the end.
    if (!GameControl::HasGameStarted() || GameControl::IsGameOver()) return;
    if (timeToNextWave <= 0) return;
    timeToNextWave -= world().time().fixedDeltaTime;
    // SpawnNextWave may refuse, for instance after the last wave. The time is then 0 or less
    // already, so the next tick does not try again.
    if (timeToNextWave <= 0) SpawnNextWave();
}

// ---- wave routines ----

void SpawnManager::StartWaveRoutine(int listIdx) {
    routines_.push_back(StartRoutine(WaveRoutine(listIdx, battle_)));
}

// waveList can grow while this routine waits, so the wave is looked up again by listIdx after the
// wait. A wave without sub-waves passes the wait at once and is cleared at the end of the routine.
engine::Routine SpawnManager::WaveRoutine(int listIdx, uint64_t battle) {
    spawning = true;
    const int waveIdx = waveList[size_t(listIdx)].waveIdx;
    engine::log::Infof("Spawning wave-{}", waveIdx);
    const int subCount = int(waveList[size_t(listIdx)].subWaveList.size());
    // Set before the first sub-wave starts, since each sub-wave routine lowers it when it is done.
    subSpawning = subCount;
    for (int i = 0; i < subCount; ++i) {
        if (!waveList[size_t(listIdx)].subWaveList[size_t(i)].prefab) {
            // No routine is started for this sub-wave, so it is counted off here; otherwise the
            // wait below would not end.
            subSpawning -= 1;
            engine::log::Warning("Prefab for sub-wave is unassigned");
            continue;
        }
        routines_.push_back(StartRoutine(SubWaveRoutine(listIdx, i, battle)));
    }
    co_await engine::WaitUntil([this] { return subSpawning <= 0; });
    if (battle != battle_) co_return;

    Wave& w = waveList[size_t(listIdx)];
    w.spawned = true;
    // In this mode the time runs from the end of the spawning, whether or not the creeps are gone.
    // In the Cleared mode OnWaveCleared starts it.
    if (spawnCDType == _SpawnCDType::Spawned && !OnFinalWave()) {
        StartSpawnCountDown(w.timeToNextWave);
        if (skippable) ReadyToSpawn();
    }
    engine::log::Infof("Done spawning wave-{}", waveIdx);
    // Lowered before the check for a cleared wave: OnWaveCleared may announce that the next wave
    // can be called, and SpawnNextWave refuses while spawning is set.
    spawning = false;
    // Its last creeps may have left before this point (or it had none): nothing else would
    // find the wave cleared.
    if (waveList[size_t(listIdx)].CheckClear() && !waveList[size_t(listIdx)].cleared)
        OnWaveCleared(waveList[size_t(listIdx)], waveIdx);
}

engine::Routine SpawnManager::SubWaveRoutine(int listIdx, int subIdx, uint64_t battle) {
    // Looks the sub-wave up at each use, because SpawnNextWave may move the waves in memory during
    // one of the waits.
    auto sub = [&]() -> SubWave& { return waveList[size_t(listIdx)].subWaveList[size_t(subIdx)]; };
    if (sub().delay > 0) co_await engine::WaitSeconds(sub().delay);
    // Leaves subSpawning alone, as the counter belongs to the new battle by now.
    if (battle != battle_) co_return;

    // The random path is stored in the sub-wave, so all its creeps take the same one.
    if (!sub().path && !pathList.empty())
        sub().path = pathList[size_t(world().random().Range(0, int(pathList.size())))];
    // The stage brings more creeps, closer together: the sub-wave takes as long as authored.
    const int count = StageScaling::ScaledCount(sub().spawnCount, stageFactors.count);
    // With a count factor of 2, a spacing of 1 second becomes 0.5. A factor of 0 or less leaves
    // the spacing alone, which avoids a division by zero.
    const float spacing =
        stageFactors.count > 0 ? sub().spacing / stageFactors.count : sub().spacing;
    for (int i = 0; i < count; ++i) {
        Wave& w = waveList[size_t(listIdx)];
        if (w.cleared) co_return;
        UnitCreep* prefab = sub().prefab.Get();
        Path* path = sub().path.Get();
        if (!prefab || !path) {
            engine::log::Warningf("Sub-wave {} of wave-{} has no {} left; it stops spawning",
                                  subIdx, w.waveIdx, prefab ? "start path" : "creep template");
            // Leaves only the loop: the line after it still counts this sub-wave off, so the wave
            // can finish with the others.
            break;
        }
        // A creep that could not be made enters neither the list nor the wave's count, as it would
        // never report back and the wave would stay open.
        if (UnitCreep* creep = SpawnUnit(*prefab, w.waveIdx, *path, &sub())) {
            AddActiveUnit(*creep);
            w.activeUnitCount += 1;
        }
        // No wait after the last creep, so the sub-wave counts as done as soon as that creep is
        // out.
        if (i < count - 1) {
            co_await engine::WaitSeconds(spacing);
            if (battle != battle_) co_return;
        }
    }
    subSpawning -= 1;
}

// ---- spawning one creep ----

UnitCreep* SpawnManager::SpawnUnit(UnitCreep& prefab, int waveIdx, Path& path,
                                   const SubWave* subWave) {
    engine::GameObject* obj = ObjectPoolManager::Spawn(&prefab.gameObject(), path.GetSpawnPoint(),
                                                       engine::Quat::Identity(), -1);
    UnitCreep* creep = obj ? obj->GetComponent<UnitCreep>() : nullptr;
    if (!creep) {
        engine::log::Warningf("Creep template {} has no UnitCreep", prefab.gameObject().name());
        return nullptr;
    }
    // A pooled creep may have been in use before. The resets come ahead of ApplyOverrides, which
    // takes the creep's own rscGainOnDestroyed as its base and would otherwise build on an earlier
    // result.
    creep->ResetHP();
    creep->ResetSH();
    creep->ResetSpeed();
    creep->ResetRscGainOnDestroy();
    ApplyOverrides(*creep, subWave);
    creep->Init(waveIdx, &path, -1, -1, true, false, nullptr, nullptr);
    // Numbers are shared with SubUnitSpawned and start again from no earlier value here, so creeps
    // from both sources get different ones.
    totalCreepCount += 1;
    creep->instanceID = totalCreepCount;
    return creep;
}

// The sub-wave decides first and the stage scales the result: 100 base hit points with a factor of
// 1.5 become 150, and a stage factor of 2 makes that 300. Values of 0 or less in the sub-wave
// count as not set. The creep must have at least one entry in its stats list.
void SpawnManager::ApplyOverrides(UnitCreep& creep, const SubWave* s) const {
    const Stats& base = creep.statsList().front();
    float hp = -1, sh = -1, speed = -1;   // -1: the template's own
    std::optional<std::vector<int>> rsc;  // empty: the template's own
    if (s && s->IsOverrideMultiplier()) {
        if (s->HP > 0) hp = s->HP * base.hp;
        if (s->SH > 0) sh = s->SH * base.sh;
        if (s->speed > 0) speed = s->speed * base.speed;
        if (s->overrideRscGain) {
            const std::vector<int>& own = creep.rscGainOnDestroyed;
            // The lists may differ in length; only resources present in both get a gain.
            rsc.emplace(std::min(own.size(), s->rscGain.size()));
            for (size_t k = 0; k < rsc->size(); ++k) (*rsc)[k] = own[k] * s->rscGain[k];
        }
    } else if (s) {
        if (s->HP > 0) hp = s->HP;
        if (s->SH > 0) sh = s->SH;
        if (s->speed > 0) speed = s->speed;
        if (s->overrideRscGain) rsc = s->rscGain;
    }
    // The battle's stage scales whatever the sub-wave decided.
    if (stageFactors.hp != 1) {
        // Without a value from the sub-wave the template's own is scaled. Shields follow the same
        // factor, but a creep with none in either place stays at -1.
        hp = (hp > 0 ? hp : base.hp) * stageFactors.hp;
        if (sh > 0 || base.sh > 0) sh = (sh > 0 ? sh : base.sh) * stageFactors.hp;
    }
    if (stageFactors.rscGain != 1) {
        // Without an override the creep's own gains are copied, so that there is something to
        // scale.
        if (!rsc) rsc = creep.rscGainOnDestroyed;
        for (int& r : *rsc) r = engine::RoundHalfEven(double(r) * stageFactors.rscGain);
    }
    creep.SetHP(hp);
    creep.SetSH(sh);
    creep.SetSpeed(speed);
    // The pointer leads to a local list and is good only during this call.
    creep.SetRscGainOnDestroy(rsc ? &*rsc : nullptr);
}

// ---- reports from creeps ----

void SpawnManager::SubUnitSpawned(UnitCreep& creep) {
    SpawnManager* sm = Live();
    if (!sm) return;
    AddActiveUnit(creep);
    sm->totalCreepCount += 1;
    creep.instanceID = sm->totalCreepCount;
    Wave* w = sm->GetWave(creep.waveIdx);
    if (!w) return;
    w->activeUnitCount += 1;
    if (w->cleared) engine::log::Warning("Spawning subwave for cleared wave?");
}

// The flag also falls in CreepDestroyed when a creep reaches its destination. An index outside a
// fixed wave list is ignored.
void SpawnManager::ClearCleanWaveFlag(int waveIdx) {
    if (SpawnManager* sm = Live())
        if (Wave* w = sm->GetWave(waveIdx)) w->clean = false;
}

// The creep leaves the active list before its wave is checked, so whatever reacts to a cleared
// wave no longer counts it. The clean flag is settled before that point as well. Creeps removed by
// the clearing of the field stay out of the battle's tally.
void SpawnManager::CreepDestroyed(UnitCreep& creep, bool reachDest) {
    SpawnManager* sm = Live();
    if (!sm) return;
    Kestrom::OnCreepLeft(&creep, reachDest);
    if (!IsClearingField()) BattleTally::CreepLeft(reachDest);
    RemoveActiveUnit(creep);
    Wave* w = sm->GetWave(creep.waveIdx);
    if (!w) return;
    if (reachDest) w->clean = false;
    w->activeUnitCount -= 1;
    if (!w->CheckClear()) return;
    if (w->cleared) {
        // The end-of-battle clearing marks the first wave cleared before its creeps go.
        if (!sm->clearing_) engine::log::Warning("Error? Wave already cleared?");
        return;
    }
    sm->OnWaveCleared(*w, creep.waveIdx);
}

void SpawnManager::OnWaveCleared(Wave& w, int waveIdx) {
    // Copied first because w is not touched after Cleared(): the calls that follow may start a
    // wave, and in endless mode that can move the waves in memory.
    const float nextWaveTime = w.timeToNextWave;
    AudioManager::OnWaveCleared();
    w.Cleared();
    engine::log::Infof("Wave-{} cleared", waveIdx);
    if (!clearing_) Kestrom::OnWaveCleared(waveIdx + 1);  // not the sweep after a battle
    // Without a count-down the player may now call the next wave; in the Cleared mode the time
    // starts here. In the Spawned mode there is nothing to do, as WaveRoutine has started it.
    if (endlessMode || !OnFinalWave()) {
        if (spawnCDType == _SpawnCDType::None) {
            ReadyToSpawn();
        } else if (spawnCDType == _SpawnCDType::Cleared) {
            if (skippable) ReadyToSpawn();
            timeToNextWaveFull = timeToNextWave = nextWaveTime;
            Kestrom::OnSpawnCountDown();
        }
        return;
    }
    // Waves can overlap, so the last one may be cleared while an earlier one still has creeps. The
    // game ends with whichever is cleared last.
    bool all = std::all_of(waveList.begin(), waveList.end(),
                           [](const Wave& wave) { return wave.cleared; });
    if (all) GameControl::EndGame();
}

// ---- clearing the field ----

void SpawnManager::ClearAllCreep() {
    SpawnManager* sm = Live();
    if (!sm || sm->clearing_) return;
    if (sm->creepSteps_ > 0) {  // a creep is arriving or being destroyed: clear after it
        sm->clearPending_ = true;
        return;
    }
    sm->clearing_ = true;
    // Stopped before the sweep, so no routine adds creeps to the list while it is being emptied.
    // The two fields below are reset by hand because the stopped routines no longer do it.
    sm->StopWaveRoutines();
    sm->spawning = false;
    sm->subSpawning = 0;
    if (!sm->waveList.empty() && !sm->waveList.front().cleared) sm->waveList.front().Cleared();
    // Creeps destroyed here spawn nothing, so the list runs empty.
    sm->CloseActiveGaps();
    auto& list = sm->activeUnitList;
    while (!list.empty()) {
        if (!list.back() && sm->activeGaps_ > 0) {  // the place of a creep that reported back
            list.pop_back();
            --sm->activeGaps_;
            continue;
        }
        engine::Ref<Unit> last = list.back();
        UnitCreep* creep = last ? last->GetCreep() : nullptr;
        if (creep) creep->Destroyed(true, true);
        if (!list.empty() && list.back() == last) list.pop_back();  // it did not report back
    }
    sm->timeToNextWave = sm->timeToNextWaveFull = -1;
    sm->clearing_ = false;
}

// Remembers the spawner whose counter it raised, so the destructor lowers the same one even if
// another is live by then.
SpawnManager::CreepStepScope::CreepStepScope() {
    if (SpawnManager* sm = Live()) {
        spawner_ = sm;
        ++sm->creepSteps_;
    }
}

// Steps can nest, and only the end of the outermost one carries out the clearing. The reference is
// empty if the spawner was destroyed meanwhile. The pending flag is lowered first, so one request
// leads to one clearing.
SpawnManager::CreepStepScope::~CreepStepScope() {
    SpawnManager* sm = spawner_.Get();
    if (!sm || --sm->creepSteps_ > 0 || !sm->clearPending_) return;
    sm->clearPending_ = false;
    ClearAllCreep();
}

bool SpawnManager::IsClearingField() {
    SpawnManager* sm = Live();
    return sm && sm->clearing_;
}

// ---- queries ----

bool SpawnManager::IsEndlessMode() {
    SpawnManager* sm = Live();
    return sm && sm->endlessMode;
}

// In endless mode this is the number of waves generated so far, including those in stock, and
// grows with each wave started.
int SpawnManager::GetTotalWaveCount() {
    SpawnManager* sm = Live();
    return sm ? int(sm->waveList.size()) : 0;
}

int SpawnManager::GetCurrentWaveIndex() {
    SpawnManager* sm = Live();
    return sm ? sm->currentWaveIdx : 0;
}

float SpawnManager::GetTimeToNextWave() {
    SpawnManager* sm = Live();
    return sm ? sm->timeToNextWave : -1;
}

// 5 seconds left of 20 give 0.25. With no count-down both values are -1 and the ratio is 1.
float SpawnManager::GetTimeToNextWaveRatio() {
    SpawnManager* sm = Live();
    return sm ? sm->timeToNextWave / sm->timeToNextWaveFull : 0;
}

// Only the mode without a count-down has such pauses; in the other modes the answer is false.
bool SpawnManager::IsBetweenWaves() {
    SpawnManager* sm = Live();
    return sm && sm->spawnCDType == _SpawnCDType::None && !sm->spawning && sm->ActiveCount() == 0;
}

// An empty list counts as final too: before the first wave currentWaveIdx is -1, which equals the
// size 0 minus 1.
bool SpawnManager::OnFinalWave() {
    SpawnManager* sm = Live();
    return sm && sm->currentWaveIdx >= int(sm->waveList.size()) - 1;
}

int SpawnManager::GetListIndexFromWaveIndex(int waveIdx) const {
    if (!endlessMode) return waveIdx;
    for (size_t i = 0; i < waveList.size(); ++i)
        if (waveList[i].waveIdx == waveIdx) return int(i);
    return 0;
}

// The pointer holds only until waveList grows or is replaced, so it must not be kept across a wait
// or the start of a wave.
Wave* SpawnManager::GetWave(int waveIdx) {
    int i = GetListIndexFromWaveIndex(waveIdx);
    return i >= 0 && i < int(waveList.size()) ? &waveList[size_t(i)] : nullptr;
}

// ---- the creeps on the field ----

const std::vector<engine::Ref<Unit>>& SpawnManager::GetActiveUnitList() {
    static const std::vector<engine::Ref<Unit>> none;
    SpawnManager* sm = Live();
    if (!sm) return none;
    sm->CloseActiveGaps();
    return sm->activeUnitList;
}

void SpawnManager::AddActiveUnit(Unit& unit) {
    if (SpawnManager* sm = Live()) {
        // The place is noted in the creep so that RemoveActiveUnit can find it without a search.
        unit.activeListSlot = sm->activeUnitList.size();
        sm->activeUnitList.emplace_back(&unit);
        sm->rangeGrid_.Invalidate();
    }
}

// The range grid may stay: a cleared place is skipped by the queries.
void SpawnManager::RemoveActiveUnit(Unit& unit) {
    SpawnManager* sm = Live();
    if (!sm) return;
    auto& list = sm->activeUnitList;
    size_t slot = unit.activeListSlot;
    if (slot >= list.size() || list[slot].Get() != &unit) {
        // Not where it was filed (the list was handed over meanwhile): look for it.
        slot = list.size();
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].Get() == &unit) {
                slot = i;
                break;
            }
        // A creep that is not listed changes nothing, so a second report does not count a gap
        // twice.
        if (slot == list.size()) return;
    }
    list[slot].Reset();
    ++sm->activeGaps_;
}

// Keeps the order of the creeps and renews their activeListSlot: from A, gap, B, gap, C, A stays
// at 0, B moves to 1 and C to 2, and the list is cut to 3.
void SpawnManager::CloseActiveGaps() {
    if (activeGaps_ == 0) return;
    // The creeps before the first cleared place keep their places: only those after it move
    // (and are touched).
    size_t out = 0;
    while (out < activeUnitList.size() && activeUnitList[out]) ++out;
    for (size_t i = out; i < activeUnitList.size(); ++i) {
        Unit* u = activeUnitList[i].Get();
        if (!u) continue;
        u->activeListSlot = out;
        if (out != i) activeUnitList[out] = std::move(activeUnitList[i]);
        ++out;
    }
    activeUnitList.resize(out);
    activeGaps_ = 0;
    rangeGrid_.Invalidate();  // the grid's items are places in the list
}

// The source unit is not left out: if it is on the active list, it can be in the result.
std::vector<Unit*> SpawnManager::GetUnitsWithinRange(Unit& srcUnit, float range, int tgtGroup) {
    return GetUnitsWithinRange(srcUnit.GetPos(), range, tgtGroup);
}

std::vector<Unit*> SpawnManager::GetUnitsWithinRange(engine::Vec3 pos, float range, int tgtGroup) {
    std::vector<Unit*> out;
    GetUnitsWithinRange(pos, range, tgtGroup, out);
    return out;
}

// The grid only narrows the search: every candidate gets the exact test, in list order, so the
// answer is the same as a walk over the whole list.
void SpawnManager::GetUnitsWithinRange(engine::Vec3 pos, float range, int tgtGroup,
                                       std::vector<Unit*>& out) {
    // Emptied even without a live spawner, so a caller that reuses its list does not see old
    // results.
    out.clear();
    SpawnManager* sm = Live();
    if (!sm) return;
    sm->RefreshRangeGrid();
    sm->rangeGrid_.ForEachCandidate(pos, range, [&](int place) {
        Unit* u = sm->activeUnitList[size_t(place)].Get();
        if (!u) return;
        // The creep's radius counts towards the range: radius 0.5 and range 3 reach 3.5, and a
        // creep at exactly that distance is outside. A reach of 0 or less is refused first,
        // because squaring a negative one would make it positive.
        float reach = u->GetRadius() + range;
        if (reach <= 0 || (u->GetPos() - pos).SqrLength() >= reach * reach) return;
        // Any other target group accepts both flying and ground creeps.
        if (tgtGroup == TargetGround && u->IsFlying()) return;
        if (tgtGroup == TargetAir && !u->IsFlying()) return;
        out.push_back(u);
    });
}

void SpawnManager::RefreshRangeGrid() {
    const engine::Time& t = world().time();
    if (!rangeGrid_.Stale(t, activeUnitList.size())) return;
    // Must come before the positions are collected, because the grid's items are places in the
    // list.
    CloseActiveGaps();
    rangeGridPositions_.clear();
    float maxRadius = 0;
    for (size_t i = 0; i < activeUnitList.size(); ++i) {
        Unit* u = activeUnitList[i].Get();
        // An empty reference still adds a position, so item i of the grid remains place i of the
        // list.
        rangeGridPositions_.push_back(u ? u->GetPos() : engine::Vec3{});
        if (!u) continue;
        // The grid gets the largest radius because the exact test adds each creep's radius to the
        // range.
        maxRadius = std::max(maxRadius, u->GetRadius());
        if (UnitCreep* c = u->GetCreep()) c->rangeGridIndex = int(i);
    }
    rangeGrid_.Rebuild(t, rangeGridPositions_, maxRadius);
}

// ---- tools ----

void SpawnManager::GenerateWave() {
    engine::log::Info("GenerateWave_________________");
    for (size_t i = 0; i < waveList.size(); ++i)
        waveList[i] = generator.Generate(world().random(), int(i));
}

void SpawnManager::UpdateGeneratorUnitList(const std::vector<UnitCreep*>& creepTemplates) {
    generator.UpdateUnitList(creepTemplates);
}

// Sets both values, so the ratio starts again from 1. Unlike StartSpawnCountDown it does not tell
// Kestrom.
void SpawnManager::SetTimeToNextWave(float value) {
    timeToNextWaveFull = timeToNextWave = value;
}

// Only settings are visited; the progress of a battle, such as currentWaveIdx and the active list,
// is not.
void SpawnManager::Fields(engine::FieldVisitor& v) {
    v("endlessMode", endlessMode);
    v("spawnCDType", spawnCDType);
    v("skippable", skippable);
    v("genWaveOnStart", genWaveOnStart);
    v("autoStart", autoStart);
    v("startTimer", startTimer);
    v("waveList", waveList);
    v("generator", generator);
    v("overrideHP", overrideHP);
    v("overrideSH", overrideSH);
    v("overrideSpd", overrideSpd);
    v("stageScaling", stageScaling);
}

// The stage is the number of battles won, so a new profile, or none, gives stage 0.
int SpawnManager::StageOfNextBattle() {
    const DataCreatePlayer* profile = TowerLinks::Profile();
    return profile ? profile->battlesWon : 0;
}

StageFactors SpawnManager::GetStageFactors() {
    SpawnManager* sm = Live();
    return sm ? sm->stageFactors : StageFactors{};
}

// Once a battle runs, its factors are fixed and are returned as drawn. Before that Expected is
// asked, without the random generator, so a preview does not use up draws.
StageFactors SpawnManager::UpcomingStageFactors() {
    SpawnManager* sm = Live();
    if (!sm) return {};
    if (GameControl::HasGameStarted()) return sm->stageFactors;
    return sm->stageScaling.Expected(StageOfNextBattle());
}

}  // namespace game
