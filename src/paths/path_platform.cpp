// What a path does when a tower changes a platform it crosses: re-routing its sections, making
// its creeps re-plan or turn back, and the build check that keeps creeps from being trapped.
#include <cmath>

#include "grid/astar.h"
#include "grid/build_platform.h"
#include "grid/building_links.h"
#include "paths/path.h"
#include "paths/path_walker.h"
#include "platform/gameobject.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kSame = 1e-3f;
bool SameGroundPoint(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) < kSame && std::fabs(a.z - b.z) < kSame;
}
}  // namespace

// A placed tower only matters to a section whose route runs through its node or, when routes
// may run diagonally or are smoothed, cuts a corner close to it. Towers may stand raised above
// their node, so the test is on the ground plane.
bool Path::SectionAffected(const WPSection& sec, engine::Component* tower) const {
    const Vec3 t = tower->transform().position();
    const bool bends = AStar::EnableDiagonal() || AStar::EnableSmoothing();
    const float reach = GridSize() * (AStar::EnableFreeSmoothing() ? 1.75f : 1.15f);
    for (const std::vector<Vec3>* route : sec.Routes()) {
        for (size_t k = 0; k < route->size(); ++k) {
            const Vec3 a = (*route)[k];
            if (SameGroundPoint(a, t)) return true;
            if (!bends || k + 1 >= route->size()) continue;
            const Vec3 b = (*route)[k + 1];
            bool diagonal = std::fabs(a.x - b.x) > kSame && std::fabs(a.z - b.z) > kSame;
            if (diagonal && AStar::GetHorizontalDistance(a, t) < reach) return true;
        }
    }
    return false;
}

void Path::UpdatePlatformPath(BuildPlatform* platform, engine::Component* tower) {
    bool handled = false;
    for (int i = 0; i < GetWPCount(); ++i) {
        WPSection& sec = wpSecList[i];
        if (!platform || sec.GetPlatform() != platform) continue;
        if (tower && !SectionAffected(sec, tower)) continue;
        handled = true;
        sec.UpdatePlatformPath();
        if (sec.HasRoute()) {
            for (PathWalker* creep : GetCreepOnPath())
                if (creep->GetWalkerSection() == i) creep->ForceAltPath();
        } else {
            TurnBackCreepsBefore(sec);
        }
    }
    if (handled) UpdateDistance(false);
}

// The section has no route across: creeps before it or on it that cannot get out through its
// exit turn back. They are collected first, since turning back may move them to another path.
void Path::TurnBackCreepsBefore(WPSection& sec) {
    std::vector<PathWalker*> turning;
    for (PathWalker* creep : GetCreepOnPath()) {
        int w = creep->GetWalkerSection();
        if (w > sec.index) continue;
        if (w == 0 || sec.GetPathForUnit(*creep, true, -1).empty()) turning.push_back(creep);
    }
    for (PathWalker* creep : turning) creep->Reverse();
}

void Path::UpdateCreepPathInBranchingPlatformEnd() {
    if (!HasBranchingPlatformEnd()) return;
    for (PathWalker* creep : GetCreepOnPath())
        if (creep->GetWalkerSection() + 1 == GetWPCount()) creep->ForceAltPath();
}

bool Path::CheckForNode(BuildPlatform* platform, int nodeIdx) {
    for (WPSection& sec : wpSecList)
        if (sec.GetPlatform() == platform && !sec.CheckForNode(nodeIdx)) return false;
    return true;
}

bool Path::IsEndNodeOn(BuildPlatform* platform, int nodeIdx) const {
    for (const WPSection& sec : wpSecList)
        if (sec.GetPlatform() == platform && sec.IsEndNode(nodeIdx)) return true;
    return false;
}

bool Path::CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx,
                               const std::vector<PlatformCrossing*>& ignoreList) {
    std::vector<Path*> ignored;
    for (PlatformCrossing* c : ignoreList)
        if (auto* p = dynamic_cast<Path*>(c)) ignored.push_back(p);
    for (WPSection& sec : wpSecList)
        if (sec.GetPlatform() == platform && !sec.CheckForNodeAlt(nodeIdx, ignored)) return false;
    return true;
}

}  // namespace game
