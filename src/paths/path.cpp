/*
 * Answers questions about one path's shape, blocks and lengths, and keeps the list of creeps
 * walking on it. Initialisation fills the sections; UpdateDistance measures them into cached
 * lengths, and CalculateDistToEnd adds those caches up along the chosen next paths. Lengths
 * therefore have to be refreshed before the distances to the end. The creep list and its slot map
 * change together, so that a creep can be found and removed without a search.
 */
#include "paths/path.h"

#include <algorithm>

#include "paths/path_walker.h"
#include "platform/gameobject.h"

namespace game {

using engine::Vec3;

Path::Path(const Path& other)
    : engine::ComponentOf<Path, PlatformCrossing>(other),
      dynamicOffset(other.dynamicOffset),
      loop(other.loop),
      warpToStart(other.warpToStart),
      waypointTList(other.waypointTList),
      nextPath(other.nextPath),
      fitPathToTerrain(other.fitPathToTerrain),
      fitPath_stepSize(other.fitPath_stepSize),
      fitPath_heightOffset(other.fitPath_heightOffset),
      showGizmo(other.showGizmo),
      gizmoColor(other.gizmoColor),
      pointRadius(other.pointRadius) {}

void Path::Fields(engine::FieldVisitor& v) {
    v("dynamicOffset", dynamicOffset);
    v("loop", loop);
    v("warpToStart", warpToStart);
    v("waypointTList", waypointTList);
    v("nextPath", nextPath);
    v("fitPathToTerrain", fitPathToTerrain);
    v("fitPath_stepSize", fitPath_stepSize);
    v("fitPath_heightOffset", fitPath_heightOffset);
    v("showGizmo", showGizmo);
    v("gizmoColor", gizmoColor);
    v("pointRadius", pointRadius);
}

// ---- shape ----

bool Path::HasBranchingPlatformEnd() const {
    return !wpSecList.empty() && wpSecList.back().branch;
}

WPSection* Path::GetWpSec(int idx) {
    return idx >= 0 && idx < GetWPCount() ? &wpSecList[idx] : nullptr;
}

// An index out of range gives an empty list; on a forking platform the current walking choice
// selects the route.
std::vector<Vec3> Path::GetWP(int idx, bool bypass) const {
    if (idx < 0 || idx >= GetWPCount()) return {};
    return wpSecList[idx].GetWaypointList(nextShortestIdx, bypass);
}

Vec3 Path::GetSpawnPoint() const {
    return wpSecList.empty() ? GetFirstWP() : wpSecList.front().GetEntryPoint();
}

Vec3 Path::GetFirstWP() const {
    for (auto& wp : waypointTList)
        if (engine::GameObject* o = wp.Get()) return o->transform().position();
    return transform().position();
}

// idx matters only when the path ends in a forking platform, where it picks the exit; otherwise
// the last waypoint that still exists is used, or the path's own position if there is none.
Vec3 Path::GetLastWP(int idx) const {
    if (HasBranchingPlatformEnd()) return wpSecList.back().GetExitPoint(idx);
    for (auto it = waypointTList.rbegin(); it != waypointTList.rend(); ++it)
        if (engine::GameObject* o = it->Get()) return o->transform().position();
    return transform().position();
}

std::vector<Vec3> Path::GetAllWaypointList() const {
    std::vector<Vec3> points;
    if (wpSecList.empty()) return points;
    // BuildSections never makes section 0 a platform, so a single point stands for it.
    points.push_back(wpSecList.front().GetExitPoint(0));
    for (size_t i = 1; i < wpSecList.size(); ++i) {
        const WPSection& sec = wpSecList[i];
        points.push_back(sec.GetEntryPoint());
        if (!sec.isPlatform) continue;
        std::vector<Vec3> route = sec.GetWaypointList(nextShortestIdx, false);
        points.insert(points.end(), route.begin(), route.end());
    }
    return points;
}

// ---- blocking ----

bool Path::IsSecBlocked(int idx) const {
    return std::find(blockedSec.begin(), blockedSec.end(), idx) != blockedSec.end();
}

void Path::AddBlockSec(int idx) {
    if (!IsSecBlocked(idx)) blockedSec.push_back(idx);
}

void Path::RemoveBlockSec(int idx) {
    blockedSec.erase(std::remove(blockedSec.begin(), blockedSec.end(), idx), blockedSec.end());
}

// blockedEntryPoint runs parallel to prevPath, so one index names the same link in both. A path
// that does not lead into this one counts as not blocked.
bool Path::IsEntryBlocked(const Path* prevP) const {
    for (size_t i = 0; i < prevPath.size() && i < blockedEntryPoint.size(); ++i)
        if (prevPath[i].Get() == prevP) return blockedEntryPoint[i];
    return false;
}

void Path::SetEntryBlocked(const Path* prevP, bool blocked) {
    for (size_t i = 0; i < prevPath.size() && i < blockedEntryPoint.size(); ++i)
        if (prevPath[i].Get() == prevP) blockedEntryPoint[i] = blocked;
}

int Path::IndexOfNext(const Path* p) const {
    for (size_t i = 0; i < nextPath.size(); ++i)
        if (nextPath[i].Get() == p) return int(i);
    return -1;
}

Path* Path::NextAt(int idx) const {
    return idx >= 0 && idx < int(nextPath.size()) ? nextPath[idx].Get() : nullptr;
}

// ---- distances ----

namespace {
float PolylineLength(const std::vector<Vec3>& points) {
    float sum = 0;
    for (size_t i = 1; i < points.size(); ++i) sum += Vec3::Distance(points[i - 1], points[i]);
    return sum;
}
}  // namespace

// Refreshes either the flying length or the walking lengths, never both, so a caller that needs
// the two must call it twice.
void Path::UpdateDistance(bool bypass) {
    float sum = 0;
    if (bypass) {
        for (size_t i = 0; i + 1 < wpSecList.size(); ++i)
            sum += Vec3::Distance(wpSecList[i].GetExitPoint(0), wpSecList[i + 1].GetEntryPoint());
        cachedDistanceBypass = sum;
        return;
    }
    cachedDistList.clear();
    for (size_t i = 1; i < wpSecList.size(); ++i) {
        const WPSection& sec = wpSecList[i];
        sum += Vec3::Distance(wpSecList[i - 1].GetExitPoint(0), sec.GetEntryPoint());
        // A fork stores one total per exit and leaves the crossing out of cachedDistance. With 10
        // walked up to the platform and routes of 4 and 6 across it, the list holds 14 and 16
        // while cachedDistance is 10.
        if (sec.branch) {
            for (auto& route : sec.wpListList)
                cachedDistList.push_back(sum + PolylineLength(route));
        } else if (sec.isPlatform) {
            sum += PolylineLength(sec.wpList);
        }
    }
    cachedDistance = sum;
}

// A negative nextPathIdx means the current walking choice. An index without an entry in
// cachedDistList falls back to cachedDistance.
float Path::GetDistance(bool recalculate, int nextPathIdx, bool bypass) {
    if (recalculate) UpdateDistance(bypass);
    if (bypass) return cachedDistanceBypass;
    if (nextPathIdx < 0) nextPathIdx = nextShortestIdx;
    if (HasBranchingPlatformEnd() && nextPathIdx >= 0 && nextPathIdx < int(cachedDistList.size()))
        return cachedDistList[nextPathIdx];
    return cachedDistance;
}

// Recalculating adds up the cached lengths again but does not measure the sections; UpdateDistance
// does that.
float Path::GetDistanceToEnd(bool recalculate) {
    if (recalculate) UpdateDistToEnd();
    return cachedDistToEnd;
}

// Starts from dist and adds the cached length of each path plus the straight gap to the next one:
// lengths 10 and 5 with a gap of 2 give 17 from a dist of 0. The result is infinite when a path on
// the way has no valid destination or no open choice (index -1).
float Path::CalculateDistToEnd(float dist) const {
    // Cycles are broken at initialisation; the step guard only protects against a graph
    // edited afterwards.
    const Path* p = this;
    for (int guard = 0; guard < 100000; ++guard) {
        if (!p->hasValidDestination) return kInfinity;
        dist += p->HasBranchingPlatformEnd() && !p->cachedDistList.empty() ? p->cachedDistList[0]
                                                                           : p->cachedDistance;
        if (p->IsEnd()) return dist;
        const Path* next = p->NextAt(p->nextShortestIdx);
        if (!next) return kInfinity;
        dist += Vec3::Distance(p->GetLastWP(0), next->GetFirstWP());
        p = next;
    }
    return kInfinity;
}

// ---- creeps ----

void Path::OnCreepEnter(PathWalker* creep) {
    if (!creep) return;
    CreepEntry entry;
    entry.walker = creep;
    // A walker that is an engine object is watched through a reference, so its destruction shows
    // even if it never calls OnCreepExit. Other walkers count as alive until they leave.
    if (auto* obj = dynamic_cast<engine::Object*>(creep)) {
        entry.tracked = true;
        entry.life = obj;
    }
    if (auto it = creepSlot_.find(creep); it != creepSlot_.end()) {
        CreepEntry& held = creepOnPath[it->second];
        // Entering twice keeps the first place in the order.
        if (held.Alive()) return;
        // A walker that was destroyed without leaving, and a new one at its address: the
        // new one takes its place at the end, as it would have after the old one was cleared.
        held = CreepEntry{};
        ++creepGaps_;
    }
    // Taken before the push, the size is the index the new entry will get.
    creepSlot_[creep] = creepOnPath.size();
    creepOnPath.push_back(std::move(entry));
}

void Path::OnCreepExit(PathWalker* creep) {
    auto it = creepSlot_.find(creep);
    if (it == creepSlot_.end()) return;
    // The entry is emptied rather than erased, because erasing would shift the later entries and
    // make their slots in creepSlot_ wrong.
    creepOnPath[it->second] = CreepEntry{};
    creepSlot_.erase(it);
    // Closes up only when gaps are more than half the list: 17 gaps in 33 entries trigger it, 17
    // in 34 do not. This spreads the cost of the pass over many exits.
    if (++creepGaps_ > 16 && creepGaps_ * 2 > creepOnPath.size()) CloseCreepGaps();
}

// Slides the surviving entries to the front in their old order and rebuilds the slot map to match.
// Walkers destroyed without leaving are dropped here too.
void Path::CloseCreepGaps() {
    size_t out = 0;
    creepSlot_.clear();
    for (size_t i = 0; i < creepOnPath.size(); ++i) {
        CreepEntry& e = creepOnPath[i];
        if (!e.walker || !e.Alive()) continue;
        creepSlot_[e.walker] = out;
        if (out != i) creepOnPath[out] = std::move(e);
        ++out;
    }
    creepOnPath.resize(out);
    creepGaps_ = 0;
}

// Returns a separate list, so creeps may enter or leave this path while a caller walks through it.
std::vector<PathWalker*> Path::GetCreepOnPath() const {
    std::vector<PathWalker*> out;
    out.reserve(creepOnPath.size());
    for (auto& e : creepOnPath)
        if (e.walker && e.Alive()) out.push_back(e.walker);
    return out;
}

}  // namespace game
