#pragma once
// UnitTower: the unit the player places. On top of the unit core it has its kinds (turret,
// area pulse, support, resource, mine, main tower), a construction timer shared by build,
// upgrade and sale, the per-step tower functions, the support buffs it keeps on its
// neighbours, its destruction, and the pedestal height animation of the tower layout.
//
// Life: created -> (one frame) Init -> constructing -> active -> upgrading -> active, or
// selling -> destroyed, or destroyed by an attack or a mine trigger. A preview (a sample or a
// dragged tower) never leaves the created state: no physics step, no building.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/tween/tween.h"
#include "units/unit.h"

namespace game {

class BuildPlatform;
class LevelDisplay;

class UnitTower : public engine::ComponentOf<UnitTower, Unit> {
public:
    enum class _TowerType { Turret = 0, AOE = 1, Support = 2, Resource = 3, Mine = 4, Block = 5 };
    enum class _TargetGroup { All = 0, Ground = 1, Air = 2 };
    enum class _ConstructState { Build = 0, Sell = 1, Upgrade = 2 };

    UnitTower() = default;

    // ---- unit overrides ----
    _UnitType GetUnitType() const override { return _UnitType::Tower; }
    bool IsTower() const override { return true; }
    UnitTower* GetTower() override { return this; }
    bool IsPreview() const override { return isPreview; }
    bool IsTurret() const override { return isTurret; }
    bool IsAOE() const override { return isAOE; }
    bool IsSupport() const override { return isSupport; }
    bool IsResource() const override { return isResource; }
    bool IsMine() const override { return isMine; }
    bool IsMainTower() const override { return isMainTower; }
    int GetTargetGroup() const override { return int(targetGroup); }
    bool InConstruction() const override { return constructRemained > 0; }
    void Destroyed(bool spawnEffDestroyed, bool destroyedByAttack) override;
    bool IsBlock() const { return !isTurret && !isAOE && !isSupport && !isResource && !isMine; }

    // ---- engine hooks ----
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- life cycle ----
    void Init();
    void Build(bool isUpgrade);
    void Sell();
    void Upgrade(int upgradeIdx);
    // True once Destroyed ran: the tower acts no more and waits for its removal.
    bool IsRemoved() const { return removed_; }

    // ---- queries for the interface ----
    float GetConstructionStatus() const;  // 0..1
    int GetDisplayLevel() const;
    std::vector<float> GetCost(int lvl = -1) const;
    std::vector<float> GetSellValue() const;
    int GetUpgradeType() const;  // 0 next level, 1 replacement, -1 none
    int GetUpgradeOptionCount() const;
    UnitTower* GetUpgradeTower(int idx) const;
    bool ReadyForUpgrade(int idx);
    std::vector<float> GetUpgradeCost(int upgradeIdx) const;
    float GetBuildDuration(int lvl) const;
    int GetTypeID() const { return typeID; }
    void SetTypeID(int ID) { typeID = ID; }
    // Number of levels (stat blocks) of this tower.
    int LevelCount() const { return int(statsList().size()); }

    // ---- placement (by the tower manager) ----
    void SetBuildPoint(BuildPlatform* platform, int ID);
    void UpdateHeightLevel(int heightLevel, float time);
    void SetColliderEnabled(bool enabled);

    // ---- support bookkeeping ----
    static void NewTower(UnitTower& tower);
    static void RemoveTower(UnitTower& tower);
    void SupportBuffTower(UnitTower& tower);
    void SupportUnbuffTower(UnitTower& tower, bool removeFromList);

    // ---- template data and state ----
    _TowerType towerType = _TowerType::Turret;
    bool isTurret = true, isAOE = false, isSupport = false, isResource = false, isMine = false,
         isMainTower = false;
    _TargetGroup targetGroup = _TargetGroup::All;
    bool isPreview = false;  // display-only copy
    bool prebuilt = false;   // template data only
    bool disableSelling = false;
    int lifeCostOnDestroyed = 0;   // life lost when an attack destroys it
    bool hideInInspector = false;  // left out of the buildable list
    float constructDuration = 1;   // seconds of the current construction
    float constructRemained = 1;   // seconds left of it
    _ConstructState constructState = _ConstructState::Build;
    int limitInScene = 0;          // most towers of this type at once; <= 0 no limit
    float buyWeight = 1;           // how often a drawn bench purchase is this tower (relative)
    int typeID = -1;               // type for counting; the prefabID when negative
    bool destroyOnTrigger = true;  // a mine goes after triggering
    VisualObject effectBuilding, effectBuilt, effectSold, effectDestroyed;
    std::string soundBuilding, soundBuilt, soundUpgrading, soundUpgraded, soundSold,
        soundDestroyed;                              // clip paths
    float radius = 0.5f;                             // footprint for free placement
    engine::Ref<engine::GameObject> pedestalTurret;  // stretched with the height level
    engine::Ref<engine::GameObject> cannonHolder;    // lifted with the height level
    float minHeightTurret = 0.65f;                   // cannon holder height at height level 0
    float minScalePedestal = 0.15f;                  // pedestal vertical scale at height level 0
    float fixHeightPerLevel = 1;                     // added per height level
    engine::Ref<engine::Collider> collider;          // cached at creation
    engine::Ref<LevelDisplay> uiStar;                // the level as stars
    engine::Sequence s;                              // the running height animation
    bool isUpgrading = false;
    std::vector<engine::Ref<UnitTower>> supportTgtList;  // towers this one buffs
    std::vector<engine::Ref<UnitTower>> supportSrcList;  // support towers buffing this one
    engine::Ref<BuildPlatform> buildPlatform;
    int nodeID = 0;
    bool unlockUpgradeViaPerk = false;
    std::vector<engine::Ref<UnitTower>> upgradeTowerList;  // replacement templates
    double lastReadyForUpgradeCall = -1;                   // game time of the cached list
    std::vector<int> readyForUpgradeList;

protected:
    void InitTower() override { Init(); }

private:
    void ConstructionStep(float dt);
    void CompleteConstruction();
    void CompleteUpgrade();
    void TowerFunctions();
    void PulseAOE();
    void TriggerMine();
    void FireMiscEffect(const VisualObject& vObj);
    engine::Routine FireMiscEffectRoutine(VisualObject vObj);
    void CreepsInRange(float range, std::vector<Unit*>& out);
    void ShowLevel();
    std::vector<float> ApplyCostPerks(std::vector<float> cost) const;

    bool constructing_ = true;  // a construction is running and has not completed
    bool removed_ = false;      // Destroyed ran
};

}  // namespace game

template <>
struct engine::EnumNames<game::UnitTower::_TowerType> {
    static constexpr std::string_view names[] = {"Turret",   "AOE",  "Support",
                                                 "Resource", "Mine", "Block"};
};
template <>
struct engine::EnumNames<game::UnitTower::_TargetGroup> {
    static constexpr std::string_view names[] = {"All", "Ground", "Air"};
};
template <>
struct engine::EnumNames<game::UnitTower::_ConstructState> {
    static constexpr std::string_view names[] = {"Build", "Sell", "Upgrade"};
};
