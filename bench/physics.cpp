// The pointer's ray among N colliders that walk every frame (creeps on a 25 x 25 field): the
// nearest hit through the physics queries (BM_PointerRay), against testing every collider in
// turn, which is what the query did before it had a broadphase (BM_PointerRayEveryCollider).
// Both include the walk, so the difference between them is the query.
#include "platform/physics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/random.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

class Field {
public:
    explicit Field(int count) {
        engine::Random random(3);
        GameObject* ground = world.CreateObject("ground");
        ground->transform().SetPosition({0, -0.05f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {25, 0.1f, 25};
        for (int i = 0; i < count; ++i) {
            GameObject* o = world.CreateObject("creep");
            o->transform().SetPosition({random.Range(-12.f, 12.f), 0, random.Range(-12.f, 12.f)});
            auto* c = o->AddComponent<engine::SphereCollider>();
            c->radius = 0.25f;
            c->center = {0, 0.3f, 0};
            creeps.push_back(&o->transform());
            colliders.push_back(c);
        }
        colliders.push_back(ground->GetComponent<engine::BoxCollider>());
    }
    // Every creep takes a step (back and forth, so the field keeps its shape).
    void Walk() {
        const float step = (++frame / 50) % 2 ? -0.02f : 0.02f;
        for (engine::Transform* t : creeps) t->Translate({step, 0, 0}, engine::Space::World);
    }
    // The camera's ray through the middle of the screen, towards the field.
    engine::Ray ray{Vec3{2, 14, -12}, Vec3{0, -14, 12}};

    using GameObject = engine::GameObject;
    engine::World world;
    std::vector<engine::Transform*> creeps;
    std::vector<engine::Collider*> colliders;
    int frame = 0;
};

void BM_PointerRay(benchmark::State& state) {
    Field field(int(state.range(0)));
    for (auto _ : state) {
        field.Walk();
        benchmark::DoNotOptimize(field.world.physics().Raycast(field.ray));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerRay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PointerRayEveryCollider(benchmark::State& state) {
    Field field(int(state.range(0)));
    for (auto _ : state) {
        field.Walk();
        std::optional<engine::RaycastHit> best;
        for (engine::Collider* c : field.colliders) {
            if (!c->IsQueryable(engine::kAllLayers)) continue;
            auto hit = c->IntersectRay(field.ray, best ? best->distance : 1e9f);
            if (hit && (!best || hit->distance < best->distance)) best = hit;
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerRayEveryCollider)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
