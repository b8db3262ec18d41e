/*
 * Answers whether a platform node can take a tower and which templates fit. The constructor takes
 * a snapshot of buildableList, while AvailableForBuild, IsOccupied and GetTower ask the node anew
 * on each call. A caller that needs current limits therefore builds a new SelectInfo.
 */
#include "building/select_info.h"

#include <algorithm>

#include "building/tower_manager.h"
#include "grid/build_platform.h"
#include "units/unit_tower.h"

namespace game {

SelectInfo::SelectInfo(BuildPlatform* p, int ID) : platform(p), nodeID(ID) {
    NodeTD* node = GetNode();
    if (!node) {
        invalidPoint = true;
        invalidText = "No valid build-point has been found";
        return;
    }
    buildPoint = node->GetPos();
    // An occupied or blocked node leaves buildableList empty, so CanBuildTower refuses every
    // prefab there outside free-form mode.
    if (!AvailableForBuild()) return;
    // A template without a type of its own, marked by a negative type ID, is counted under its
    // prefabID, the same fallback AddTower uses when it registers a tower.
    for (UnitTower* t : TowerManager::GetBuildableList())
        if (TowerManager::CheckTowerCounterLimit(t->GetTypeID() < 0 ? t->prefabID : t->GetTypeID(),
                                                 t->limitInScene))
            buildableList.emplace_back(t);
    for (int id : p->unavailablePrefabIDList) {
        auto it = std::find_if(buildableList.begin(), buildableList.end(),
                               [id](const auto& t) { return t && t->prefabID == id; });
        if (it != buildableList.end()) buildableList.erase(it);
    }
    // When CheckForNode fails for this node, only mines stay in the list; free-form mode skips
    // this test.
    if (!TowerManager::UseFreeFormMode() && !p->CheckForNode(nodeID))
        std::erase_if(buildableList, [](const auto& t) { return !t || !t->IsMine(); });
}

SelectInfo SelectInfo::Invalid(std::string text, bool hasPoint, engine::Vec3 point) {
    SelectInfo info;
    info.invalidPoint = true;
    info.invalidText = std::move(text);
    info.hasWorldPoint = hasPoint;
    info.buildPoint = point;
    return info;
}

NodeTD* SelectInfo::GetNode() const {
    BuildPlatform* p = platform.Get();
    return p ? p->GetNode(nodeID) : nullptr;
}

bool SelectInfo::AvailableForBuild() const {
    if (TowerManager::UseFreeFormMode()) return HasValidPoint();
    NodeTD* node = GetNode();
    return node && !node->IsBlockedForTower() && !node->IsOccupied();
}

bool SelectInfo::CanBuildTower(int prefabID) const {
    // Free-form mode does not consult the list, so any prefabID passes.
    if (TowerManager::UseFreeFormMode()) return true;
    return std::any_of(buildableList.begin(), buildableList.end(),
                       [prefabID](const auto& t) { return t && t->prefabID == prefabID; });
}

engine::Vec3 SelectInfo::GetPos() const {
    // An invalid answer has no node to ask, so the stored point is used.
    if (TowerManager::UseFreeFormMode() || invalidPoint) return buildPoint;
    NodeTD* node = GetNode();
    return node ? node->GetPos() : buildPoint;
}

engine::Quat SelectInfo::GetRot() const {
    if (TowerManager::UseFreeFormMode()) return engine::Quat::Identity();
    BuildPlatform* p = platform.Get();
    // Takes over just the turn about the vertical axis; the platform's pitch and roll do not reach
    // the tower.
    return p ? engine::Quat::Euler(engine::Vec3(0, p->GetRot().EulerAngles().y, 0))
             : engine::Quat::Identity();
}

UnitTower* SelectInfo::GetTower() const {
    NodeTD* node = GetNode();
    return node ? dynamic_cast<UnitTower*>(node->GetTower()) : nullptr;
}

bool SelectInfo::IsOccupied() const {
    NodeTD* node = GetNode();
    return node && node->IsOccupied();
}

}  // namespace game
