// The interface and tween engines per frame: 1,000 running tweens (half in sequences) and the
// pointer routed over a canvas of 500 elements.
#include <benchmark/benchmark.h>

#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace {

// Times whole World frames under two steady loads, each built before its loop. The tween case
// keeps endless tweens running, and the pointer case moves the mouse before each frame so that
// routing meets a new position.
void BM_Advance1000Tweens(benchmark::State& state) {
    engine::World world;
    auto& tw = engine::Tweens::Of(world);
    for (int i = 0; i < 500; ++i) {
        auto* o = world.CreateObject("mover");
        tw.Move(o, {10, 0, 0}, 1).SetLoops(-1, engine::LoopType::Yoyo);
        auto* p = world.CreateObject("pulser");
        auto s = tw.MakeSequence();
        // One scale runs at a time in each sequence, so 500 sequences and 500 moves make the 1,000
        // counted below. Endless loops keep that number constant however long the run lasts.
        s.Append(tw.Scale(p, 1.2f, 0.5f)).Append(tw.Scale(p, 1.f, 0.5f)).SetLoops(-1);
    }
    for (auto _ : state) world.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Advance1000Tweens)->Unit(benchmark::kMicrosecond);

void BM_RoutePointerOver500Elements(benchmark::State& state) {
    engine::World world;
    world.SetScreenSize(1366, 768);
    auto* root = world.CreateObject("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    for (int i = 0; i < 500; ++i) {
        auto* o = world.CreateObject("cell", &root->transform());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {40, 40};
        // 25 columns by 20 rows, from -600 to 600 across and -350 to 315 up.
        rt->SetAnchoredPosition({float(i % 25) * 50 - 600, float(i / 25) * 35 - 350});
        o->AddComponent<engine::Image>();
        o->AddComponent<engine::Button>();
    }
    float x = 0;
    for (auto _ : state) {
        // Steps 7, 14 and so on to 1302, then back to 0, staying inside the 1366 wide screen.
        x = x > 1300 ? 0 : x + 7;
        world.input().PushMouseMove({x, 384});
        world.Frame(1.f / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoutePointerOver500Elements)->Unit(benchmark::kMicrosecond);

}  // namespace
