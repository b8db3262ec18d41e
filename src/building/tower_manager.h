#pragma once
// TowerManager: owns the towers in play. It keeps the buildable templates (from "DB/TowerDB")
// with one hidden preview copy each, registers and unregisters every tower (ids, counts per
// type, support links, the saved battlefield layout), answers where a tower may go, lays out
// the nineteen pedestals on the nodes of its platform in height rings, and runs the
// drag-and-drop by which towers move between the bench, the pedestals and merges.
//
// A drag is idle (no dndTower), dragging (dndTower follows the pointer as a preview), or
// cooling down for 0.15 s (unscaled) after it starts or drops. Every drag ends with the tower
// on a pedestal, merged into a pedestal's tower, taken by a bench slot, or sent back.
//
// Per frame (Update): the drag step, then: no tower registered while a battle runs loses it;
// a tap on layer 9 picks the main tower's target.
#include <functional>
#include <vector>

#include "building/select_info.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "profile/data_create_player.h"
#include "runtime/hook_owner.h"
#include "units/combat_records.h"
#include "units/unit_grid.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class BuildPlatform;
class IconTarget;
class PedestalTurret;
class Unit;
class UnitTower;
class BenchSlot;

class TowerManager : public engine::ComponentOf<TowerManager> {
public:
    enum class TypeTowerDragFrom { UI = 0, GamePLay = 1 };
    // Where a drop put the dragged tower.
    enum class DropResult { Pedestal, Bench, SentBack };
    // Whether a dragged tower merges into a tower: no (not equal, no upgrade), yes, or not now
    // (the tower is still under construction).
    enum class MergeCheck { None, Merge, Busy };

    static constexpr int kPedestalCount = 19;
    static constexpr float kDnDCooldown = 0.15f;  // seconds, unscaled
    static constexpr int kTargetLayer = 9;        // units the player may pick as target

    TowerManager() { SetTicks(engine::kTickUpdate); }

    static inline engine::Ref<TowerManager> instance;
    static inline int dndInstanceID = 0;    // counts drags
    static inline SelectInfo sInfo;         // the last query result
    static inline double dndCooldown = -1;  // unscaled time of the last drag start or drop
    static inline int lastSelectID = -1;

    // ---- static access ----
    static TowerManager* GetInstance() { return instance.Get(); }
    static float GetGridSize();
    static std::vector<UnitTower*> GetBuildableList();
    // The registered towers still alive, in registration order. The list is kept between
    // calls and changes only when a tower is registered, unregistered or gone: take a copy
    // before a loop that may build, sell or merge towers.
    static const std::vector<UnitTower*>& GetActiveTowerList();
    static std::vector<Unit*> GetActiveUnitList();
    static std::vector<UnitTower*> GetSupportTowerList();
    static bool UseFreeFormMode();
    static bool RaycastForTerrain();
    // Connects the hooks by which combat, building and battle control reach the manager; the
    // manager that holds them takes them down when it goes.
    static void ConnectLinks();
    static void DisconnectLinks();

    // ---- set-up ----
    static void Init(engine::World& world);
    void InitPlatform();
    static void FormatPlatform(BuildPlatform& platform);
    static BuildPlatform* AddPlatform(engine::GameObject& tmpl, engine::Vec3 pos, engine::Quat rot);
    static void AddBuildable(int prefabID, int replacePID);

    // ---- towers ----
    static bool CheckTowerCounterLimit(int typeID, int limit);
    // Builds a tower from a template on a node; level < 0 keeps the template's level.
    static UnitTower* BuildTower(UnitTower* tmpl, BuildPlatform* platform, int nodeID,
                                 bool useRsc = true, bool isUpgrade = false, int typeID = -1,
                                 int level = -1);
    static void PreBuildTower(UnitTower& tower);
    static void AddTower(UnitTower& tower, BuildPlatform* platform, int nodeID,
                         bool updatePath = true);
    static void RemoveTower(UnitTower& tower);
    static BuildPlatform* CreatePlatformForTower(UnitTower& tower, float size);
    // A tower finished an upgrade: a tower on a pedestal is recorded again with its level.
    static void OnTowerUpgraded(UnitTower& tower);

    // ---- queries ----
    static SelectInfo GetSelectInfo(engine::Vec3 pointer, int ID, float towerSize);
    // Registered towers whose distance is strictly below their radius + range, in
    // registration order. The form with `out` empties and fills it, allocating nothing once
    // it has grown: the one the combat step uses.
    static void GetUnitsWithinRange(engine::Vec3 pos, float range, std::vector<Unit*>& out);
    static std::vector<Unit*> GetUnitsWithinRange(Unit& srcUnit, float range);
    static std::vector<Unit*> GetUnitsWithinRange(engine::Vec3 pos, float range);
    UnitTower* GetTower(const UnitTower& tower) const;  // the buildable of the same prefabID
    UnitTower* GetBuildable(int prefabID) const;
    // The template of a tower the player owns: the buildable one, or else the tower table's
    // (a kind a perk unlocks is not buildable yet while the saved towers are rebuilt).
    UnitTower* GetOwnedKind(int prefabID) const;
    PedestalTurret* GetPedestal(int index) const;
    const std::vector<engine::Ref<PedestalTurret>>& Pedestals() const { return _pedestalTurrets; }
    UnitTower* MainTower() const { return mainTower.Get(); }

    // ---- samples ----
    static void ShowSampleTower(int prefabID, const SelectInfo& info);
    static void HideSampleTower();

    // ---- drag and drop ----
    static UnitTower* CreateDragNDropTower(UnitTower* tmpl, bool self, int levelStar);
    static void SetDragNDropOffset(engine::Vec3 v);
    static bool InDragNDropPhase();
    static UnitTower* GetDragNDropTower();
    static bool DnDHasValidPos();
    static void ExitDragNDropPhase();
    DropResult CheckDropTower();
    static MergeCheck CheckMerge(const UnitTower& dragged, const UnitTower* target);
    // True when releasing the dragged tower over this pedestal would place or merge it there.
    bool DropWorks(const PedestalTurret& pedestal) const;
    // The dragged tower was taken from a pedestal: putting it down elsewhere is a move.
    bool DragIsMove() const;
    // What putting the dragged tower down on a free pedestal costs (nothing for a move).
    std::vector<float> DropCost() const;

    // ---- layouts ----
    void ResetTowers(bool isOnStart);
    void GrowthTower();
    void PreviewTower();

    // ---- component ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values and state ----
    float gridSize = 1;  // cell size of every platform
    bool autoAdjustTextureToGrid = true;
    std::vector<int> unavailablePrefabIDList;             // left out of the buildable list
    std::vector<engine::Ref<UnitTower>> buildableList;    // templates the player may build
    std::vector<engine::Ref<UnitTower>> sampleList;       // hidden preview copies, same order
    std::vector<engine::Ref<UnitTower>> activeTowerList;  // registered towers
    std::vector<engine::Ref<UnitTower>> supportTowerList;
    int towerCounter = 0;                         // next tower instanceID
    std::vector<int> towerCounterTypeID;          // type ids counted
    std::vector<int> towerCounterList;            // towers of each counted type
    engine::Ref<BuildPlatform> buildPlatform;     // carries the pedestals
    engine::Ref<BenchSlot> towerTrigger;          // bench slot under the pointer
    engine::Ref<PedestalTurret> pedestalPref;     // pedestal template
    engine::Ref<PedestalTurret> currentPedestal;  // pedestal under the pointer
    engine::Ref<IconTarget> iconTargetPref, iconTarget;
    engine::Ref<UnitTower> mainTower;  // fires at the player's chosen target
    std::vector<engine::Ref<PedestalTurret>> _pedestalTurrets;  // index = node index
    TypeTowerDragFrom typeTowerDragFrom = TypeTowerDragFrom::UI;
    engine::Ref<BenchSlot> turretFromUI;             // bench slot a drag started from
    engine::Ref<PedestalTurret> turretFromPedestal;  // pedestal a drag started from
    engine::Vec3 lastDnDCursorPos;
    bool hasLastDnDCursorPos = false;  // lastDnDCursorPos holds a position of this drag
    engine::Vec3 dndOffset;
    engine::Ref<UnitTower> dndTower;  // the tower being dragged
    bool freeFormMode = false;
    bool raycastForTerrain = true;
    // A merge on a pedestal pays the upgrade's price when the coins cover it (and goes ahead
    // either way); off, the second tower is the whole price of a merge.
    bool mergePaysUpgradeCost = true;
    // Putting a new tower or a bench tower on a pedestal pays the price of its level; off, the
    // bench's towers are paid for where they are bought and go onto the field free.
    bool fieldingPaysCost = true;
    // Shown where two towers merge on a pedestal, with the new level over it; none by default.
    VisualObject mergeEffect;
    // The tower in the hand shows its range ring where it would stand, so the player sees what
    // a spot covers before letting go; off, only a selected tower shows its range.
    bool rangeWhileDragging = false;
    int activeSampleTowerIdx = -1;

private:
    static TowerManager* Live() { return instance.Get(); }
    void BuildBuildableList();
    UnitTower* MakeSample(UnitTower& tmpl);
    void CreatePedestals();
    void RestoreEntry(int entryIndex);
    void ChooseMainTower();
    void CountType(int typeID, int delta);
    // liveTowers_ as activeTowerList is now (no allocation when nothing changed).
    const std::vector<UnitTower*>& LiveTowers();
    // The tower grid over liveTowers_, filed again once per step or frame or on a change.
    void RefreshTowerGrid();
    // drag step (tower_manager_dnd.cpp)
    void DragStep();
    void OnDragReleased();
    bool DropFreeForm();
    bool TryMergeOnPedestal();
    bool PlaceOnPedestal(PedestalTurret& pedestal);
    // Where a dropped tower stands: a platform and its node.
    struct DropSpot {
        BuildPlatform* platform;
        int node;
    };
    // Pays `cost` and stands the dragged tower where `stand` puts it; short of coins, says so
    // and sends the tower back instead. True when the tower stands.
    bool StandDragged(const std::vector<float>& cost,
                      const std::function<DropSpot(UnitTower&)>& stand);
    void SendBack();
    void DiscardDragged();
    void EndDrag();
    // Every shown pedestal shows what a drop of the tower in the hand would do there.
    void ShowDropTargets();
    // The dragged tower's range ring, once it stands on the field (rangeWhileDragging).
    void ShowDragRange();
    // The dragged tower was let go over a pedestal that refuses it: says why.
    void TellPedestalRefusal(const PedestalTurret& pedestal) const;
    // always step
    void BattleStep();
    void PickMainTowerTarget();

    static inline HookOwner<TowerManager> links_;  // the manager whose links are connected
    bool inert_ = false;                           // a second manager in the scene
    bool dragRangeShown_ = false;                  // this drag's tower already shows its range ring
    std::vector<UnitTowerIndexData> skippedEntries_;  // saved entries already reported unusable
    std::vector<UnitTower*> liveTowers_;              // the live entries of activeTowerList
    UnitGrid towerGrid_;                              // files liveTowers_ by place
    std::vector<engine::Vec3> towerGridPositions_;    // scratch for the rebuild
};

}  // namespace game
