#pragma once
// TerrainRenderer: a flat stretch of ground in its object's plane, drawn by code. The surface
// is a grid of cells whose colour wanders between two tones by a smooth fixed noise, strewn
// with small specks (tufts, pebbles); around it may stand simple trees and rocks, kept out of
// an inner area so they frame a field without covering it. The seed fixes every place and
// tone, so the same data draws the same picture in every run.
#include <vector>

#include "platform/render/renderer.h"

namespace engine {

class TerrainRenderer : public ComponentOf<TerrainRenderer, Renderer> {
public:
    // ---- the surface ----
    Vec2 size{10, 10};     // world units along x and z, centred on the object
    float cellSize = 1;    // world units; smaller cells show finer variation
    float noiseScale = 4;  // cells per step of the smooth noise
    Color color{0.3f, 0.5f, 0.3f, 1};
    Color colorB{0.35f, 0.56f, 0.32f, 1};  // the second tone the noise moves towards
    int detailCount = 0;                   // specks strewn over the surface
    Color detailColor{0.22f, 0.4f, 0.22f, 1};
    float detailSize = 0.12f;  // world units across a speck
    // Half extents (x, z) of an inner area whose cells are not drawn, for a surround that
    // another ground covers there (saves drawing every pixel twice). 0: none.
    Vec2 hole;

    // ---- props (trees and rocks) ----
    int treeCount = 0;
    int rockCount = 0;
    Vec2 keepOut;  // half extents (x, z) of the inner area left free of props
    Color treeColor{0.16f, 0.38f, 0.2f, 1};
    Color trunkColor{0.36f, 0.25f, 0.16f, 1};
    Color rockColor{0.5f, 0.5f, 0.52f, 1};
    float treeHeight = 1.6f;  // world units, varied a little per tree
    int propOrder = 0;        // sorting order of props (drawn by depth with the other solids)
    int seed = 1;

    void Fields(FieldVisitor& v) override;
    void Collect(const WorldView& view, DrawList& list) override;

private:
    struct Prop {
        Vec3 local;   // position in the object's space
        float scale;  // size factor
        bool tree;
    };
    void CollectSurface(const WorldView& view, DrawList& list);
    void CollectDetails(const WorldView& view, DrawList& list);
    void CollectProp(const WorldView& view, DrawList& list, const Prop& prop);
    void PlaceProps();
    Vec3 Point(float x, float z) const;  // world point of a local ground position

    std::vector<Prop> props_;  // placed once for the current seed and counts
    int placedSeed_ = 0, placedTrees_ = -1, placedRocks_ = -1;
    Vec2 placedSize_, placedKeepOut_;
    std::vector<Vec2> screen_;    // scratch: projected grid corners
    std::vector<uint8_t> front_;  // scratch: grid corner in front of the camera
};

}  // namespace engine
