// The drawing components as data: registered by name, filled from a template file's fields,
// and copied whole when a template is instantiated.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "render_scene.h"

namespace engine::test {
namespace {

// Checks that a component can be made from its type name and that values written as JSON arrive in
// the object a game would use. The path runs from the registry, which turns a name into a
// component, through BuildTree, which makes the template, to Instantiate, which copies it.
// Registration has to come first, because the world looks up the type names while it builds the
// tree. One check follows the data as far as a drawn pixel.
TEST(RenderComponents, EveryKindIsRegisteredByItsName) {
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    for (const char* name : {"ShapeRenderer", "SpriteRenderer", "LineRenderer", "TrailRenderer",
                             "ParticleSystem", "WorldBar", "WorldText"}) {
        std::unique_ptr<Component> c = registry.Create(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->TypeName(), name);
    }
}

using RenderData = RenderScene;

TEST_F(RenderData, ATemplateFileFillsTheFieldsAndCopiesKeepThem) {
    RegisterRenderComponents(world.registry());
    Json tree = Json::parse(R"({
        "name": "Cannon", "position": [0, 0, 0],
        "components": [
            {"type": "ShapeRenderer", "shape": "Cylinder", "color": "#FF0000", "size": [2, 2, 2],
             "taper": 0.5, "outline": true, "sortingOrder": 3, "shading": 0},
            {"type": "WorldBar", "fill": 0.3, "size": [50, 6]},
            {"type": "WorldText", "text": "Lv 2", "fontSize": 12},
            {"type": "SpriteRenderer", "sprite": "star", "size": [0.5, 0.5]},
            {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 0, 0]], "dashLength": 0.2,
             "gapLength": 0.1},
            {"type": "TrailRenderer", "time": 0.25},
            {"type": "ParticleSystem", "seed": 11, "burstCount": 4, "playOnAwake": false}
        ]})");
    // Capturing starts just before the build, so the zero errors expected below cover reading the
    // fields and nothing earlier.
    LogCapture log;
    GameObject* made = world.resources().BuildTree(tree, "test template", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The checks below read the copy and not the template, so a field passes only if it was both
    // parsed and copied.
    GameObject* cannon = world.Instantiate(*made);
    auto* shape = cannon->GetComponent<ShapeRenderer>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape, ShapeKind::Cylinder);
    EXPECT_EQ(shape->color, Color::Red());
    EXPECT_FLOAT_EQ(shape->taper, 0.5f);
    EXPECT_TRUE(shape->outline);
    EXPECT_EQ(shape->sortingOrder, 3);
    EXPECT_FLOAT_EQ(cannon->GetComponent<WorldBar>()->fill, 0.3f);
    EXPECT_EQ(cannon->GetComponent<WorldText>()->text, "Lv 2");
    EXPECT_EQ(cannon->GetComponent<SpriteRenderer>()->sprite, "star");
    EXPECT_EQ(cannon->GetComponent<LineRenderer>()->positionCount(), 2);
    EXPECT_FLOAT_EQ(cannon->GetComponent<TrailRenderer>()->time, 0.25f);
    auto* particles = cannon->GetComponent<ParticleSystem>();
    EXPECT_EQ(particles->seed, 11);
    // The false from playOnAwake has to survive the copy; a copy that fell back to a default of
    // true would be playing here.
    EXPECT_FALSE(particles->isPlaying());
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::Red()));  // the copy draws; the template does not
}

TEST_F(RenderData, AnUnknownShapeNameIsReportedAsBadContent) {
    RegisterRenderComponents(world.registry());
    Json tree = Json::parse(
        R"({"name": "Odd", "components": [{"type": "ShapeRenderer", "shape": "Torus"}]})");
    LogCapture log;
    world.resources().BuildTree(tree, "odd template", true);
    // The label given to BuildTree is searched for in the message, so the error must say which
    // content is bad. At least one is asked for, which leaves room for a further message about the
    // same mistake.
    EXPECT_GE(log.Count(LogLevel::Error, "odd template"), 1);
}

}  // namespace
}  // namespace engine::test
