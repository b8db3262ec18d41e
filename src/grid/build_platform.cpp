/*
 * Fits a platform to whole grid cells, keeps its node graph, and passes tower changes on to the
 * paths that cross it. Formatting comes first, because placing towers, checking nodes and
 * searching all index into the graph it builds. The formatted flag guards that step, so a graph
 * set by other means is not overwritten by a later Format. A caller can ask CheckForNode before
 * building; BuildTower does not ask it itself. After a change, the crossings are updated first and
 * the global route hook is called last.
 */
#include "grid/build_platform.h"

#include <algorithm>

#include "battle/kestrom.h"
#include "grid/astar.h"
#include "grid/building_links.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

using engine::Vec3;

void BuildPlatform::Fields(engine::FieldVisitor& v) {
    v("unavailablePrefabIDList", unavailablePrefabIDList);
    v("walkable", walkable);
    v("GizmoShowNodes", GizmoShowNodes);
}

// ---- life cycle ----

void BuildPlatform::Awake() {
    gameObject().SetLayer(Kestrom::GetLayerPlatform());
}

void BuildPlatform::Start() {
    EnsureFormatted();
}

// ---- formatting ----

void BuildPlatform::Format(float gridSize, bool autoAdjustTextureToGrid) {
    if (formatted) return;
    if (gridSize <= 0) gridSize = 1;
    engine::Transform& t = transform();
    // Keeps the heading but forces the pitch to 90 degrees, which lays the local x and y axes
    // flat. That is why size.y counts cells along the ground's z direction in GetTilePos.
    t.SetEulerAngles(Vec3(90, t.eulerAngles().y, 0));

    Vec3 world = t.lossyScale();
    // Rounds to the nearest whole cell count, halves to the even number, with at least one cell.
    // At a grid size of 1, a width of 5.4 gives 5 cells and 2.5 gives 2.
    int cellsX = std::max(1, engine::RoundHalfEven(world.x / gridSize));
    int cellsY = std::max(1, engine::RoundHalfEven(world.y / gridSize));
    t.SetLocalScale(Vec3(float(cellsX) * gridSize, float(cellsY) * gridSize, 1));
    size = engine::Vec2(float(cellsX), float(cellsY));

    if (autoAdjustTextureToGrid) {
        Vec3 scaled = t.lossyScale();
        textureOffset = engine::Vec2(0.5f, 0.5f);
        textureScale = engine::Vec2(scaled.x / gridSize, scaled.y / gridSize);
    }
    // Must follow the scale change, since GenerateNode reads the cell counts back from the local
    // scale.
    GenerateGraph(gridSize);
    formatted = true;
}

void BuildPlatform::EnsureFormatted() {
    if (formatted) return;
    if (BuildingLinks::formatPlatform) BuildingLinks::formatPlatform(*this);
    // The hook may be unset or may leave the platform unformatted, so the flag is tested again
    // before falling back to the plain format.
    if (!formatted) Format(GridSize(), false);
}

void BuildPlatform::GenerateGraph(float gridSize) {
    // Replaces the whole graph, so node pointers obtained earlier must not be used afterwards.
    nodeGraph = AStar::GenerateNode(*this, gridSize, 0, AStar::EnableDiagonal());
}

void BuildPlatform::SingleNodePlatform() {
    nodeGraph.clear();
    nodeGraph.emplace_back(0, GetPos());
    // Setting the flag keeps a later EnsureFormatted from replacing the single node with a full
    // layout.
    formatted = true;
}

// ---- nodes ----

Vec3 BuildPlatform::GetPos() const {
    return transform().position();
}

engine::Quat BuildPlatform::GetRot() const {
    return transform().rotation();
}

NodeTD* BuildPlatform::GetNode(int idx) {
    if (idx < 0 || idx >= int(nodeGraph.size())) return nullptr;
    return &nodeGraph[idx];
}

void BuildPlatform::OverrideNodeGraph(NodeGraph graph) {
    // The given graph must keep each node at the index that is its ID, as lookups and neighbour
    // links go by index.
    nodeGraph = std::move(graph);
    formatted = true;
}

NodeTD* BuildPlatform::GetNearestNode(Vec3 point, int searchMode) {
    return AStar::GetNearestNode(point, nodeGraph, searchMode);
}

Vec3 BuildPlatform::GetTilePos(Vec3 hitPos, float gridSize) const {
    if (gridSize <= 0) gridSize = 1;
    const float heading = transform().eulerAngles().y;
    // Undoes the heading so that snapping happens along the platform's own axes; the last line
    // turns the result back. The height of the hit point is kept, and the result is not limited to
    // the platform's edges.
    Vec3 local = engine::Quat::Euler(0, -heading, 0) * (hitPos - GetPos());
    auto snap = [gridSize](float v, float cells) {
        // With an even cell count the platform's centre lies on a cell border, so cell centres are
        // shifted by half a cell. At a grid size of 1, 0.3 snaps to 0.5 on 4 cells and to 0 on 5.
        float half = (int(cells) % 2 == 0) ? gridSize * 0.5f : 0.f;
        return float(engine::RoundHalfEven((v + half) / gridSize)) * gridSize - half;
    };
    local.x = snap(local.x, size.x);
    local.z = snap(local.z, size.y);
    return GetPos() + engine::Quat::Euler(0, heading, 0) * local;
}

// ---- towers ----

void BuildPlatform::BuildTower(int nodeIdx, engine::Component* tower, bool updatePath) {
    NodeTD* node = GetNode(nodeIdx);
    if (!node) {
        engine::log::Warningf("BuildPlatform '{}': no node {} to build on", gameObject().name(),
                              nodeIdx);
        return;
    }
    // The node changes at once, while the crossing paths normally follow a frame later through
    // UpdatePath.
    node->SetTower(tower);
    if (updatePath) UpdatePath(tower);
}

void BuildPlatform::RemoveTower(int nodeIdx, bool updatePath) {
    NodeTD* node = GetNode(nodeIdx);
    if (!node) {
        engine::log::Warningf("BuildPlatform '{}': no node {} to clear", gameObject().name(),
                              nodeIdx);
        return;
    }
    node->ClearTower();
    if (updatePath) UpdatePath(nullptr);
}

void BuildPlatform::UpdatePath(engine::Component* tower) {
    if (!walkable) return;
    // An inactive or disabled platform re-routes immediately instead of starting a routine.
    if (!isActiveAndEnabled()) {
        ApplyPathUpdate(tower);
        return;
    }
    StartRoutine(UpdatePathNextFrame(engine::Ref<engine::Component>(tower)));
}

engine::Routine BuildPlatform::UpdatePathNextFrame(engine::Ref<engine::Component> tower) {
    co_await engine::NextFrame();
    // The reference is resolved only after the wait, because the tower may have been destroyed in
    // the meantime.
    ApplyPathUpdate(tower.Get());
}

void BuildPlatform::ApplyPathUpdate(engine::Component* tower) {
    // Works on a copy, so the loop stays valid if a path update adds to pathList.
    std::vector<engine::Ref<PlatformCrossing>> paths = pathList;
    for (auto& p : paths)
        if (PlatformCrossing* path = p.Get()) path->UpdatePlatformPath(this, tower);
    if (BuildingLinks::routesChanged) BuildingLinks::routesChanged();
}

// ---- paths ----

bool BuildPlatform::CheckForNode(int nodeIdx) {
    if (!GetNode(nodeIdx)) return false;
    if (!walkable) return true;
    // A tower where creeps enter or leave the platform would shut that crossing for good,
    // whatever other way round there is.
    for (auto& p : pathList)
        if (PlatformCrossing* path = p.Get(); path && path->IsEndNodeOn(this, nodeIdx))
            return false;
    // The list is completed before any alternative is asked for, since each crossing is given all
    // the cut-off ones to leave out. If two crossings are cut off, both need another way; one
    // without refuses the node.
    std::vector<PlatformCrossing*> ignoreList;
    for (auto& p : pathList)
        if (PlatformCrossing* path = p.Get(); path && !path->CheckForNode(this, nodeIdx))
            ignoreList.push_back(path);
    for (PlatformCrossing* path : ignoreList)
        if (!path->CheckForNodeAltPath(this, nodeIdx, ignoreList)) return false;
    return true;
}

std::vector<Vec3> BuildPlatform::searchPath(int entryID, int exitID, int blockIdx, bool smooth) {
    // Comes before the settings are read, so that they are taken from this world's instance rather
    // than a missing one or another world's.
    AStar::Init(world());
    SearchSettings settings = AStar::CurrentSettings(&world());
    return AStar::Search(entryID, exitID, nodeGraph, blockIdx, smooth, settings);
}

void BuildPlatform::AddPath(PlatformCrossing* path) {
    if (!path) return;
    // A path listed twice would be re-routed twice on each change, so repeats are ignored.
    for (auto& p : pathList)
        if (p.Get() == path) return;
    pathList.emplace_back(path);
}

}  // namespace game
