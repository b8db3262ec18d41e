#pragma once
// AStar: the scene's path-search settings, and the node-graph operations of the build
// platforms: radial node generation, nearest node, A* search with diagonal blocking and the
// three smoothing passes. The search and the smoothing are pure functions over a NodeGraph and
// a SearchSettings, so they run on any graph; the static option queries read the scene's one
// instance.
#include <functional>
#include <string_view>
#include <vector>

#include "grid/node_td.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

class BuildPlatform;

enum class _Smoothing { None = 0, Diagonal = 1, Free = 2 };

// Receives a found route (kept for search clients; the battle itself does not use it).
using SetPathCallbackTD = std::function<void(const std::vector<engine::Vec3>& waypoints)>;

// Everything one search needs besides the graph.
struct SearchSettings {
    float gridSize = 1;
    bool diagonalNeighbour = false;
    _Smoothing smoothing = _Smoothing::None;
    // Free smoothing: true when something lies on the segment (towers and obstacles).
    // Unset: nothing ever blocks.
    std::function<bool(engine::Vec3 from, engine::Vec3 to)> lineBlocked;
};

class AStar : public engine::ComponentOf<AStar> {
public:
    using _Smoothing = game::_Smoothing;

    // ---- scene values ----
    bool flyingBypass = false;
    bool diagonalNeighbour = false;
    _Smoothing pSmoothing = _Smoothing::None;
    void Fields(engine::FieldVisitor& v) override;

    // ---- the scene's instance ----
    static inline engine::Ref<AStar> instance;
    void Awake() override;
    // Makes sure `world` has an instance: finds one, or creates an object "AStar" with one.
    static AStar* Init(engine::World& world);
    static bool EnableFlyingBypass();  // true without an instance
    static bool EnableDiagonal();
    static bool EnableSmoothing();
    static bool EnableDiagonalSmoothing();
    static bool EnableFreeSmoothing();
    // The instance's options with the current grid size; free smoothing casts against the
    // tower and obstacle layers of `world`.
    static SearchSettings CurrentSettings(engine::World* world);

    // ---- node generation ----
    // The radial layout of a formatted platform: a centre node and rings of r * nx nodes.
    static NodeGraph GenerateNode(const BuildPlatform& platform, float gridSize, float heightOffset,
                                  bool diagonal);
    // The same layout from its numbers: nx, ny cells, centred on `centre`.
    static NodeGraph GenerateRadialNodes(engine::Vec3 centre, int nx, int ny, float heightOffset);
    // Links the nodes as rows of nx (bounded to the graph), keeping candidates closer than
    // 1.5 (diagonal) or 1.1 grid sizes.
    static void ConnectNeighbours(NodeGraph& graph, int nx, int ny, float gridSize, bool diagonal);
    // searchMode 0: any node, 1: walkable nodes, 2: non-walkable nodes; nullptr otherwise.
    static NodeTD* GetNearestNode(engine::Vec3 point, NodeGraph& graph, int searchMode);

    // ---- search ----
    // Points from start to end over unblocked nodes, treating blockIdx (>= 0) as blocked; empty
    // when there is no route. The graph's search state is reset afterwards.
    static std::vector<engine::Vec3> Search(int startIdx, int endIdx, NodeGraph& graph,
                                            int blockIdx, bool smoothing,
                                            const SearchSettings& settings);
    // A diagonal step from src to tgt cuts a corner whose node is blocked.
    static bool IsDiagonallyBlocked(const NodeGraph& graph, const NodeTD& src, const NodeTD& tgt,
                                    const SearchSettings& settings);
    static std::vector<engine::Vec3> PathSmoothingFree(std::vector<engine::Vec3> srcPath,
                                                       bool reverse,
                                                       const SearchSettings& settings);
    // Cuts the exact 45-degree corners of a node chain (indices into graph).
    static std::vector<engine::Vec3> PathSmoothing(const NodeGraph& graph, std::vector<int> chain);
    static std::vector<engine::Vec3> ResamplePath(std::vector<engine::Vec3> path, float gridSize);
    static void ResetGraph(NodeGraph& graph);
    static float GetHorizontalDistance(engine::Vec3 p1, engine::Vec3 p2);
};

}  // namespace game

template <>
struct engine::EnumNames<game::_Smoothing> {
    static constexpr std::string_view names[] = {"None", "Diagonal", "Free"};
};
