// The data fields of a tower, in declaration order after those of the unit.
#include "grid/build_platform.h"
#include "units/level_display.h"
#include "units/unit_tower.h"

namespace game {

// Each call hands the visitor a name and the member itself. The strings are the names used in
// data: renaming a member is free, but changing its string cuts it off from data stored under the
// old name. A new member stays unknown to visitors until it gets a line here.
void UnitTower::Fields(engine::FieldVisitor& v) {
    // The base call comes first so that the unit's fields precede the tower's; without it a
    // visitor would miss the fields that Unit lists, as this override replaces that method.
    Unit::Fields(v);
    v("towerType", towerType);
    v("isTurret", isTurret);
    v("isAOE", isAOE);
    v("isSupport", isSupport);
    v("isResource", isResource);
    v("isMine", isMine);
    v("isMainTower", isMainTower);
    v("targetGroup", targetGroup);
    v("isPreview", isPreview);
    v("prebuilt", prebuilt);
    v("disableSelling", disableSelling);
    v("lifeCostOnDestroyed", lifeCostOnDestroyed);
    v("hideInInspector", hideInInspector);
    v("constructDuration", constructDuration);
    v("constructRemained", constructRemained);
    v("constructState", constructState);
    v("limitInScene", limitInScene);
    v("buyWeight", buyWeight);
    v("typeID", typeID);
    v("destroyOnTrigger", destroyOnTrigger);
    v("effectBuilding", effectBuilding);
    v("effectBuilt", effectBuilt);
    v("effectSold", effectSold);
    v("effectDestroyed", effectDestroyed);
    v("soundBuilding", soundBuilding);
    v("soundBuilt", soundBuilt);
    v("soundUpgrading", soundUpgrading);
    v("soundUpgraded", soundUpgraded);
    v("soundSold", soundSold);
    v("soundDestroyed", soundDestroyed);
    v("radius", radius);
    v("pedestalTurret", pedestalTurret);
    v("cannonHolder", cannonHolder);
    v("minHeightTurret", minHeightTurret);
    v("minScalePedestal", minScalePedestal);
    v("fixHeightPerLevel", fixHeightPerLevel);
    v("collider", collider);
    v("uiStar", uiStar);
    v("isUpgrading", isUpgrading);
    v("supportTgtList", supportTgtList);
    v("supportSrcList", supportSrcList);
    v("buildPlatform", buildPlatform);
    v("nodeID", nodeID);
    v("unlockUpgradeViaPerk", unlockUpgradeViaPerk);
    v("upgradeTowerList", upgradeTowerList);
}

}  // namespace game
