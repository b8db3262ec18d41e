// The shipped creep models and their hit-point bars: every creep's bar floats just over the top
// of its own model, so a tall creep does not hide its bar and a small one does not lose it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/gameobject.h"
#include "platform/render/render_components.h"
#include "platform/render/shape_renderer.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "runtime/runtime_components.h"
#include "units/creep_components.h"
#include "units/unit_components.h"
#include "units/unit_creep.h"

namespace game::test {
namespace {

// Never more than this over the model's top: the bar still reads as the creep's own.
constexpr float kMostAboveTheTop = 0.4f;

// The highest point of every solid the object and its children draw, in world units.
float ModelTop(const engine::GameObject& obj) {
    float top = -1e9f;
    for (const engine::ShapeRenderer* r : obj.GetComponentsInChildren<engine::ShapeRenderer>()) {
        const engine::Vec3 h = r->size * 0.5f;
        if (r->shape == engine::ShapeKind::Sphere) {  // a ball is as tall as it is wide
            const engine::Vec3 s = r->transform().lossyScale();
            const float radius = h.x * std::max({s.x, s.y, s.z});
            top = std::max(top, r->transform().TransformPoint(r->center).y + radius);
            continue;
        }
        for (int i = 0; i < 8; ++i) {
            const engine::Vec3 corner =
                r->center +
                engine::Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
            top = std::max(top, r->transform().TransformPoint(corner).y);
        }
    }
    return top;
}

TEST(CreepModels, EveryShippedCreepsBarFloatsJustOverItsModel) {
    engine::World world{engine::WorldOptions{RINGHOLD_DATA_DIR, "", 1}};
    engine::RegisterRenderComponents(world.registry());
    RegisterRuntimeComponents(world.registry());
    RegisterUnitComponents(world.registry());
    RegisterCreepComponents(world.registry());
    int checked = 0;
    const std::filesystem::path folder =
        std::filesystem::path(RINGHOLD_DATA_DIR) / "Prefabs/Creeps";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        const std::string name = "Prefabs/Creeps/" + file.path().stem().string();
        SCOPED_TRACE(name);
        engine::GameObject* tmpl = world.resources().LoadTemplate(name);
        ASSERT_NE(tmpl, nullptr);
        engine::GameObject* creep =
            world.Instantiate(*tmpl, engine::Vec3{}, engine::Quat::Identity());
        auto* unit = creep->GetComponent<UnitCreep>();
        ASSERT_NE(unit, nullptr);
        const float top = ModelTop(*creep);
        EXPECT_GE(unit->barHeight, top) << "the bar sits inside the model";
        EXPECT_LE(unit->barHeight, top + kMostAboveTheTop) << "the bar floats far above it";
        ++checked;
    }
    EXPECT_GE(checked, 7) << "every kind of creep";
}

}  // namespace
}  // namespace game::test
