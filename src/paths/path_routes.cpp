// The static route logic: starting paths, the shortest open next path at a fork, reachability
// and the refresh of every path's choices and distances.
#include <algorithm>

#include "paths/path.h"

namespace game {

using engine::Ref;
using engine::Vec3;

namespace {
bool Contains(const std::vector<Path*>& list, const Path* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}
}  // namespace

std::vector<Ref<Path>> Path::GetAllStartingPath() {
    std::vector<Ref<Path>> starts;
    starts.reserve(completePathList.size());
    for (auto& route : completePathList)
        if (!route.empty() && route.front()) starts.push_back(route.front());
    return starts;
}

std::vector<Path*>& Path::GetAllStartingPathOfPath(Path& path, std::vector<Path*>& list) {
    if (path.IsStart()) {
        if (!Contains(list, &path)) list.push_back(&path);
        return list;
    }
    for (auto& prev : path.prevPath)
        if (Path* p = prev.Get()) GetAllStartingPathOfPath(*p, list);
    return list;
}

// Length of one route from position b on, or a negative value when walkers find it cut. Each
// path counts once; a path ending in a forking platform counts for the exit the route takes.
static float RouteLengthFrom(const std::vector<Ref<Path>>& route, size_t b, bool bypass) {
    float sum = 0;
    for (size_t j = b; j + 1 < route.size(); ++j) {
        Path* here = route[j].Get();
        Path* next = route[j + 1].Get();
        if (!here || !next) return -1;
        if (!bypass && (next->IsBlocked() || next->IsEntryBlocked(here))) return -1;
        int e = 0;
        if (here->HasBranchingPlatformEnd()) {
            e = std::max(0, int(std::find(here->nextPath.begin(), here->nextPath.end(), next) -
                                here->nextPath.begin()));
            // A path further along was already counted, for this exit, as the previous
            // step's next path; only the path the walk starts from is counted here.
            if (j == b) sum += here->GetDistance(false, e, bypass);
        }
        sum += Vec3::Distance(here->GetLastWP(e), next->GetFirstWP());
        int onward = 0;
        if (next->HasBranchingPlatformEnd() && j + 2 < route.size()) {
            auto it = std::find(next->nextPath.begin(), next->nextPath.end(), route[j + 2]);
            onward = std::max(0, int(it - next->nextPath.begin()));
        }
        sum += next->GetDistance(false, onward, bypass);
    }
    return sum;
}

Path* Path::GetNextShortestPath(Path* path, bool bypass) {
    if (!path) return nullptr;
    const std::vector<Ref<Path>>* bestRoute = nullptr;
    size_t bestPos = 0;
    float best = kInfinity;
    for (auto& route : completePathList) {
        auto it = std::find(route.begin(), route.end(), path);
        if (it == route.end()) continue;
        size_t b = size_t(it - route.begin());
        float sum = RouteLengthFrom(route, b, bypass);
        if (sum >= 0 && sum < best) {  // ties keep the route found first
            best = sum;
            bestRoute = &route;
            bestPos = b;
        }
    }
    if (!bestRoute || bestPos + 1 >= bestRoute->size()) return nullptr;
    Path* next = (*bestRoute)[bestPos + 1].Get();
    return next == path ? nullptr : next;
}

bool Path::HasValidDestination(Path* path, const std::vector<Path*>& ignoreList) {
    if (!path || path->IsBlocked()) return false;
    if (path->IsEnd()) return true;
    for (auto& next : path->nextPath) {
        Path* n = next.Get();
        if (n && !Contains(ignoreList, n) && HasValidDestination(n, ignoreList)) return true;
    }
    return false;
}

bool Path::HasAlternatePath(Path* path, const std::vector<Path*>& ignoreList) {
    if (!path || path->IsStart()) return false;
    for (auto& prevRef : path->prevPath) {
        Path* p = prevRef.Get();
        if (!p) continue;
        for (auto& qRef : p->nextPath) {
            Path* q = qRef.Get();
            if (!q || q == path || Contains(ignoreList, q)) continue;
            if (!q->hasValidDestination || q->IsEntryBlocked(p)) continue;
            if (HasValidDestination(q, ignoreList)) return true;
        }
        if (HasAlternatePath(p, ignoreList)) return true;
    }
    return false;
}

void Path::UpdateDistToEndOnAllPath() {
    for (auto& ref : individualPathList) {
        Path* path = ref.Get();
        if (!path || path->nextPath.size() <= 1) continue;
        int idx = path->IndexOfNext(GetNextShortestPath(path, false));
        if (idx != path->nextShortestIdx) {
            path->nextShortestIdx = idx;
            path->UpdateCreepPathInBranchingPlatformEnd();
        }
    }
    // Every flag first: the distance walk reads the flags of the paths ahead.
    for (auto& ref : individualPathList)
        if (Path* path = ref.Get()) path->hasValidDestination = HasValidDestination(path);
    for (auto& ref : individualPathList)
        if (Path* path = ref.Get()) path->cachedDistToEnd = path->CalculateDistToEnd(0);
}

void Path::UpdateBypassRouteOnAllPath() {
    for (auto& ref : individualPathList) {
        Path* path = ref.Get();
        if (!path || path->nextPath.size() <= 1) continue;
        path->nextShortestIdxBypass = path->IndexOfNext(GetNextShortestPath(path, true));
    }
}

}  // namespace game
