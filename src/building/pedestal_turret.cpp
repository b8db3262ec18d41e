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
    if (!shown) OnPointerExit();
    gameObject().SetActive(shown);
}

bool PedestalTurret::IsShown() const {
    return gameObject().activeSelf();
}

UnitTower* PedestalTurret::TowerOnNode() const {
    UnitTower* t = tower.Get();
    NodeTD* node = nodeTd();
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
    const bool refused = m && m->dndTower && !m->DropWorks(*this);
    SetMaterial(refused ? warningMat : convertMat);
}

void PedestalTurret::OnPointerExit() {
    SetMaterial(normalMat);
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
    v("meshRend", meshRend);
    v("convertMat", convertMat);
    v("upgradeMat", upgradeMat);
    v("warningMat", warningMat);
    v("normalMat", normalMat);
    v("inactiveMat", inactiveMat);
    v("idNode", idNode);
}

}  // namespace game
