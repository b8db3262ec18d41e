// The tower manager's drag-and-drop, build-point query and per-frame battle checks.
#include <functional>
#include <limits>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/bench_slot.h"
#include "building/drop_feedback.h"
#include "building/icon_target.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "grid/build_platform.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "runtime/object_pool.h"
#include "runtime/r.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

namespace {

// A quarter turn back about x. It stands to the right of the platform's rotation in the products
// below, so it acts in the platform's own frame and a tower leans with a tilted platform.
const engine::Quat kUpright = engine::Quat::Euler(engine::Vec3(-90, 0, 0));

// Unscaled time keeps running when the game is slowed or paused, so the drag cooldown still runs
// out then.
double Now(engine::World& world) {
    return world.time().unscaledTime;
}

// The link is told whether a tower drag is on, which is the opposite of whether the camera may
// scroll, hence the negation.
void CameraDragScroll(bool enabled) {
    if (TowerLinks::towerDragChanged) TowerLinks::towerDragChanged(!enabled);
}

void ClearSelection() {
    if (TowerLinks::clearUnit) TowerLinks::clearUnit();
}

}  // namespace

// ---- build-point query ----

SelectInfo TowerManager::GetSelectInfo(engine::Vec3 pointer, int ID, float towerSize) {
    // Turns a screen point into a build spot. It returns the result without storing it: DragStep
    // writes it to sInfo, and that stored value is what the reuse test further down compares with.
    // Only lastSelectID is changed here.
    TowerManager* m = Live();
    engine::Camera* camera = m ? m->world().mainCamera() : nullptr;
    if (!camera) return SelectInfo::Invalid("No platform has been found");
    engine::Physics& physics = m->world().physics();
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vec2(pointer.x, pointer.y));
    const engine::LayerMask terrain = engine::LayerBit(Kestrom::GetLayerTerrain());
    const engine::LayerMask platformMask = engine::LayerBit(Kestrom::GetLayerPlatform());

    // Free-form building ignores platforms: the ray looks for terrain only, and any non-terrain
    // collider within towerSize of the hit blocks the spot. The dragged tower and its children are
    // left out of that test, or the tower would block itself as it follows the pointer.
    if (m->freeFormMode && m->dndTower) {
        auto hit = physics.Raycast(ray, std::numeric_limits<float>::max(), terrain);
        if (!hit) return SelectInfo::Invalid("No valid build-point has been found");
        for (engine::Collider* c : physics.OverlapSphere(hit->point, towerSize, ~terrain))
            if (&c->gameObject() != &m->dndTower->gameObject() &&
                !c->gameObject().transform().IsChildOf(&m->dndTower->transform()))
                return SelectInfo::Invalid("Invalid build-point!", true, hit->point);
        SelectInfo info;
        info.buildPoint = hit->point;
        return info;
    }

    // With raycastForTerrain on, terrain joins the mask and the nearest hit counts, so ground in
    // front of a platform hides it. With it off, the ray passes through terrain to a platform
    // behind it.
    const engine::LayerMask mask = platformMask | (m->raycastForTerrain ? terrain : 0u);
    auto hit = physics.Raycast(ray, std::numeric_limits<float>::max(), mask);
    auto* platform = hit && hit->gameObject->layer() == Kestrom::GetLayerPlatform()
                         ? hit->gameObject->GetComponent<BuildPlatform>()
                         : nullptr;
    if (!platform) {
        if (!hit) return SelectInfo::Invalid("No platform has been found");
        // Still invalid for building, but it carries a world point so the preview can follow the
        // pointer off the platform. The point is pulled back along the ray: a hit at y = 0 with
        // direction (0, -1, 0) gives y = 1.
        return SelectInfo::Invalid("No platform has been found", true, hit->point - ray.direction);
    }
    engine::Vec3 tile = platform->GetTilePos(hit->point, m->gridSize);
    NodeTD* node = platform->GetNearestNode(tile, 0);
    if (!node) return SelectInfo::Invalid("No valid build-point has been found", true, hit->point);
    SelectInfo info;
    // While one drag stays on the same platform and node, the earlier result is reused and only
    // its build point is refreshed. An ID of 0 or less never matches, so such a query builds a
    // fresh SelectInfo each time.
    if (ID > 0 && ID == lastSelectID && sInfo.platform.Get() == platform &&
        sInfo.nodeID == node->ID) {
        info = sInfo;
    } else {
        lastSelectID = ID;
        info = SelectInfo(platform, node->ID);
    }
    info.buildPoint = hit->point - ray.direction;
    return info;
}

// ---- starting and ending drags ----

UnitTower* TowerManager::CreateDragNDropTower(UnitTower* tmpl, bool self, int levelStar) {
    // With self set, the tower in play is itself lifted off the field; otherwise a copy of the
    // template is made and levelStar sets its level. Returns null when there is no manager, no
    // template, or the tower is under construction, and then a running drag is left untouched.
    TowerManager* m = Live();
    if (!m || !tmpl) return nullptr;
    // A tower in play that is still being built, upgraded or sold stays where it is: its
    // construction only runs on the field, and its saved entry already names the finished level.
    if (self && tmpl->InConstruction()) return nullptr;
    // SendBack ends in EndDrag, which clears turretFromUI and turretFromPedestal. The new drag's
    // origin must therefore be recorded after this point, as is done below for a pedestal.
    if (m->dndTower) m->SendBack();  // a drag still running ends first
    UnitTower* tower = tmpl;
    // The pedestal is looked up before the tower is unregistered and its node freed. A tower on
    // any other platform finds no pedestal here, so neither an origin nor a saved entry is touched
    // for it.
    if (self) {
        // Whoever starts it, a drag of a tower in play remembers the pedestal to go back to.
        PedestalTurret* from = tower->buildPlatform.Get() == m->buildPlatform.Get()
                                   ? m->GetPedestal(tower->nodeID)
                                   : nullptr;
        if (from) {
            m->turretFromPedestal = from;
            m->typeTowerDragFrom = TypeTowerDragFrom::GamePLay;
        }
        RemoveTower(*tower);
        if (BuildPlatform* platform = tower->buildPlatform.Get())
            platform->RemoveTower(tower->nodeID, true);
        if (DataCreatePlayer* profile = TowerLinks::Profile(); profile && from)
            profile->RemoveTowerOnGamePLay({tower->prefabID, tower->level}, tower->nodeID);
    } else {
        // The copy waits far above the field at y = 999 until the first query with a world point
        // moves it under the pointer.
        engine::GameObject* obj = m->world().Instantiate(
            tmpl->gameObject(), engine::Vec3(0, 999, 0), engine::Quat::Identity());
        obj->SetName(tmpl->gameObject().name());
        tower = obj->GetComponent<UnitTower>();
        // Levels count from 0, so with three levels a levelStar of 5 becomes 2 and -1 becomes 0.
        tower->level = std::clamp(levelStar, 0, tower->LevelCount() - 1);
    }
    tower->isPreview = true;
    tower->SetColliderEnabled(false);  // the pointer must reach the pedestals under it
    m->dndTower = tower;
    dndCooldown = Now(m->world());
    // Raised before the first query, so each drag has its own ID above 0 and cannot match the
    // lastSelectID of an earlier drag.
    dndInstanceID += 1;
    sInfo = SelectInfo::Invalid("");  // nothing of the previous drag's query carries over
    lastSelectID = -1;
    m->hasLastDnDCursorPos = false;
    m->dragRangeShown_ = false;
    CameraDragScroll(false);
    return tower;
}

void TowerManager::SetDragNDropOffset(engine::Vec3 v) {
    if (TowerManager* m = Live()) m->dndOffset = engine::Vec3(v.x, v.y, 0);
}

bool TowerManager::InDragNDropPhase() {
    TowerManager* m = Live();
    if (!m) return false;
    return m->dndTower || Now(m->world()) - dndCooldown < kDnDCooldown;
}

UnitTower* TowerManager::GetDragNDropTower() {
    TowerManager* m = Live();
    return m ? m->dndTower.Get() : nullptr;
}

bool TowerManager::DnDHasValidPos() {
    UnitTower* t = GetDragNDropTower();
    return t && sInfo.HasValidPoint() && sInfo.CanBuildTower(t->prefabID);
}

void TowerManager::ExitDragNDropPhase() {
    TowerManager* m = Live();
    if (m && m->dndTower) m->SendBack();
}

// Every way out of a drag comes through here. It only forgets the references; the tower itself
// must already stand on the field or have been destroyed by the caller. The origin fields must be
// cleared, because DragStep takes an origin without a dragged tower as a drag that broke off.
void TowerManager::EndDrag() {
    ClearSelection();
    dndTower = nullptr;
    turretFromUI = nullptr;
    turretFromPedestal = nullptr;
    towerTrigger = nullptr;
    dndCooldown = Now(world());
    CameraDragScroll(true);
    ShowDropTargets();  // nothing in the hand: every pedestal back to its plain look
}

void TowerManager::ShowDropTargets() {
    PedestalTurret* hovered = currentPedestal.Get();
    for (auto& ref : _pedestalTurrets)
        if (PedestalTurret* p = ref.Get(); p && p->IsShown()) p->ShowDropTarget(p == hovered);
}

void TowerManager::ShowDragRange() {
    // Not before the tower stands somewhere on the field: a tower fresh from the bench still
    // waits far above it.
    if (!rangeWhileDragging || dragRangeShown_ || !sInfo.HasWorldPoint()) return;
    dragRangeShown_ = true;
    // The ring follows the preview tower by itself from now on; dropping clears the selection.
    if (TowerLinks::selectUnit) TowerLinks::selectUnit(dndTower.Get());
}

void TowerManager::TellPedestalRefusal(const PedestalTurret& pedestal) const {
    const UnitTower* dragged = dndTower.Get();
    const UnitTower* held = pedestal.TowerOnNode();
    if (!dragged || !held) return;  // a free pedestal says why where it refuses (the price)
    DropRefusal why = MergeRefusal(*dragged, held->prefabID, held->level);
    if (why == DropRefusal::None)  // the kinds match: the upgrade's price is what is missing
        GameControl::InvalidAction(R::localize::insufficient_resources());
    TellRefusal(why);
}

void TowerManager::DiscardDragged() {
    if (UnitTower* t = dndTower.Get()) t->DestroyThis();
    EndDrag();
}

// A tower lifted from a pedestal is registered there again, with no cost and no new Build. Any
// other tower is offered first to the slot it came from and then, only if that refuses, to the
// returnToBench link. Its object is destroyed in both cases; the warning marks the one where
// nobody took it.
void TowerManager::SendBack() {
    UnitTower* t = dndTower.Get();
    PedestalTurret* pedestal = turretFromPedestal.Get();
    if (t && typeTowerDragFrom == TypeTowerDragFrom::GamePLay && pedestal && pedestal->nodeTd()) {
        t->transform().SetPosition(pedestal->nodeTd()->GetPos());
        if (BuildPlatform* platform = buildPlatform.Get())
            t->transform().SetRotation(platform->GetRot() * kUpright);
        AddTower(*t, buildPlatform.Get(), pedestal->idNode, true);
        dndTower = nullptr;  // it stands again: not discarded below
    } else if (t) {
        BenchSlot* slot = turretFromUI.Get();
        const bool taken = (slot && slot->CheckDropItem(*t)) ||
                           (TowerLinks::returnToBench && TowerLinks::returnToBench(world(), *t));
        if (!taken) engine::log::Warningf("No bench slot took {} back", t->unitName);
        t->DestroyThis();
        dndTower = nullptr;
    }
    EndDrag();
}

// ---- each frame ----

void TowerManager::Update() {
    if (inert_) return;
    // The drag goes first, so a tower dropped or sent back in this frame is registered again
    // before BattleStep checks whether any tower is left.
    DragStep();
    BattleStep();
}

void TowerManager::DragStep() {
    if (!dndTower) {
        if (turretFromUI || turretFromPedestal) EndDrag();  // the dragged tower vanished
        return;
    }
    // Until the cooldown since the drag's start has passed, the pointer is not read at all: the
    // preview does not move, and a release in that time drops nothing.
    if (Now(world()) - dndCooldown <= kDnDCooldown) return;
    engine::Input& input = world().input();
    const engine::Pointer p = input.pointer();
    const engine::Vec3 pointer(p.position.x + dndOffset.x, p.position.y + dndOffset.y, 0);
    // The ray query runs only when the pointer has moved; otherwise sInfo from the last query
    // stands. The flag forces a query on the first step of a drag, even if the pointer rests where
    // the last drag ended.
    if (!hasLastDnDCursorPos || pointer != lastDnDCursorPos) {
        lastDnDCursorPos = pointer;
        hasLastDnDCursorPos = true;
        sInfo = GetSelectInfo(pointer, dndInstanceID, dndTower->radius);
        if (sInfo.HasWorldPoint()) dndTower->transform().SetPosition(sInfo.buildPoint);
        ShowDragRange();
    }
    ShowDropTargets();
    if (p.up) {
        OnDragReleased();
        return;
    }
    if (input.GetMouseButtonDown(1)) SendBack();
}

// Off the interface the drop is tried as a free-form build, then as a merge, and last by
// CheckDropTower, which always ends the drag. Over the interface only the bench slot under the
// pointer counts, and a release elsewhere on it leaves the tower in the hand.
void TowerManager::OnDragReleased() {
    if (!world().IsPointerOverInterface()) {
        if (freeFormMode && DropFreeForm()) return;
        if (TryMergeOnPedestal()) return;
        CheckDropTower();
        return;
    }
    BenchSlot* slot = towerTrigger.Get();
    if (!slot || !slot->IsPointerOver()) return;  // over the interface elsewhere: drag goes on
    if (slot->CheckDropItem(*dndTower)) {
        DiscardDragged();
        return;
    }
    TellRefusal(slot->Refusal(*dndTower));
    SendBack();
}

bool TowerManager::DropFreeForm() {
    UnitTower* t = dndTower.Get();
    // An unsuitable spot returns false with the drag untouched, so the merge and pedestal checks
    // still get their turn.
    if (!(sInfo.HasValidPoint() && sInfo.AvailableForBuild() && sInfo.CanBuildTower(t->prefabID)))
        return false;
    StandDragged(t->GetCost(-1), [this](UnitTower& tower) {
        return DropSpot{CreatePlatformForTower(tower, gridSize), 0};
    });
    return true;  // stood or sent back: the drop is handled either way
}

// The one path by which a dragged tower comes to stand somewhere new. The price is checked before
// `stand` runs, so a refused tower creates no platform and marks no pedestal. After SendBack the
// tower may be destroyed, so callers must not use it when this returns false.
bool TowerManager::StandDragged(const std::vector<float>& cost,
                                const std::function<DropSpot(UnitTower&)>& stand) {
    UnitTower* t = dndTower.Get();
    if (!RscManager::HasSufficientRsc(cost)) {
        GameControl::InvalidAction(R::localize::insufficient_resources());
        SendBack();
        return false;
    }
    ClearSelection();
    const DropSpot spot = stand(*t);
    // `stand` has to run first because it supplies the platform and node to register on. The local
    // pointer t outlives EndDrag's clearing of dndTower and is what OnTowerPlaced receives.
    AddTower(*t, spot.platform, spot.node, true);
    RscManager::SpendRsc(cost);
    t->Build(false);
    dndTower = nullptr;
    EndDrag();
    Kestrom::OnTowerPlaced(t);
    return true;
}

// Two towers merge only with the same prefabID and the same level: two of prefab 3 at level 1
// match, but levels 1 and 2 do not. Upgrade type 0 needs no coins to qualify, type 1 must be
// affordable now, and any other type rules a merge out.
TowerManager::MergeCheck TowerManager::CheckMerge(const UnitTower& dragged,
                                                  const UnitTower* target) {
    if (!target || target == &dragged || target->IsRemoved()) return MergeCheck::None;
    if (target->prefabID != dragged.prefabID || target->level != dragged.level)
        return MergeCheck::None;
    const int type = target->GetUpgradeType();
    const bool canUpgrade =
        type == 0 || (type == 1 && RscManager::HasSufficientRsc(target->GetUpgradeCost(0)));
    if (!canUpgrade) return MergeCheck::None;
    // An upgrade (or build) already runs there: merging now would restart it and lose the
    // dragged tower.
    if (target->InConstruction()) return MergeCheck::Busy;
    return MergeCheck::Merge;
}

// Both tests are needed: EndDrag clears turretFromPedestal but leaves typeTowerDragFrom at its
// last value.
bool TowerManager::DragIsMove() const {
    return dndTower && turretFromPedestal && typeTowerDragFrom == TypeTowerDragFrom::GamePLay;
}

std::vector<float> TowerManager::DropCost() const {
    const UnitTower* t = dndTower.Get();
    if (!t || DragIsMove() || !fieldingPaysCost) return {};
    return t->GetCost(-1);
}

// Answers beforehand what a release would do and changes nothing, so it can be asked every frame.
// It follows the order of the real drop: merge first, then a free place that the coins cover.
bool TowerManager::DropWorks(const PedestalTurret& pedestal) const {
    const UnitTower* dragged = dndTower.Get();
    if (!dragged) return false;
    switch (CheckMerge(*dragged, pedestal.TowerOnNode())) {
        case MergeCheck::Merge:
            return true;
        case MergeCheck::Busy:
            return false;
        case MergeCheck::None:
            break;
    }
    return pedestal.Accepts(*dragged) && RscManager::HasSufficientRsc(DropCost());
}

// Returns true when the release has been dealt with, including the Busy case where the tower is
// sent back. False leaves the drag as it was for CheckDropTower.
bool TowerManager::TryMergeOnPedestal() {
    UnitTower* dragged = dndTower.Get();
    PedestalTurret* pedestal = currentPedestal.Get();
    UnitTower* target = pedestal ? pedestal->TowerOnNode() : nullptr;
    if (!dragged) return false;
    switch (CheckMerge(*dragged, target)) {
        case MergeCheck::None:
            return false;
        case MergeCheck::Busy:
            GameControl::InvalidAction(R::localize::under_construction());
            SendBack();
            return true;
        case MergeCheck::Merge:
            break;
    }
    // Worked out before Build or Upgrade runs, so the effect and OnTowerMerged report the same
    // level whatever those calls do to target->level.
    const int mergedLevel = target->level + 1;
    AnnounceMerge(world(), mergeEffect, target->transform().position(), mergedLevel);
    if (target->GetUpgradeType() == 0) {
        if (DataCreatePlayer* profile = TowerLinks::Profile())
            profile->AddTowerOnGamePLay({target->prefabID, target->level + 1}, pedestal->idNode);
        // Two equal towers make the next level; the coins stay for the battle unless the
        // scene says a merge pays the upgrade as well.
        if (mergePaysUpgradeCost) RscManager::SpendRsc(target->GetUpgradeCost(0));
        target->Build(true);
    } else {
        target->Upgrade(0);
    }
    // The target carries the result, so the dragged tower is used up. If it came from a pedestal,
    // that pedestal stays empty, as the tower was unregistered when the drag began.
    DiscardDragged();
    Kestrom::OnTowerMerged(target->prefabID, mergedLevel);
    return true;
}

// Asks the pedestal under the pointer, then the bench slot, and otherwise sends the tower back. A
// pedestal that accepts the tower settles the matter: if the coins fall short, StandDragged has
// already sent it back and the bench is not tried.
TowerManager::DropResult TowerManager::CheckDropTower() {
    if (!dndTower) return DropResult::SentBack;
    if (PedestalTurret* pedestal = currentPedestal.Get()) {
        if (pedestal->Accepts(*dndTower)) {
            if (PlaceOnPedestal(*pedestal)) return DropResult::Pedestal;
            return DropResult::SentBack;
        }
        TellPedestalRefusal(*pedestal);
    }
    BenchSlot* slot = towerTrigger.Get();
    if (slot && slot->IsPointerOver() && slot->CheckDropItem(*dndTower)) {
        DiscardDragged();
        return DropResult::Bench;
    }
    SendBack();
    return DropResult::SentBack;
}

bool TowerManager::PlaceOnPedestal(PedestalTurret& pedestal) {
    // Paid only once it stands there: a tower sent back never costs anything, and a tower
    // moved from another pedestal was paid for when it first went onto the field.
    return StandDragged(DropCost(), [this, &pedestal](UnitTower& tower) {
        // This runs only once the price is known to be covered, so a refused drop leaves the
        // pedestal and sInfo alone.
        pedestal.tower = &tower;
        sInfo = pedestal.selectInfo;
        tower.transform().SetPosition(pedestal.nodeTd()->GetPos());
        if (BuildPlatform* platform = buildPlatform.Get())
            tower.transform().SetRotation(platform->GetRot() * kUpright);
        return DropSpot{buildPlatform.Get(), pedestal.idNode};
    });
}

// ---- battle checks ----

void TowerManager::BattleStep() {
    // A tower lifted off the field by a drag is not registered and does not count here, so picking
    // up the last one during a battle leaves none.
    if (GetActiveTowerList().empty()) {
        if (IconTarget* marker = iconTarget.Get()) marker->Hide();
        // Between battles (merge mode, or the first frame of a profile with no pedestal tower)
        // there is no battle to lose.
        if (GameControl::HasGameStarted()) GameControl::LoseGame();
        return;
    }
    if (world().input().pointer().down && !world().IsPointerOverInterface()) PickMainTowerTarget();
    IconTarget* marker = iconTarget.Get();
    // Checked after the tap is handled, so a target picked in this same frame is tested as well.
    if (marker && marker->IsShown()) {
        UnitTower* main = mainTower.Get();
        Unit* target = main ? main->mainTowerTarget.Get() : nullptr;
        if (!main || main->IsRemoved() || !target || target->IsDestroyed()) marker->Hide();
    }
}

void TowerManager::PickMainTowerTarget() {
    UnitTower* main = mainTower.Get();
    engine::Camera* camera = world().mainCamera();
    if (!main || !camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(world().input().pointer().position);
    // The ray reaches 50 units and sees only the target layer. A tap that hits nothing there keeps
    // the earlier target.
    auto hit = world().physics().Raycast(ray, 50, engine::LayerBit(kTargetLayer));
    if (!hit) return;
    Unit* unit = hit->gameObject->GetComponentInParent<Unit>();
    // May be null when the object hit has no Unit on itself or above it. That clears the target,
    // and the check at the end of BattleStep hides the marker again in the same frame.
    main->mainTowerTarget = unit;
    // The marker is spawned on the first successful pick and reused afterwards. Without a
    // template, or if the pool returns nothing, the target is still set and just goes unmarked.
    if (!iconTarget)
        if (IconTarget* pref = iconTargetPref.Get()) {
            engine::GameObject* obj =
                ObjectPoolManager::Spawn(&pref->gameObject(), hit->point, engine::Quat::Identity());
            iconTarget = obj ? obj->GetComponent<IconTarget>() : nullptr;
        }
    if (IconTarget* marker = iconTarget.Get()) {
        marker->Show();
        marker->SetTarget(hit->gameObject);
    }
}

}  // namespace game
