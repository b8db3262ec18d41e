#pragma once
// Kestrom: the battle's event hub. One multicast event per battle notification, the popup
// message and floating-text channels, the fixed physics layers and a world-scale helper.
// Battle logic raises; interface components subscribe while they are enabled.
//
// Subscribe through the event fields (Kestrom::onLifeChangedE.Subscribe(*this, handler));
// raise through the named operations (Kestrom::OnLifeChanged(life)).
#include <string>
#include <vector>

#include "battle/hub_event.h"
#include "platform/gameobject.h"
#include "platform/math.h"

namespace game {

class Unit;
class UnitCreep;
class UnitTower;
class Ability;

class Kestrom {
public:
    Kestrom() = delete;

    // ---- handler types ----
    using PopupMessageHandler = HubEvent<const std::string&>::Handler;
    using textOverlayHandler = HubEvent<const std::string&, engine::Vec3>::Handler;
    using GameOverHandler = HubEvent<bool>::Handler;
    using BattleResetHandler = HubEvent<>::Handler;
    using RscChangedHandler = HubEvent<const std::vector<int>&>::Handler;
    using LifeChangedHandler = HubEvent<int>::Handler;
    using AbilityRscChangedHandler = HubEvent<int>::Handler;
    using PerkRscChangedHandler = HubEvent<int>::Handler;
    using EnableSpawnHandler = HubEvent<>::Handler;
    using NewWaveHandler = HubEvent<int>::Handler;
    using SpawnCountDownHandler = HubEvent<>::Handler;
    using NewUnitHandler = HubEvent<Unit*>::Handler;
    using OnTowerConstructHandler = HubEvent<UnitTower*>::Handler;
    using NewTowerHandler = HubEvent<UnitTower*>::Handler;
    using NewBuildableHandler = HubEvent<UnitTower*>::Handler;
    using ReplaceBuildableHandler = HubEvent<int, UnitTower*>::Handler;
    using NewAbilityHandler = HubEvent<Ability*>::Handler;
    using ActivateAbilityHandler = HubEvent<Ability*>::Handler;

    // ---- events ----
    static inline HubEvent<const std::string&> onPopupMessageE;
    // text, world position, kind (what the text tells: "damage", "missed", "merge"...; the
    // floating-text overlay times and words each kind by its data; empty: a plain text)
    static inline HubEvent<const std::string&, engine::Vec3, const std::string&> onTextOverlayE;
    static inline HubEvent<bool> onGameOverE;  // playerWon
    // The battle went back to Init (result claimed, merge panel left): the next one starts anew.
    static inline HubEvent<> onBattleResetE;
    static inline HubEvent<const std::vector<int>&> onRscChangedE;  // the whole resource list
    static inline HubEvent<int> onLifeChangedE;
    static inline HubEvent<int> onAbilityRscChangedE;
    static inline HubEvent<int> onPerkRscChangedE;
    static inline HubEvent<> onEnableSpawnE;
    static inline HubEvent<int> onNewWaveE;      // 1-based wave number
    static inline HubEvent<int> onWaveClearedE;  // 1-based wave number
    static inline HubEvent<> onSpawnCountDownE;
    static inline HubEvent<Unit*> onNewUnitE;
    static inline HubEvent<UnitTower*> onTowerConstructingE;
    static inline HubEvent<UnitTower*> onNewTowerE;
    static inline HubEvent<UnitTower*> onNewBuildableE;  // a tower template
    static inline HubEvent<int, UnitTower*> onReplaceBuildableE;
    static inline HubEvent<Ability*> onNewAbilityE;
    static inline HubEvent<Ability*> onActivateAbilityE;
    // The player's merge-bench moves: a tower bought onto the bench (its template id), a tower
    // put on a pedestal from the hand, two equal towers merged (template id, the new level).
    static inline HubEvent<int> onTowerBoughtE;
    static inline HubEvent<UnitTower*> onTowerPlacedE;
    static inline HubEvent<int, int> onTowerMergedE;
    // A destroyed creep paid coins: where it fell (world), and how many it paid.
    static inline HubEvent<engine::Vec3, int> onCreepPaidE;
    // For run statistics: a creep left the field (arrived: it reached its goal rather than
    // being destroyed), and an ability destroyed a creep (the ability, the creep).
    static inline HubEvent<UnitCreep*, bool> onCreepLeftE;
    static inline HubEvent<Ability*, Unit*> onAbilityKillE;

    // ---- raising ----
    static void PopupMessage(const std::string& msg) { onPopupMessageE.Raise(msg); }
    static void TextOverlay(const std::string& msg, engine::Vec3 pos,
                            const std::string& kind = {}) {
        onTextOverlayE.Raise(msg, pos, kind);
    }
    static void OnGameOver(bool playerWon) { onGameOverE.Raise(playerWon); }
    static void OnBattleReset() { onBattleResetE.Raise(); }
    static void OnRscChanged(const std::vector<int>& rsclist) { onRscChangedE.Raise(rsclist); }
    static void OnLifeChanged(int life) { onLifeChangedE.Raise(life); }
    static void OnAbilityRscChanged(int rsc) { onAbilityRscChangedE.Raise(rsc); }
    static void OnPerkRscChanged(int rsc) { onPerkRscChangedE.Raise(rsc); }
    static void OnEnableSpawn() { onEnableSpawnE.Raise(); }
    static void OnNewWave(int wave) { onNewWaveE.Raise(wave); }
    static void OnWaveCleared(int wave) { onWaveClearedE.Raise(wave); }
    static void OnSpawnCountDown() { onSpawnCountDownE.Raise(); }
    static void OnNewUnit(Unit* unit) { onNewUnitE.Raise(unit); }
    static void OnTowerConstructing(UnitTower* tower) { onTowerConstructingE.Raise(tower); }
    static void OnNewTower(UnitTower* tower) { onNewTowerE.Raise(tower); }
    static void OnNewBuildable(UnitTower* tower) { onNewBuildableE.Raise(tower); }
    static void OnReplaceBuildable(int idx, UnitTower* tower) {
        onReplaceBuildableE.Raise(idx, tower);
    }
    static void OnNewAbility(Ability* ability) { onNewAbilityE.Raise(ability); }
    static void OnActivateAbility(Ability* ability) { onActivateAbilityE.Raise(ability); }
    static void OnTowerBought(int prefabID) { onTowerBoughtE.Raise(prefabID); }
    static void OnTowerPlaced(UnitTower* tower) { onTowerPlacedE.Raise(tower); }
    static void OnTowerMerged(int prefabID, int level) { onTowerMergedE.Raise(prefabID, level); }
    static void OnCreepPaid(engine::Vec3 pos, int coins) { onCreepPaidE.Raise(pos, coins); }
    static void OnCreepLeft(UnitCreep* creep, bool arrived) { onCreepLeftE.Raise(creep, arrived); }
    static void OnAbilityKill(Ability* ability, Unit* creep) {
        onAbilityKillE.Raise(ability, creep);
    }

    // Drops every subscription of every event (a new World in the same process).
    static void ClearAll();

    // ---- physics layers (the scene's layer setup must match) ----
    static constexpr int GetLayerTerrain() { return 31; }
    static constexpr int GetLayerPath() { return 30; }
    static constexpr int GetLayerPlatform() { return 29; }
    static constexpr int GetLayerTower() { return 28; }
    static constexpr int GetLayerCreep() { return 27; }
    static constexpr int GetLayerObstacle() { return 26; }
    static constexpr int GetLayerNoBuild() { return 25; }

    // The transform's local scale multiplied, component by component, by every ancestor's.
    static engine::Vec3 GetWorldScale(const engine::Transform& transform);
};

}  // namespace game
