#pragma once
// BuildPlatform: a flat scene object on which towers stand. It carries a graph of nodes: the
// places where a tower can be built and, when walkable, the cells creeps find their way through.
// Building on or clearing a node of a walkable platform re-routes every path that crosses it,
// one frame later; CheckForNode refuses a node whose tower would cut creeps off.
#include <vector>

#include "grid/node_td.h"
#include "grid/platform_crossing.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

class BuildPlatform : public engine::ComponentOf<BuildPlatform> {
public:
    // ---- scene values ----
    std::vector<int> unavailablePrefabIDList;  // tower template ids that may not be built here
    bool walkable = false;                     // creeps path across the platform
    bool GizmoShowNodes = true;                // editor display only
    void Fields(engine::FieldVisitor& v) override;

    // ---- life cycle ----
    void Awake() override;  // goes to the platform layer
    void Start() override;  // formatted by the tower manager on the first frame at the latest

    // ---- formatting ----
    void Format(float gridSize, bool autoAdjustTextureToGrid);
    // Formats through the tower manager's hook, or with the current grid size; once.
    void EnsureFormatted();
    void GenerateGraph(float gridSize);
    // One node at the platform's position (a platform made for one freely placed tower).
    void SingleNodePlatform();

    // ---- nodes ----
    engine::Vec3 GetPos() const;
    engine::Quat GetRot() const;
    NodeTD* GetNode(int idx);  // nullptr when out of range
    NodeGraph& GetNodeGraph() { return nodeGraph; }
    void OverrideNodeGraph(NodeGraph graph);
    NodeTD* GetNearestNode(engine::Vec3 point, int searchMode);
    // Centre of the cell under hitPos.
    engine::Vec3 GetTilePos(engine::Vec3 hitPos, float gridSize) const;

    // ---- towers ----
    void BuildTower(int nodeIdx, engine::Component* tower, bool updatePath);
    void RemoveTower(int nodeIdx, bool updatePath);
    // Re-routes the crossing paths one frame later (nothing on a non-walkable platform).
    void UpdatePath(engine::Component* tower);
    // The re-route itself: every crossing path, then the distances of all paths.
    void ApplyPathUpdate(engine::Component* tower);

    // ---- paths ----
    // True when a tower may stand on the node without cutting creeps off.
    bool CheckForNode(int nodeIdx);
    // Route between two nodes with node blockIdx (>= 0) treated as occupied; empty: no route.
    std::vector<engine::Vec3> searchPath(int entryID, int exitID, int blockIdx, bool smooth);
    void AddPath(PlatformCrossing* path);
    const std::vector<engine::Ref<PlatformCrossing>>& GetPathList() const { return pathList; }

    engine::Vec2 size;                                    // cells along x and y, set when formatted
    std::vector<engine::Ref<PlatformCrossing>> pathList;  // paths that cross the platform
    bool formatted = false;
    NodeGraph nodeGraph;         // index = node ID
    engine::Vec2 textureOffset;  // material tiling, for the renderer
    engine::Vec2 textureScale{1, 1};

private:
    engine::Routine UpdatePathNextFrame(engine::Ref<engine::Component> tower);
};

}  // namespace game
