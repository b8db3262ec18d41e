#pragma once
// Path: one stretch of a creep route: an ordered list of waypoints (normally its children),
// linked to the paths it continues into (a fork) and those that lead into it (a merge). Each
// waypoint becomes a WPSection; a waypoint that is a build platform is crossed along a node
// search, so towers built there re-route, block, or turn back the creeps.
//
// The static side holds every path of the scene and every complete route, chooses the shortest
// open next path at each fork (for walkers and for fliers) and answers whether an end can still
// be reached. Init builds it all once per battle scene.
#include <limits>
#include <unordered_map>
#include <vector>

#include "grid/platform_crossing.h"
#include "paths/wp_section.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

class BuildPlatform;
class PathWalker;

class Path : public engine::ComponentOf<Path, PlatformCrossing> {
public:
    Path() = default;
    // A copy (a template instance) takes the scene values only; Init builds the rest.
    Path(const Path& other);

    // ---- scene values ----
    float dynamicOffset = 0;   // sideways spread of creeps
    bool loop = false;         // a closed loop: an end, no next paths
    bool warpToStart = false;  // loop: jump back instead of walking round
    std::vector<engine::Ref<engine::GameObject>> waypointTList;
    std::vector<engine::Ref<Path>> nextPath;
    bool fitPathToTerrain = false;
    float fitPath_stepSize = 0.25f;
    float fitPath_heightOffset = 0;
    bool showGizmo = true;  // editor drawing only
    engine::Color gizmoColor = engine::Color::Blue();
    float pointRadius = 0.1f;
    void Fields(engine::FieldVisitor& v) override;

    // ---- every path of the scene ----
    static inline std::vector<engine::Ref<Path>> individualPathList;
    static inline std::vector<std::vector<engine::Ref<Path>>> completePathList;
    static void Init(engine::World& world);
    static std::vector<engine::Ref<Path>> GetAllStartingPath();
    static const std::vector<std::vector<engine::Ref<Path>>>& GetCompletePathList() {
        return completePathList;
    }
    static std::vector<Path*>& GetAllStartingPathOfPath(Path& path, std::vector<Path*>& list);
    static Path* GetNextShortestPath(Path* path, bool bypass);
    static bool HasValidDestination(Path* path, const std::vector<Path*>& ignoreList = {});
    static bool HasAlternatePath(Path* path, const std::vector<Path*>& ignoreList = {});
    static void UpdateDistToEndOnAllPath();
    static void UpdateBypassRouteOnAllPath();

    // ---- shape ----
    bool IsStart() const { return prevPath.empty(); }
    bool IsEnd() const { return loop || nextPath.empty(); }
    bool HasBranchingPlatformEnd() const;
    int GetWPCount() const { return int(wpSecList.size()); }
    WPSection* GetWpSec(int idx);
    std::vector<engine::Vec3> GetWP(int idx, bool bypass) const;
    engine::Vec3 GetSpawnPoint() const;
    engine::Vec3 GetFirstWP() const;
    engine::Vec3 GetLastWP(int idx = 0) const;
    std::vector<engine::Vec3> GetAllWaypointList() const;

    // ---- blocking ----
    bool IsBlocked() const { return !blockedSec.empty(); }
    bool IsSecBlocked(int idx) const;
    void AddBlockSec(int idx);
    void RemoveBlockSec(int idx);
    bool IsEntryBlocked(const Path* prevP) const;
    void AddBlockedEntry(const Path* prevP) { SetEntryBlocked(prevP, true); }
    void RemoveBlockedEntry(const Path* prevP) { SetEntryBlocked(prevP, false); }

    // ---- distances and choices ----
    void UpdateDistance(bool bypass);
    float GetDistance(bool recalculate = false, int nextPathIdx = -1, bool bypass = false);
    float GetDistanceToEnd(bool recalculate = false);
    void UpdateDistToEnd() { cachedDistToEnd = CalculateDistToEnd(0); }
    float CalculateDistToEnd(float dist) const;
    Path* GetNextShortestPath() const { return NextAt(nextShortestIdx); }
    Path* GetNextShortestPathFlying() const { return NextAt(nextShortestIdxBypass); }
    Path* NextAt(int idx) const;

    // ---- creeps ----
    void OnCreepEnter(PathWalker* creep);
    void OnCreepExit(PathWalker* creep);
    // The creeps currently on this path that still exist.
    std::vector<PathWalker*> GetCreepOnPath() const;
    bool HasCreep() const { return !GetCreepOnPath().empty(); }

    // ---- platform changes ----
    void UpdatePlatformPath(BuildPlatform* platform, engine::Component* tower) override;
    void UpdateCreepPathInBranchingPlatformEnd();
    bool CheckForNode(BuildPlatform* platform, int nodeIdx) override;
    // A section of this path on `platform` enters or leaves it through the node.
    bool IsEndNodeOn(BuildPlatform* platform, int nodeIdx) const override;
    bool CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx,
                             const std::vector<PlatformCrossing*>& ignoreList) override;

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    float cachedDistToEnd = 0;            // along the current choices, from this path's start
    int nextShortestIdx = 0;              // nextPath index walkers take (-1: none open)
    int nextShortestIdxBypass = 0;        // nextPath index fliers take
    std::vector<bool> blockedEntryPoint;  // per prevPath entry: route from it is cut
    std::vector<int> blockedSec;          // sections without a route across
    bool hasValidDestination = true;      // an end can be reached from here
    std::vector<WPSection> wpSecList;     // one section per waypoint
    std::vector<engine::Ref<Path>> prevPath;
    std::vector<float> cachedDistList;  // forking end: walking length per exit
    float cachedDistance = 0;           // walking length
    float cachedDistanceBypass = 0;     // flying length

private:
    struct CreepEntry {
        PathWalker* walker = nullptr;
        engine::Ref<engine::Object> life;  // empty when the walker is no scene object
        bool tracked = false;
        bool Alive() const { return !tracked || life.Get(); }
    };
    // Creeps assigned to this path, in the order they entered; a creep that left leaves a gap
    // (walker null) until the list is closed up, so entering and leaving take constant time.
    std::vector<CreepEntry> creepOnPath;
    std::unordered_map<const PathWalker*, size_t> creepSlot_;  // walker -> its entry
    size_t creepGaps_ = 0;
    void CloseCreepGaps();

    // initialisation (path_init.cpp)
    void InitPath();
    void LinkNextPaths();
    void FitPathToTerrain();
    void BuildSections();
    void SetupLinkRecursively(std::vector<engine::Ref<Path>> list);
    static void BreakCycles();
    // re-routing (path_platform.cpp)
    bool SectionAffected(const WPSection& sec, engine::Component* tower) const;
    void TurnBackCreepsBefore(WPSection& sec);

    void SetEntryBlocked(const Path* prevP, bool blocked);
    int IndexOfNext(const Path* p) const;
};

}  // namespace game
