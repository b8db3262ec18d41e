#pragma once
// WPSection: one waypoint of a path as creeps cross it: a single point, a crossing of a build
// platform with one exit, or (at the end of a path that forks) a platform crossing with one
// exit per next path. Platform crossings keep the routes the node search found, and are
// searched again when a tower changes the platform.
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class Path;
class BuildPlatform;
class PathWalker;

class WPSection {
public:
    // ---- construction ----
    // A plain waypoint.
    WPSection(int i, Path* path, engine::GameObject* t);
    // A platform crossing from the node nearest entryP to the node nearest exitP.
    WPSection(int i, Path* path, BuildPlatform* p, engine::Vec3 entryP, engine::Vec3 exitP);
    // A forking platform end: one route per exit point (index = next path index).
    WPSection(int i, Path* path, BuildPlatform* p, engine::Vec3 entryP,
              const std::vector<engine::Vec3>& exitPList);

    // ---- points and routes ----
    engine::Vec3 GetEntryPoint() const;
    engine::Vec3 GetExitPoint(int i) const;
    std::vector<engine::Vec3> GetWaypointList(int nextPathIdx, bool bypass) const;
    // Searches the route(s) across the platform again and updates the path's block flags.
    void UpdatePlatformPath();
    // Marks the section blocked when no route crosses, and (forking) each cut exit's entry.
    void UpdateBlockFlags();
    // True when at least one route across exists.
    bool HasRoute() const;
    // The routes a creep could follow through this section (one, or one per exit).
    std::vector<const std::vector<engine::Vec3>*> Routes() const;

    // ---- creeps on the platform ----
    int GetUnitNearestNodeID(const PathWalker& creep);
    std::vector<engine::Vec3> GetPathForUnit(const PathWalker& creep, bool toExit, int blockIdx);
    bool HasExitPath(const PathWalker& creep, int blockIdx);

    // ---- build check ----
    // The node is where creeps enter the platform or (one exit) leave it.
    bool IsEndNode(int nodeIdx) const {
        return isPlatform && (nodeIdx == entryNodeID || (!branch && nodeIdx == exitNodeID));
    }
    bool CheckForNode(int nodeIdx);
    bool CheckForNodeAlt(int nodeIdx, const std::vector<Path*>& ignoreList);

    BuildPlatform* GetPlatform() const { return platform.Get(); }

    Path* parentPath = nullptr;           // owning path
    int index = 0;                        // position in the owner's wpSecList
    engine::Ref<engine::GameObject> wpT;  // waypoint, or the platform's object
    bool isPlatform = false;
    engine::Ref<BuildPlatform> platform;
    int pathID = 0;                          // not used by any operation
    std::vector<engine::Vec3> wpList;        // route across (one exit), or the point
    std::vector<engine::Vec3> wpListBypass;  // flying: entry and exit point
    int entryNodeID = -1;
    int exitNodeID = -1;
    std::vector<std::vector<engine::Vec3>> wpListList;  // forking: one route per exit
    std::vector<int> exitNodeIDList;                    // forking: exit node per next path
    bool branch = false;                                // a forking platform end

private:
    void SetUpPlatform(int i, Path* path, BuildPlatform* p);
    engine::Vec3 NodePos(int id) const;
    engine::Vec3 WaypointPos() const;
    int ChosenExitNode() const;
};

}  // namespace game
