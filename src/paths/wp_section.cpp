/*
 * Keeps the point lists that creeps follow over one waypoint, and answers whether they could still
 * cross if a node were taken. The constructors fix the entry and exit nodes once;
 * UpdatePlatformPath repeats the searches between those same nodes, then reports the result to the
 * owning path and, at a fork, to the next paths. An empty list means there is no way across, and
 * the block flags and build checks both rest on that. The checks run their own searches and leave
 * the stored routes as they are.
 */
#include "paths/wp_section.h"

#include <algorithm>

#include "grid/build_platform.h"
#include "paths/path.h"
#include "paths/path_walker.h"

namespace game {

using engine::Vec3;

namespace {
// Gives -1 when no node is found, so the entry and exit ids kept by a section can be -1.
int NearestWalkableID(BuildPlatform& p, Vec3 point) {
    NodeTD* n = p.GetNearestNode(point, 1);
    return n ? n->ID : -1;
}
}  // namespace

// ---- construction ----

WPSection::WPSection(int i, Path* path, engine::GameObject* t)
    : parentPath(path), index(i), wpT(t) {
    // This is the position at construction; GetWaypointList asks for the current one instead.
    wpList.push_back(WaypointPos());
}

// SetUpPlatform has to run first, because the node lookups need a formatted platform and
// GetEntryPoint reads the platform reference. An empty route found here is not reported to the
// path until UpdateBlockFlags runs.
WPSection::WPSection(int i, Path* path, BuildPlatform* p, Vec3 entryP, Vec3 exitP) {
    SetUpPlatform(i, path, p);
    entryNodeID = NearestWalkableID(*p, entryP);
    exitNodeID = NearestWalkableID(*p, exitP);
    wpList = p->searchPath(entryNodeID, exitNodeID, -1, true);
    wpListBypass = {GetEntryPoint(), GetExitPoint(0)};
}

WPSection::WPSection(int i, Path* path, BuildPlatform* p, Vec3 entryP,
                     const std::vector<Vec3>& exitPList) {
    SetUpPlatform(i, path, p);
    branch = true;
    entryNodeID = NearestWalkableID(*p, entryP);
    // Both lists grow together, so index k means the same exit in each, even when its route is
    // empty.
    for (Vec3 exitP : exitPList) {
        int id = NearestWalkableID(*p, exitP);
        exitNodeIDList.push_back(id);
        wpListList.push_back(p->searchPath(entryNodeID, id, -1, true));
    }
    // Fliers head for the exit nearest the entry; the first of equal exits wins.
    Vec3 entry = GetEntryPoint();
    int nearest = -1;
    float best = 0;
    for (size_t k = 0; k < exitNodeIDList.size(); ++k) {
        float d = Vec3::Distance(entry, NodePos(exitNodeIDList[k]));
        if (nearest < 0 || d < best) {
            nearest = int(k);
            best = d;
        }
    }
    // Without any exits the flight list is the entry point twice, so it still holds two points.
    Vec3 exit = nearest >= 0 ? NodePos(exitNodeIDList[nearest]) : entry;
    wpListBypass = {entry, exit};
}

void WPSection::SetUpPlatform(int i, Path* path, BuildPlatform* p) {
    index = i;
    parentPath = path;
    isPlatform = true;
    platform = p;
    p->walkable = true;
    p->EnsureFormatted();
    // The platform's object doubles as the waypoint, which gives NodePos a position to fall back
    // on when a node can't be found.
    wpT = &p->gameObject();
}

// ---- points and routes ----

Vec3 WPSection::WaypointPos() const {
    engine::GameObject* t = wpT.Get();
    return t ? t->transform().position() : Vec3();
}

Vec3 WPSection::NodePos(int id) const {
    BuildPlatform* p = platform.Get();
    NodeTD* n = p ? p->GetNode(id) : nullptr;
    return n ? n->pos : WaypointPos();
}

Vec3 WPSection::GetEntryPoint() const {
    return isPlatform ? NodePos(entryNodeID) : WaypointPos();
}

Vec3 WPSection::GetExitPoint(int i) const {
    if (!isPlatform) return WaypointPos();
    if (branch) {
        if (exitNodeIDList.empty()) return GetEntryPoint();
        // An index out of range means the first exit here, whereas GetWaypointList answers it with
        // an empty list.
        if (i < 0 || i >= int(exitNodeIDList.size())) i = 0;
        return NodePos(exitNodeIDList[i]);
    }
    return NodePos(exitNodeID);
}

std::vector<Vec3> WPSection::GetWaypointList(int nextPathIdx, bool bypass) const {
    if (!isPlatform) return {WaypointPos()};
    // Fliers get the same two points whatever nextPathIdx is, and tower changes don't alter them.
    if (bypass) return wpListBypass;
    if (branch) {
        if (nextPathIdx < 0 || nextPathIdx >= int(wpListList.size())) return {};
        return wpListList[nextPathIdx];
    }
    return wpList;
}

bool WPSection::HasRoute() const {
    if (!isPlatform) return true;
    if (!branch) return !wpList.empty();
    return std::any_of(wpListList.begin(), wpListList.end(),
                       [](const std::vector<Vec3>& r) { return !r.empty(); });
}

// The pointers refer to the section's own lists: they must not outlive it, and their contents
// change when UpdatePlatformPath runs.
std::vector<const std::vector<Vec3>*> WPSection::Routes() const {
    std::vector<const std::vector<Vec3>*> routes;
    if (branch)
        for (auto& r : wpListList) routes.push_back(&r);
    else
        routes.push_back(&wpList);
    return routes;
}

void WPSection::UpdatePlatformPath() {
    BuildPlatform* p = platform.Get();
    if (!isPlatform || !p || !parentPath) return;
    if (branch) {
        for (size_t k = 0; k < exitNodeIDList.size(); ++k)
            wpListList[k] = p->searchPath(entryNodeID, exitNodeIDList[k], -1, true);
    } else {
        wpList = p->searchPath(entryNodeID, exitNodeID, -1, true);
    }
    // The flags are derived from which routes are empty, so they can only be updated after the
    // searches above.
    UpdateBlockFlags();
    parentPath->UpdateDistance(false);
}

// Example with two exits: if only route 1 is empty, next path 1 records this path as a blocked
// entry while the section stays open. Only when route 0 is empty too does the section itself count
// as blocked. The removing calls matter as much, since they lift a block once a route is found
// again.
void WPSection::UpdateBlockFlags() {
    if (!isPlatform || !parentPath) return;
    if (branch) {
        for (size_t k = 0; k < wpListList.size(); ++k) {
            Path* next = parentPath->NextAt(int(k));
            if (!next) continue;
            if (wpListList[k].empty())
                next->AddBlockedEntry(parentPath);
            else
                next->RemoveBlockedEntry(parentPath);
        }
    }
    if (HasRoute())
        parentPath->RemoveBlockSec(index);
    else
        parentPath->AddBlockSec(index);
}

// ---- creeps on the platform ----

int WPSection::GetUnitNearestNodeID(const PathWalker& creep) {
    BuildPlatform* p = platform.Get();
    if (!p) return -1;
    // A creep is usually between two nodes, so the one it heads for and the one it left are both
    // candidates. If just one is found it is used, and if neither is, the result is -1.
    NodeTD* current = p->GetNearestNode(creep.GetWalkerTargetPos(), 1);
    NodeTD* previous = p->GetNearestNode(creep.GetWalkerLastTargetPos(), 1);
    if (!current || !previous) return current ? current->ID : previous ? previous->ID : -1;
    Vec3 at = creep.GetWalkerPos();
    // A tie goes to the node ahead. At 0.4 from the previous node and 0.6 from the next, the creep
    // is placed on the previous one.
    return Vec3::Distance(previous->pos, at) < Vec3::Distance(current->pos, at) ? previous->ID
                                                                                : current->ID;
}

int WPSection::ChosenExitNode() const {
    if (!branch) return exitNodeID;
    int idx = parentPath ? parentPath->nextShortestIdx : -1;
    // At a fork the exit follows the path's current shortest choice; -1 means there is no usable
    // choice.
    return idx >= 0 && idx < int(exitNodeIDList.size()) ? exitNodeIDList[idx] : -1;
}

std::vector<Vec3> WPSection::GetPathForUnit(const PathWalker& creep, bool toExit, int blockIdx) {
    BuildPlatform* p = platform.Get();
    if (!isPlatform || !p) return {};
    int target = toExit ? ChosenExitNode() : entryNodeID;
    return p->searchPath(GetUnitNearestNodeID(creep), target, blockIdx, true);
}

// Either end will do, since a creep may also turn back. Forking ends and plain points are not
// searched and count as having a way out.
bool WPSection::HasExitPath(const PathWalker& creep, int blockIdx) {
    BuildPlatform* p = platform.Get();
    if (branch || !isPlatform || !p) return true;
    int from = GetUnitNearestNodeID(creep);
    return !p->searchPath(from, entryNodeID, blockIdx, false).empty() ||
           !p->searchPath(from, exitNodeID, blockIdx, false).empty();
}

// ---- build check ----

bool WPSection::CheckForNode(int nodeIdx) {
    BuildPlatform* p = platform.Get();
    if (!isPlatform || !p) return true;
    if (IsEndNode(nodeIdx)) return false;
    if (!branch) {
        return !p->searchPath(entryNodeID, exitNodeID, nodeIdx, false).empty();
    }
    for (size_t k = 0; k < exitNodeIDList.size(); ++k) {
        // Taking a fork's exit node only removes that exit. With three exits, if the node covers
        // the second and the first leads nowhere, the answer depends on reaching the third.
        if (exitNodeIDList[k] == nodeIdx) continue;
        Path* next = parentPath ? parentPath->NextAt(int(k)) : nullptr;
        if (!next || !next->hasValidDestination) continue;
        if (!p->searchPath(entryNodeID, exitNodeIDList[k], nodeIdx, false).empty()) return true;
    }
    return false;
}

bool WPSection::CheckForNodeAlt(int nodeIdx, const std::vector<Path*>& ignoreList) {
    // A null parentPath also ends here, because HasAlternatePath answers false for it.
    if (!Path::HasAlternatePath(parentPath, ignoreList)) return false;
    std::vector<PathWalker*> creeps = parentPath->GetCreepOnPath();
    const std::vector<int>& blocked = parentPath->blockedSec;
    // Creeps can only be shut in between two cuts, so with no creeps or no earlier cut nothing
    // more is checked.
    if (creeps.empty() || blocked.empty()) return true;

    // The cut that already exists on this path, relative to this section.
    const int me = index;
    int b = blocked.front();
    if (blocked.size() > 1) {
        int lo = std::min(*std::min_element(blocked.begin(), blocked.end()),
                          parentPath->GetWPCount() - 1);
        int hi = std::max(*std::max_element(blocked.begin(), blocked.end()), 0);
        // With cuts at 1 and 5, section 3 passes at once. With cuts at 1 and 2, section 4 is
        // compared with 2; with cuts at 4 and 6, section 2 is compared with 4.
        if (lo < me && me < hi) return true;
        b = me > lo ? hi : lo;
    }
    WPSection* cut = parentPath->GetWpSec(b);
    for (PathWalker* creep : creeps) {
        const int w = creep->GetWalkerSection();
        if (b == me) {
            if (w == me && !HasExitPath(*creep, nodeIdx)) return false;
        } else if (b < me) {
            // With an earlier cut at 1 and this section at 4, a creep in 2 or 3 would be enclosed.
            // One on this section must get out forwards, and one on the cut section must get back
            // to its entry.
            if (b < w && w < me) return false;
            if (w == me && GetPathForUnit(*creep, true, nodeIdx).empty()) return false;
            if (w == b && (!cut || cut->GetPathForUnit(*creep, false, -1).empty())) return false;
        } else {
            // The mirrored case: creeps on this section must get back to its entry, and those on
            // the later cut must reach its exit.
            if (me < w && w < b) return false;
            if (w == me && GetPathForUnit(*creep, false, nodeIdx).empty()) return false;
            if (w == b && (!cut || cut->GetPathForUnit(*creep, true, -1).empty())) return false;
        }
    }
    return true;
}

}  // namespace game
