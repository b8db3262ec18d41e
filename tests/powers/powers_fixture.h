#pragma once
// A small battlefield for the abilities: a world on the test data (five abilities, two
// effects, two resource types), a camera looking down at a ground plane, a spawner whose
// field holds the creeps a test makes, and an ability manager woken like the scene's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_db.h"
#include "battle/rsc_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render/render_components.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "powers/ability_db.h"
#include "powers/ability_manager.h"
#include "powers/ability_seams.h"
#include "powers/powers_components.h"
#include "units/combat_seams.h"
#include "units/unit.h"
#include "waves/spawn_manager.h"

namespace game::powers_test {

// A creep as far as abilities care: it stands on the field and can be hit.
class FieldCreep : public engine::ComponentOf<FieldCreep, Unit> {
public:
    bool IsCreep() const override { return true; }
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    void Destroyed(bool, bool) override { ++destroyedCalls; }
    int destroyedCalls = 0;
};

class PowersTest : public ::testing::Test {
protected:
    PowersTest() : world(engine::WorldOptions{RINGHOLD_TEST_FIXTURES, "", 7}) {
        ResetHooks();
        world.SetScreenSize(800, 600);
        engine::RegisterRenderComponents(world.registry());
        RegisterPowersComponents(world.registry());
        // Looking straight down at the origin from 10 units up.
        engine::GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 10, 0});
        cam->transform().SetEulerAngles({90, 0, 0});
        camera = cam->AddComponent<engine::Camera>();
        engine::GameObject* ground = world.CreateObject("Ground");
        ground->SetLayer(Kestrom::GetLayerTerrain());
        ground->transform().SetPosition({0, -0.05f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {40, 0.1f, 40};
        world.CreateObject("GameControl")->AddComponent<GameControl>();
        world.CreateObject("RscManager")->AddComponent<RscManager>();
        world.CreateObject("SpawnManager")->AddComponent<SpawnManager>();
        GameControl::StartGame();
        Kestrom::onPopupMessageE.Subscribe([this](const std::string& m) { messages.push_back(m); });
        Kestrom::onActivateAbilityE.Subscribe([this](Ability* a) { activated.push_back(a); });
        Kestrom::onAbilityRscChangedE.Subscribe([this](int v) { energyEvents.push_back(v); });
    }
    ~PowersTest() override { ResetHooks(); }
    static void ResetHooks() {
        CombatSeams::Reset();
        AbilityPerkHooks::Reset();
        Kestrom::ClearAll();
        Rsc_DB::instance = nullptr;
        RscManager::cachedList.clear();
    }

    // The manager, set up before it wakes; one frame later the battle start has run.
    AbilityManager* MakeManager(const std::function<void(AbilityManager&)>& setup = {}) {
        engine::GameObject* o = world.CreateObject("AbilityManager");
        o->SetActive(false);
        auto* m = o->AddComponent<AbilityManager>();
        m->unavailablePrefabIDList = {6, 7};
        m->tgtSelectIndicator = world.resources().LoadTemplate("Prefabs/Ring");
        if (setup) setup(*m);
        o->SetActive(true);
        Frames(2);
        return m;
    }

    FieldCreep* MakeCreep(engine::Vec3 pos, float hp = 100) {
        engine::GameObject* o = world.CreateObject("creep");
        o->SetActive(false);
        o->SetLayer(Kestrom::GetLayerCreep());
        o->transform().SetPosition(pos);
        o->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* c = o->AddComponent<FieldCreep>();
        c->EditStats()[0].hp = hp;
        c->hp = hp;
        c->unitRadius = 0.3f;
        o->SetActive(true);
        SpawnManager::AddActiveUnit(*c);
        return c;
    }

    // Where a world point is on the screen.
    engine::Vec2 ScreenOf(engine::Vec3 p) const {
        engine::Vec3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    // Index of the ability with that name in the battle's list (-1 when absent).
    static int IndexOf(const std::string& name) {
        auto list = AbilityManager::GetAbilityList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->name == name) return int(i);
        return -1;
    }
    void Frames(int n, float seconds = 0.02f) {
        for (int i = 0; i < n; ++i) world.Frame(seconds);
    }
    // Game seconds of play, in frames of one fixed step.
    void Play(float seconds) { Frames(int(seconds / 0.02f + 0.5f)); }

    engine::World world;
    engine::Camera* camera = nullptr;
    std::vector<std::string> messages;
    std::vector<Ability*> activated;
    std::vector<int> energyEvents;
};

}  // namespace game::powers_test
