#pragma once
// A battle world with the game's HUD template (data/Screens/HUD.json) instantiated on its own
// canvas, a camera looking at the field, the battle managers, and helpers that press interface
// elements through the input path.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_db.h"
#include "battle/rsc_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/render/shape_renderer.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/world.h"
#include "ui/hud/hud_components.h"
#include "ui/hud/hud_seams.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "waves/spawn_manager.h"

namespace game::hud_test {

// A unit that says it is a creep; nothing else of a creep is needed by the interface.
class HudUnit : public engine::ComponentOf<HudUnit, Unit> {
public:
    bool IsCreep() const override { return true; }
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool InConstruction() const override { return building; }
    bool building = false;
};

inline engine::WorldOptions Data(const std::string& dataDir) {
    engine::WorldOptions o;
    o.dataDir = dataDir;
    return o;
}

class HudWorld : public ::testing::Test {
protected:
    // dataDir: where the resource table comes from (the game's data by default).
    explicit HudWorld(const std::string& dataDir = RINGHOLD_DATA_DIR) : world(Data(dataDir)) {
        Kestrom::ClearAll();
        GetHudSeams() = {};
        Rsc_DB::instance = nullptr;
        RscManager::cachedList.clear();
        GameControl::seams = {};
        world.SetScreenSize(1024, 640);  // not the reference size: scaling is exercised
        RegisterHudComponents(world.registry());
        engine::GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 10, -10});
        cam->transform().SetEulerAngles({45, 0, 0});
        camera = cam->AddComponent<engine::Camera>();
        world.CreateObject("GameControl")->AddComponent<GameControl>();
        world.CreateObject("RscManager")->AddComponent<RscManager>();
    }
    ~HudWorld() override {
        Kestrom::ClearAll();
        GetHudSeams() = {};
    }

    // The game's HUD, built from its data file.
    engine::GameObject* LoadHud() {
        std::ifstream in(std::string(RINGHOLD_DATA_DIR) + "/Screens/HUD.json");
        std::stringstream text;
        text << in.rdbuf();
        engine::Json doc = engine::Json::parse(text.str());
        engine::GameObject* tmpl = world.resources().BuildTree(doc, "Screens/HUD.json", true);
        EXPECT_NE(tmpl, nullptr);
        if (!tmpl) return nullptr;
        hud = world.Instantiate(*tmpl);
        return hud;
    }
    template <class T>
    T* Find(const std::string& name) const {
        return engine::FindChildComponent<T>(*hud, name);
    }
    std::string Text(const std::string& element) const {
        auto* go = engine::FindChildByName(*hud, element);
        auto* label = go ? go->GetComponentInChildren<engine::Label>(true) : nullptr;
        return label ? label->plainText() : "<none>";
    }

    // A wave spawner holding `waves` waves (with no creeps), woken like the scene's.
    SpawnManager* AddSpawner(int waves, bool endless = false) {
        engine::GameObject* o = world.CreateObject("SpawnManager");
        o->SetActive(false);
        auto* sm = o->AddComponent<SpawnManager>();
        sm->waveList.resize(size_t(waves));
        sm->endlessMode = endless;
        o->SetActive(true);
        return sm;
    }

    // A creep template named `name` with a body of this colour, asleep like the scene's.
    UnitCreep* Creep(const std::string& name, engine::Color color = engine::Color::White()) {
        engine::GameObject* o = world.CreateObject(name);
        o->SetActive(false);
        auto* c = o->AddComponent<UnitCreep>();
        c->unitName = name;
        engine::GameObject* body = world.CreateObject("Body");
        body->transform().SetParent(&o->transform());
        body->AddComponent<engine::ShapeRenderer>()->color = color;
        return c;
    }
    // A sub-wave sending `count` copies of `creep`.
    static SubWave Sub(UnitCreep* creep, int count) {
        SubWave s;
        s.prefab = creep;
        s.spawnCount = count;
        return s;
    }

    // A unit at pos with full hit points `hp` and shield `sh`, woken like a template's copy.
    HudUnit* MakeUnit(engine::Vec3 pos, float hp = 100, float sh = 0) {
        engine::GameObject* o = world.CreateObject("creep");
        o->SetActive(false);
        o->transform().SetPosition(pos);
        auto* u = o->AddComponent<HudUnit>();
        u->EditStats()[0].hp = hp;
        u->EditStats()[0].sh = sh;
        u->hp = hp;
        u->sh = sh;
        o->SetActive(true);
        return u;
    }

    // ---- the pointer, through the input path ----
    void Click(engine::Vec2 p) {
        world.input().PushMouseMove(p);
        world.input().PushMouseButton(0, true);
        Frame();
        world.input().PushMouseButton(0, false);
        Frame();
    }
    void ClickElement(const std::string& name) {
        auto* rt = Find<engine::RectTransform>(name);
        ASSERT_NE(rt, nullptr) << name;
        Click(rt->ScreenRect().center());
    }
    void Frame(float seconds = 1.f / 60) { world.Frame(seconds); }
    void Frames(int n, float seconds = 1.f / 60) {
        for (int i = 0; i < n; ++i) world.Frame(seconds);
    }

    engine::World world;
    engine::Camera* camera = nullptr;
    engine::GameObject* hud = nullptr;
};

}  // namespace game::hud_test
