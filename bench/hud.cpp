// The battle HUD per frame over sixty creeps, as a headless run keeps it: arg 0 the whole HUD
// switched off, 1 only its world-anchored overlays off (what headless runs do), 2 all of it on.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "battle/battle_components.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/json_tree.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "ui/hud/ui_overlays.h"
#include "ui/ui_components.h"
#include "units/unit.h"

namespace {

// A unit that counts as a creep but has no walking code of its own. The benchmark loop moves it by
// hand, which keeps path following out of the HUD's figures.
class BenchCreep : public engine::ComponentOf<BenchCreep, game::Unit> {
public:
    bool IsCreep() const override { return true; }
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
};

// Deactivates the whole object that carries a T, so other components on that object stop as well.
template <class T>
void SwitchOff(engine::World& world) {
    for (T* t : world.FindObjectsOfType<T>()) t->gameObject().SetActive(false);
}

void BM_HudFrame(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    game::Kestrom::ClearAll();
    engine::World world(engine::WorldOptions{RINGHOLD_DATA_DIR, "", 1});
    world.SetScreenSize(1280, 720);
    // Has to come before BuildTree, which creates the HUD's components from the names in the JSON.
    game::RegisterUiComponents(world.registry());
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform().SetPosition({0, 12, -10});
    cam->transform().SetEulerAngles({50, 0, 0});
    cam->AddComponent<engine::Camera>();
    world.CreateObject("GameControl")->AddComponent<game::GameControl>();
    world.CreateObject("RscManager")->AddComponent<game::RscManager>();
    std::ifstream in(std::string(RINGHOLD_DATA_DIR) + "/Screens/HUD.json");
    std::stringstream text;
    text << in.rdbuf();
    engine::GameObject* tmpl =
        world.resources().BuildTree(engine::Json::parse(text.str()), "Screens/HUD.json", true);
    engine::GameObject* hud = world.Instantiate(*tmpl);
    std::vector<BenchCreep*> creeps;
    for (int i = 0; i < 60; ++i) {
        engine::GameObject* o = world.CreateObject("creep");
        o->SetActive(false);
        // Ten columns by six rows around the origin: creep 37 stands at x = 7 - 5 = 2, z = 3 - 3 =
        // 0.
        o->transform().SetPosition({float(i % 10) - 5, 0, float(i / 10) - 3});
        auto* c = o->AddComponent<BenchCreep>();
        c->EditStats()[0].hp = 100;
        c->hp = 50;  // hurt: its bar shows
        o->SetActive(true);
        creeps.push_back(c);
    }
    // Runs with the full HUD for every arg, so all three cases share the same first frame and its
    // cost stays outside the timing. The switching off comes after it.
    world.Frame(1.f / 20);
    if (state.range(0) == 0) hud->SetActive(false);
    if (state.range(0) == 1) {
        SwitchOff<game::UIOverlayHP>(world);
        SwitchOff<game::UIOverlayText>(world);
        SwitchOff<game::UIOverlayConstruct>(world);
        SwitchOff<game::UIDnDStatusOverlay>(world);
    }
    int frame = 0;
    for (auto _ : state) {
        // The small step changes every creep's position each frame, so overlays that follow units
        // have something to follow.
        for (BenchCreep* c : creeps) c->transform().Translate({0, 0, 0.01f});
        // One text every fourth frame is five per game second at 20 frames a second. The creeps
        // take turns: frame 4 picks creep 1, and frame 240 gives 60 % 60 and picks creep 0.
        if (++frame % 4 == 0)
            game::Kestrom::TextOverlay("12", creeps[size_t(frame / 4 % 60)]->GetPos());
        world.Frame(1.f / 20);
    }
    // Done while world is still alive, as it is only destroyed when the function returns.
    game::Kestrom::ClearAll();
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
