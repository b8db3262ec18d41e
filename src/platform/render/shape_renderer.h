#pragma once
// ShapeRenderer: a simple solid or flat shape drawn as shaded polygons through the camera:
// boxes (tiles, plinths, walls), cylinders and cones (columns, spires), spheres, and flat
// discs and quads lying in the object's ground plane (range markers, terrain). The shape
// follows its object's position, rotation and scale, so it turns when its object turns.
#include <string_view>

#include "platform/render/renderer.h"

namespace engine {

enum class ShapeKind { Box, Cylinder, Sphere, Disc, Quad };
template <>
struct EnumNames<ShapeKind> {
    static constexpr std::string_view names[] = {"Box", "Cylinder", "Sphere", "Disc", "Quad"};
};

class ShapeRenderer : public ComponentOf<ShapeRenderer, Renderer> {
public:
    ShapeKind shape = ShapeKind::Box;
    Color color = Color::White();
    // Box: width, height, depth. Cylinder: diameter, height. Sphere and Disc: diameter (x).
    // Quad: width (x) and depth (z). Scaled by the object's scale.
    Vec3 size = Vec3::One();
    Vec3 center;            // offset from the object's origin, in its local space
    float taper = 1;        // cylinder: top radius over bottom radius (0 makes a cone)
    int segments = 20;      // cylinder and disc: corners of the circle
    float shading = 0.45f;  // solids: how much the light darkens faces turned away
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 1.5f;  // pixels
    // A soft dark patch on the ground under the shape, cast away from the light: it shows
    // where a thing stands and how high it floats.
    bool shadow = false;
    float shadowScale = 1.1f;           // diameter over the shape's widest footprint
    Color shadowColor{0, 0, 0, 0.35f};  // alpha sets how dark it is
    float groundHeight = 0;             // world height of the ground it falls on
    int shadowOrder = -3;               // sorting order: over the ground, under the solids

    void Fields(FieldVisitor& v) override;
    void Collect(const WorldView& view, DrawList& list) override;

private:
    struct Pose;
    void CollectBox(const WorldView& view, DrawList& list, const Pose& pose);
    void CollectCylinder(const WorldView& view, DrawList& list, const Pose& pose);
    void CollectSphere(const WorldView& view, DrawList& list, const Pose& pose);
    void CollectFlat(const WorldView& view, DrawList& list, const Pose& pose);
    void CollectShadow(const WorldView& view, DrawList& list, const Pose& pose);
};

}  // namespace engine
