// Building the scene's paths: linking, breaking cycles, terrain fitting, sections and the
// enumeration of complete routes.
#include <algorithm>
#include <map>

#include "battle/kestrom.h"
#include "grid/astar.h"
#include "grid/build_platform.h"
#include "grid/building_links.h"
#include "paths/path.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

void Path::Init(engine::World& world) {
    // From here on, a re-route reported by a platform refreshes the distances of the paths.
    BuildingLinks::routesChanged = [] { UpdateDistToEndOnAllPath(); };
    individualPathList.clear();
    completePathList.clear();
    std::vector<Path*> paths = world.FindObjectsOfType<Path>();
    // Cleared in a pass of its own, because InitPath adds entries to the prevPath of other paths;
    // clearing there would wipe links that earlier paths had just added.
    for (Path* p : paths) {
        p->prevPath.clear();
        p->blockedEntryPoint.clear();
    }
    // Links first: every path's prevPath must be complete before cycles are looked for and
    // before any route is enumerated.
    for (Path* p : paths) {
        p->InitPath();
        individualPathList.emplace_back(p);
    }
    BreakCycles();
    // Runs after the cycles are broken, since a removed link also removes an exit from a forking
    // platform.
    for (Path* p : paths) {
        if (p->fitPathToTerrain) p->FitPathToTerrain();
        p->BuildSections();
        // A crossing that is already cut (scene content, or towers placed before the paths
        // were built) counts as blocked from the start.
        for (WPSection& sec : p->wpSecList) sec.UpdateBlockFlags();
        p->UpdateDistance(false);
        p->UpdateDistance(true);
    }
    // Without cycles, going back through prevPath always ends at a start, so beginning at the
    // starts is enough.
    for (Path* p : paths)
        if (p->IsStart()) p->SetupLinkRecursively({});
    UpdateDistToEndOnAllPath();
    if (AStar::EnableFlyingBypass()) UpdateBypassRouteOnAllPath();
}

// Resets the run-time state, so Init can run again over the same paths.
void Path::InitPath() {
    creepOnPath.clear();
    creepSlot_.clear();
    creepGaps_ = 0;
    blockedSec.clear();
    cachedDistList.clear();
    wpSecList.clear();
    hasValidDestination = true;
    nextShortestIdx = 0;
    nextShortestIdxBypass = 0;
    // Keeps the spread under half a cell: with cells of size 2 it is at most 0.9.
    dynamicOffset = std::min(dynamicOffset, 0.45f * GridSize());
    LinkNextPaths();
}

void Path::LinkNextPaths() {
    // A loop counts as an end, so it does not enter itself as a predecessor of other paths.
    if (loop) return;
    // Dead entries go first: the loop below dereferences each one, and later indices into nextPath
    // must name living paths.
    nextPath.erase(std::remove_if(nextPath.begin(), nextPath.end(),
                                  [](const Ref<Path>& p) { return !p.Get(); }),
                   nextPath.end());
    for (auto& next : nextPath) {
        next->prevPath.emplace_back(this);
        next->blockedEntryPoint.push_back(false);
    }
}

// A cycle through nextPath (other than a loop path) would make route enumeration and the
// reachability tests recurse without end: the link that closes it is removed.
void Path::BreakCycles() {
    enum class Mark { Unseen, OnStack, Done };
    std::map<const Path*, Mark> marks;
    // Depth-first walk in which OnStack marks the chain being followed. For A to B to C to A, C
    // finds A on the stack and loses that link. Where two paths merge into C, the second finds C
    // Done and keeps its link.
    auto visit = [&marks](auto& self, Path* p) -> void {
        marks[p] = Mark::OnStack;
        if (!p->loop) {
            for (size_t k = 0; k < p->nextPath.size();) {
                Path* q = p->nextPath[k].Get();
                // Looking up a path not met before creates its mark with value zero, which is
                // Unseen.
                if (q && marks[q] == Mark::OnStack) {
                    engine::log::Errorf(
                        "Path '{}' leads back into '{}' through nextPath, a cycle that is not a "
                        "loop path; the link is removed",
                        p->gameObject().name(), q->gameObject().name());
                    p->nextPath.erase(p->nextPath.begin() + long(k));
                    // The back-link and its blocked flag are erased at the same index, which keeps
                    // the two lists parallel. Only one pair goes, to match the one link removed.
                    for (size_t j = 0; j < q->prevPath.size(); ++j)
                        if (q->prevPath[j].Get() == p) {
                            q->prevPath.erase(q->prevPath.begin() + long(j));
                            q->blockedEntryPoint.erase(q->blockedEntryPoint.begin() + long(j));
                            break;
                        }
                    // k stays where it is, since the next link has moved into this place.
                    continue;
                }
                if (q && marks[q] == Mark::Unseen) self(self, q);
                ++k;
            }
        }
        marks[p] = Mark::Done;
    };
    for (auto& ref : individualPathList)
        if (Path* p = ref.Get(); p && marks[p] == Mark::Unseen) visit(visit, p);
}

namespace {
bool OnPlatformLayer(const GameObject& o) {
    return o.layer() == Kestrom::GetLayerPlatform();
}
}  // namespace

// Replaces the waypoints by closely spaced ones laid on the ground. Platforms stay in the list as
// they are, because BuildSections has to find them there.
void Path::FitPathToTerrain() {
    std::erase_if(waypointTList, [](const Ref<GameObject>& w) { return !w.Get(); });
    if (waypointTList.empty()) return;
    engine::World& w = world();
    // A step of zero or less would never reach the next waypoint, so it is raised to 0.01.
    const float step = std::max(fitPath_stepSize, 0.01f);
    std::vector<Ref<GameObject>> fitted;
    GameObject* first = w.CreateObject("wp0");
    first->transform().SetPosition(waypointTList[0]->transform().position());
    fitted.emplace_back(first);

    int count = 0;
    for (size_t i = 1; i < waypointTList.size(); ++i) {
        GameObject* a = waypointTList[i - 1].Get();
        GameObject* b = waypointTList[i].Get();
        // A stretch that touches a platform is not divided; its end waypoint is kept as the
        // original object.
        if (OnPlatformLayer(*a) || OnPlatformLayer(*b)) {
            ++count;
            fitted.emplace_back(b);
            continue;
        }
        const Vec3 to = b->transform().position();
        Vec3 current = a->transform().position();
        const Vec3 dir = (to - current).Normalized();
        float d = 0;
        do {
            d = Vec3::Distance(current, to);
            current = d <= step ? to : current + dir * step;
            // Only the copy is moved onto the ground. current stays on the straight line, so hills
            // do not bend the steps, and a cast without a hit keeps the line's own height.
            Vec3 point = current;
            engine::RaycastHit hit;
            if (w.physics().Linecast(current + Vec3(0, 999, 0), current - Vec3(0, 999, 0),
                                     engine::kAllLayers, &hit))
                point = hit.point + Vec3(0, fitPath_heightOffset, 0);
            ++count;
            GameObject* wp = w.CreateObject("wp" + std::to_string(count));
            wp->transform().SetPosition(point);
            fitted.emplace_back(wp);
        } while (d > step * (1.f + 1e-4f));
    }
    for (auto& wp : fitted) wp->transform().SetParent(&transform());
    waypointTList = std::move(fitted);
}

void Path::BuildSections() {
    std::erase_if(waypointTList, [](const Ref<GameObject>& w) { return !w.Get(); });
    wpSecList.clear();
    const int last = int(waypointTList.size()) - 1;
    auto pos = [this](int i) { return waypointTList[i]->transform().position(); };
    for (int i = 0; i <= last; ++i) {
        GameObject* wp = waypointTList[i].Get();
        BuildPlatform* platform =
            OnPlatformLayer(*wp) ? wp->GetComponent<BuildPlatform>() : nullptr;
        // A platform between two waypoints is crossed from the side of the one before to the side
        // of the one after.
        if (platform && i > 0 && i < last) {
            wpSecList.emplace_back(i, this, platform, pos(i - 1), pos(i + 1));
            platform->AddPath(this);
        } else if (platform && i > 0 && i == last && !loop && !nextPath.empty()) {
            // One exit per next path, in nextPath order, so that an exit index and a nextPath
            // index mean the same choice.
            std::vector<Vec3> exits;
            for (auto& next : nextPath) exits.push_back(next->GetFirstWP());
            wpSecList.emplace_back(i, this, platform, pos(i - 1), exits);
            platform->AddPath(this);
        } else {
            // Also takes platforms in first place, or in last place with nowhere to go on to; they
            // become plain points and do not register this path.
            wpSecList.emplace_back(i, this, wp);
        }
    }
}

// The list is passed by value, so each branch extends its own copy. If A forks into B and C and
// both lead to D, the results are A-B-D and A-C-D.
void Path::SetupLinkRecursively(std::vector<Ref<Path>> list) {
    list.emplace_back(this);
    if (IsEnd()) {
        completePathList.push_back(std::move(list));
        return;
    }
    for (auto& next : nextPath)
        if (Path* n = next.Get(); n && n != this) n->SetupLinkRecursively(list);
}

}  // namespace game
