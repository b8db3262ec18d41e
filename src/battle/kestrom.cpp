/*
 * Empties the hub's static events in one sweep and folds a transform's parent chain into a single
 * scale.
 */
#include "battle/kestrom.h"

namespace game {

// The events are static and outlive a World, so a new event needs its own line here or its old
// handlers stay subscribed.
void Kestrom::ClearAll() {
    onPopupMessageE.Clear();
    onTextOverlayE.Clear();
    onGameOverE.Clear();
    onBattleResetE.Clear();
    onRscChangedE.Clear();
    onLifeChangedE.Clear();
    onAbilityRscChangedE.Clear();
    onPerkRscChangedE.Clear();
    onEnableSpawnE.Clear();
    onNewWaveE.Clear();
    onWaveClearedE.Clear();
    onSpawnCountDownE.Clear();
    onNewUnitE.Clear();
    onTowerConstructingE.Clear();
    onNewTowerE.Clear();
    onNewBuildableE.Clear();
    onReplaceBuildableE.Clear();
    onNewAbilityE.Clear();
    onActivateAbilityE.Clear();
    onTowerBoughtE.Clear();
    onTowerPlacedE.Clear();
    onTowerMergedE.Clear();
    onCreepPaidE.Clear();
    onCreepLeftE.Clear();
    onAbilityKillE.Clear();
}

// Rotation plays no part: a local 2 under parents of 3 and 0.5 gives 3.
engine::Vec3 Kestrom::GetWorldScale(const engine::Transform& transform) {
    engine::Vec3 scale = transform.localScale();
    for (const engine::Transform* t = transform.parent(); t; t = t->parent()) {
        scale = engine::Vec3::Scale(scale, t->localScale());
    }
    return scale;
}

}  // namespace game
