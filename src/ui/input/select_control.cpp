/*
 * Drives two scene objects, the range ring and the node marker, through static calls that look up
 * the live instance and do nothing visible without one. The tower manager reaches the same calls
 * through hooks set in Awake and taken back in OnDestroy. The selected unit is kept in a static
 * apart from the ring, so hiding the ring does not lose it.
 */
#include "ui/input/select_control.h"

#include "runtime/live_instance.h"
#include "grid/build_platform.h"
#include "grid/node_td.h"
#include "building/range_indicator.h"
#include "building/tower_manager.h"
#include "platform/gameobject.h"
#include "units/tower_links.h"
#include "units/unit.h"
#include "units/unit_tower.h"

namespace game {
namespace {

SelectControl* Live() {
    return LiveInstance(SelectControl::instance);
}

bool ShowsRange(Unit& unit) {
    return unit.IsTower() && (unit.IsTurret() || unit.IsAOE() || unit.IsSupport());
}

}  // namespace

void SelectControl::Fields(engine::FieldVisitor& v) {
    v("rIndicator", rIndicator);
    v("nIndicator", nIndicator);
}

void SelectControl::Awake() {
    instance = this;
    if (nIndicator) nIndicatorT = &nIndicator->transform();
    // The tower manager shows the range of the sample it puts on a node through these.
    TowerLinks::selectUnit = [](Unit* unit) { SelectUnit(unit); };
    TowerLinks::clearUnit = [] { ClearUnit(); };
}

void SelectControl::Start() {
    if (nIndicatorT) {
        const float g = TowerManager::GetGridSize();
        // The marker is scaled to cover one grid cell.
        nIndicatorT->SetLocalScale({g, g, g});
    }
    ClearAll();
}

void SelectControl::Update() {
    RangeIndicator* range = rIndicator.Get();
    if (!range || !range->gameObject().activeSelf()) return;
    Unit* unit = range->activeUnit.Get();
    UnitTower* tower = unit ? unit->GetTower() : nullptr;
    // The ring is hidden when its unit is gone, destroyed, or a tower already marked as removed,
    // even if the object itself still exists.
    if (!unit || unit->IsDestroyed() || (tower && tower->IsRemoved())) range->Hide();
}

void SelectControl::OnDestroy() {
    // When a newer instance has taken over, the static state and the hooks belong to it and must
    // stay.
    if (instance.Get() != this) return;
    instance = nullptr;
    selectedUnit = nullptr;
    TowerLinks::selectUnit = nullptr;
    TowerLinks::clearUnit = nullptr;
}

void SelectControl::SelectUnit(Unit* unit) {
    // Stored before the ring is looked up, so the selection holds even when there is no ring to
    // show it. A null unit clears it and hides the ring.
    selectedUnit = unit;
    SelectControl* s = Live();
    RangeIndicator* range = s ? s->rIndicator.Get() : nullptr;
    if (!range) return;
    if (unit && ShowsRange(*unit))
        range->Show(unit);
    else
        range->Hide();
}

void SelectControl::ClearUnit() {
    SelectControl* s = Live();
    if (RangeIndicator* range = s ? s->rIndicator.Get() : nullptr) range->Hide();
}

void SelectControl::RefreshUnit() {
    // Selects the same unit again, so the ring is shown or hidden by what the unit is now. This
    // also brings back a ring that ClearUnit hid.
    SelectUnit(selectedUnit.Get());
}

void SelectControl::SelectNode(BuildPlatform* platform, int nodeID) {
    SelectControl* s = Live();
    NodeTD* node = platform ? platform->GetNode(nodeID) : nullptr;
    // A null platform gives a null node, so this one test also covers the use of platform below.
    if (!s || !s->nIndicator || !node) return;
    s->nIndicatorT->SetPosition(node->GetPos());
    s->nIndicatorT->SetRotation(platform->GetRot());
    s->nIndicator->SetActive(true);
}

void SelectControl::ClearNode() {
    SelectControl* s = Live();
    if (s && s->nIndicator) s->nIndicator->SetActive(false);
}

void SelectControl::ClearAll() {
    ClearUnit();
    ClearNode();
}

Unit* SelectControl::RangeShownFor() {
    SelectControl* s = Live();
    RangeIndicator* range = s ? s->rIndicator.Get() : nullptr;
    // Looks at the whole hierarchy, so a ring under an inactive parent counts as hidden.
    if (!range || !range->gameObject().activeInHierarchy()) return nullptr;
    return range->activeUnit.Get();
}

bool SelectControl::NodeMarkerShown() {
    SelectControl* s = Live();
    return s && s->nIndicator && s->nIndicator->activeInHierarchy();
}

}  // namespace game
