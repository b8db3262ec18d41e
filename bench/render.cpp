// One battle-sized frame drawn by the off-screen software target at 1280 x 720: a terrain of
// tiles, 1,000 creeps (sprites and shapes, each with a hit-point bar, every other one with a
// shield bar too) and 19 towers of three shapes each. The goal is under 8 ms a frame.
// The lit variant draws the field as the game ships it: a toned terrain with specks and a
// forest around it, creeps of a body and a head that cast shadows, towers on shadowed plinths.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/render_components.h"
#include "platform/world.h"

namespace {

using namespace engine;

// Builds one fixed scene and times the drawing of it. BuildBattlefield fills a World with a
// camera, ground, towers and creeps, and Look picks the plain or the lit version. BM_BattleFrame
// does this once before its loop, attaches the target, then draws the same unchanged scene in
// every iteration, so the time holds no set-up.
enum class Look { Plain, Lit };

void BuildBattlefield(World& world, Look look = Look::Plain) {
    GameObject* cam = world.CreateObject("Camera");
    cam->transform().SetPosition({0, 22, -20});
    cam->transform().LookAt({0, 0, 1});
    cam->AddComponent<Camera>();
    if (look == Look::Lit) {
        auto* field = world.CreateObject("Field")->AddComponent<TerrainRenderer>();
        field->size = {34, 26};
        field->detailCount = 420;
        field->sortingOrder = -10;
        auto* forest = world.CreateObject("Forest")->AddComponent<TerrainRenderer>();
        forest->transform().SetPosition({0, -0.05f, 0});
        forest->size = {64, 64};
        forest->cellSize = 3;
        forest->treeCount = 230;
        forest->rockCount = 45;
        // 17 x 13 is half of the 34 x 26 field, so trees and rocks stay off it. The hole is 0.1
        // smaller each way, so the forest floor runs slightly under the field's edge and leaves no
        // gap.
        forest->keepOut = {17, 13};
        forest->hole = {16.9f, 12.9f};
        forest->sortingOrder = -11;
    }
    // The look is tested in the loop condition, so the lit scene gets no tiles. The plain one gets
    // 17 x 13 = 221.
    for (int x = -8; x <= 8 && look == Look::Plain; ++x)
        for (int z = -6; z <= 6; ++z) {
            auto* tile = world.CreateObject("Tile")->AddComponent<ShapeRenderer>();
            tile->transform().SetPosition({float(x) * 2, 0, float(z) * 2});
            tile->shape = ShapeKind::Quad;
            tile->size = {1.9f, 1, 1.9f};
            // A negative odd sum leaves -1, which still counts as true: -8 + -5 = -13 takes the
            // first colour, so the chequer holds across zero.
            tile->color = (x + z) % 2 ? Color{0.3f, 0.55f, 0.3f} : Color{0.34f, 0.6f, 0.33f};
            tile->sortingOrder = -10;
        }
    for (int i = 0; i < 19; ++i) {
        // Tower 0 stands in the centre, 1 to 6 at radius 3, 7 to 18 at radius 6.
        float a = float(i) / 19.f * 2 * kPi, r = i == 0 ? 0.f : i < 7 ? 3.f : 6.f;
        GameObject* pedestal = world.CreateObject("Pedestal");
        pedestal->transform().SetPosition({r * std::cos(a), 0.25f, r * std::sin(a)});
        auto* base = pedestal->AddComponent<ShapeRenderer>();
        base->size = {1, 0.5f, 1};
        base->outline = true;
        base->shadow = look == Look::Lit;
        GameObject* tower = world.CreateObject("Tower", &pedestal->transform());
        // The body is 1.3 tall, so its foot is at 0.9 - 0.65 = 0.25, level with the pedestal's
        // top.
        tower->transform().SetLocalPosition({0, 0.9f, 0});
        auto* body = tower->AddComponent<ShapeRenderer>();
        body->shape = ShapeKind::Cylinder;
        body->size = {0.7f, 1.3f, 0.7f};
        body->taper = 0.7f;
        body->color = {0.8f, 0.3f, 0.2f};
        GameObject* turret = world.CreateObject("Turret", &tower->transform());
        turret->transform().SetLocalPosition({0, 0.8f, 0});
        turret->transform().SetLocalEulerAngles({0, float(i) * 40, 0});
        auto* barrel = turret->AddComponent<ShapeRenderer>();
        barrel->size = {0.3f, 0.3f, 1};
        barrel->center = {0, 0, 0.3f};
    }
    static const char* kSprites[] = {"circle", "diamond", "triangle", "star"};
    for (int i = 0; i < 1000; ++i) {
        GameObject* creep = world.CreateObject("Creep");
        float t = float(i) * 0.37f;
        // Two different rates scatter the creeps without random numbers, so every run draws the
        // same layout.
        creep->transform().SetPosition({15 * std::sin(t * 0.7f), 0.4f, 11 * std::cos(t * 1.3f)});
        if (look == Look::Lit) {
            auto* body = creep->AddComponent<ShapeRenderer>();
            body->shape = i % 2 ? ShapeKind::Sphere : ShapeKind::Box;
            body->size = {0.55f, 0.5f, 0.45f};
            body->color = {1, 0.4f, 0.3f};
            body->shadow = true;
            GameObject* head = world.CreateObject("Head", &creep->transform());
            head->transform().SetLocalPosition({0, 0.4f, 0});
            auto* face = head->AddComponent<ShapeRenderer>();
            face->shape = ShapeKind::Sphere;
            face->size = {0.35f, 0.35f, 0.35f};
            face->color = {0.9f, 0.7f, 0.55f};
        } else if (i % 2 == 0) {
            auto* sprite = creep->AddComponent<SpriteRenderer>();
            // Only even i comes here, so it is halved first: 0, 2, 4, 6 pick names 0, 1, 2, 3.
            sprite->sprite = kSprites[i / 2 % 4];
            sprite->size = {0.7f, 0.7f};
            sprite->color = {1, 0.4f, 0.3f};
        } else {
            auto* shape = creep->AddComponent<ShapeRenderer>();
            shape->shape = i % 4 == 1 ? ShapeKind::Sphere : ShapeKind::Box;
            shape->size = {0.6f, 0.6f, 0.6f};
            shape->color = {0.4f, 0.4f, 1};
        }
        auto* hp = creep->AddComponent<WorldBar>();
        hp->offset = {0, 0.6f, 0};
        hp->size = {30, 4};
        hp->fill = float(i % 10) / 10.f;
        if (i % 2) {
            auto* shield = creep->AddComponent<WorldBar>();
            shield->offset = {0, 0.6f, 0};
            // Both bars share one world offset; the 5 on screen keeps the shield bar clear of the
            // 4 high hit-point bar.
            shield->screenOffset = {0, 5};
            shield->size = {30, 3};
            shield->fillColor = {0.3f, 0.6f, 1};
        }
    }
}

void BM_BattleFrame(benchmark::State& state) {
    World world;
    BuildBattlefield(world, state.range(0) ? Look::Lit : Look::Plain);
    OffscreenTarget target(1280, 720);
    target.Attach(world);
    for (auto _ : state) {
        target.DrawFrame(world);
        benchmark::DoNotOptimize(target.surface()->pixels);
    }
    // Read after the loop, this is the last frame's count, which stands for all since the scene
    // does not change.
    state.counters["primitives"] = double(target.lastPrimitiveCount());
}
BENCHMARK(BM_BattleFrame)->ArgName("lit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
