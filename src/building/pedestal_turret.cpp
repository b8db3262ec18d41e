/*
 * Turns pointer events on a platform node into tower drags and shows the outcome of a possible
 * drop as a colour. The tower in the hand belongs to the TowerManager: a pedestal reads it there,
 * reports itself as currentPedestal while hovered and starts a drag through CreateDragNDropTower.
 * SetUpPedestal has to run first, because every node check goes through selectInfo.
 */
#include "building/pedestal_turret.h"

#include "battle/game_control.h"
#include "building/tower_manager.h"
#include "grid/build_platform.h"
#include "grid/node_td.h"
#include "platform/render/shape_renderer.h"
#include "runtime/r.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

void PedestalTurret::SetUpPedestal(SelectInfo info, const NodeTD& node) {
    selectInfo = std::move(info);
    idNode = node.ID;
}

void PedestalTurret::SetShown(bool shown) {
    // Leaving first resets the colour and releases currentPedestal, so a pedestal hidden under the
    // pointer does not stay the manager's hovered one.
    if (!shown) OnPointerExit();
    gameObject().SetActive(shown);
}

bool PedestalTurret::IsShown() const {
    return gameObject().activeSelf();
}

UnitTower* PedestalTurret::TowerOnNode() const {
    UnitTower* t = tower.Get();
    NodeTD* node = nodeTd();
    // The tower field can outlast the tower's stay here, so the node's own occupant has the last
    // word.
    if (!t || t->IsRemoved() || !node || node->GetTower() != t) return nullptr;
    return t;
}

bool PedestalTurret::Accepts(const UnitTower& dragged) const {
    NodeTD* node = nodeTd();
    if (!node || node->IsOccupied() || node->IsBlockedForTower()) return false;
    // A fresh query: type limits and path blocking as they are now.
    SelectInfo now(selectInfo.platform.Get(), idNode);
    return now.CanBuildTower(dragged.prefabID);
}

// ---- pointer ----

bool PedestalTurret::DragAllowed() const {
    return TowerLinks::pedestalDragAllowed && TowerLinks::pedestalDragAllowed(world());
}

void PedestalTurret::OnPointerEnter() {
    if (!DragAllowed()) return;
    if (TowerManager* m = TowerManager::GetInstance()) m->currentPedestal = this;
    ShowHover();
}

void PedestalTurret::ShowHover() {
    TowerManager* m = TowerManager::GetInstance();
    if (m && m->dndTower) return ShowDropTarget(true);
    pedestalState = PedestalState::Convert;
    SetMaterial(convertMat);
}

void PedestalTurret::ShowDropTarget(bool hovered) {
    TowerManager* m = TowerManager::GetInstance();
    if (!m || !m->dndTower) {
        pedestalState = PedestalState::Normal;
        return SetMaterial(normalMat);
    }
    // A merge is considered after DropWorks has agreed, so an occupied pedestal that refuses the
    // drop shows as a warning, not as an upgrade.
    const bool works = m->DropWorks(*this);
    const bool merge = works && TowerOnNode();
    pedestalState = !works  ? PedestalState::Warning
                    : merge ? PedestalState::Upgrade
                            : PedestalState::Convert;
    if (!works) return SetMaterial(hovered ? warningMat : inactiveMat);
    engine::Color c = merge ? upgradeMat : convertMat;
    if (hovered) {
        // Moves each channel part of the way to 1 and keeps alpha: with hoverBrighten 0.3 a red of
        // 0.35 becomes 0.35 + 0.65 * 0.3 = 0.545.
        const float t = hoverBrighten;
        c = engine::Color(engine::Lerp(c.r, 1, t), engine::Lerp(c.g, 1, t), engine::Lerp(c.b, 1, t),
                          c.a);
    }
    SetMaterial(c);
}

void PedestalTurret::OnPointerExit() {
    ShowDropTarget(false);
    // Clears the entry only while it still names this pedestal; if another one was entered before
    // this exit arrived, that one stays current.
    if (TowerManager* m = TowerManager::GetInstance())
        if (m->currentPedestal.Get() == this) m->currentPedestal = nullptr;
}

void PedestalTurret::OnPointerDrag() {
    if (!DragAllowed()) return;
    TowerManager* m = TowerManager::GetInstance();
    UnitTower* t = TowerOnNode();
    if (!m || !t || t->IsPreview() || m->dndTower) return;
    if (TowerManager::InDragNDropPhase()) return;  // a drop has just happened
    if (t->InConstruction()) {
        // Said once for the press; the drag reaches the pedestal every frame it is held.
        if (!pickUpRefused_) GameControl::InvalidAction(R::localize::under_construction());
        pickUpRefused_ = true;
        return;
    }
    TowerManager::ExitDragNDropPhase();
    // The source pedestal and the kind of drag are stored before the drag tower is created, so
    // they are already set while it is being made.
    m->turretFromPedestal = this;
    m->typeTowerDragFrom = TowerManager::TypeTowerDragFrom::GamePLay;
    TowerManager::CreateDragNDropTower(t, true, 0);
}

void PedestalTurret::OnPointerUp() {
    pickUpRefused_ = false;
}

void PedestalTurret::SetMaterial(engine::Color c) {
    if (engine::ShapeRenderer* r = meshRend.Get()) r->color = c;
}

void PedestalTurret::Fields(engine::FieldVisitor& v) {
    v("pedestalState", pedestalState);
    v("hoverBrighten", hoverBrighten);
    v("meshRend", meshRend);
    v("convertMat", convertMat);
    v("upgradeMat", upgradeMat);
    v("warningMat", warningMat);
    v("normalMat", normalMat);
    v("inactiveMat", inactiveMat);
    v("idNode", idNode);
}

}  // namespace game
