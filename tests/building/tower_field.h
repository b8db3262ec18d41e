#pragma once
// A small battlefield for the tower manager: a camera over a 6 x 4 platform whose nineteen
// nodes carry the pedestals, the battle controller, the resources, a screen frame with its
// controller, and the player's profile. The pointer is driven through the engine's input path.
// Used by the building tests (on their fixture towers) and the interface tests (on the game's
// data).
#include <gtest/gtest.h>

#include <string>

#include "../support/pointer_driver.h"
#include "../support/tower_parts.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "grid/build_platform.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "ui/ui_controller.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game::test {

class TowerField : public ::testing::Test, public engine::testing::PointerDriver {
protected:
    explicit TowerField(std::string dataDir = RINGHOLD_TEST_FIXTURES)
        : world(engine::WorldOptions{std::move(dataDir), "", 5}) {
        Kestrom::ClearAll();
        CombatSeams::Reset();
        TowerLinks::Reset();
        RegisterTowerParts(world.registry());
        TowerLinks::profile = [this] { return &profile; };
    }
    ~TowerField() override {
        TowerLinks::Reset();
        CombatSeams::Reset();
        Kestrom::ClearAll();
    }

    // Builds the scene and runs the frames in which it starts (pedestals, restored towers).
    void StartField(int coins = 100) {
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->transform().SetPosition({0, 7, -3.5f});
        cam->transform().SetEulerAngles({63, 0, 0});
        cam->AddComponent<engine::Camera>();

        control = world.CreateObject("GameControl")->AddComponent<GameControl>();
        rsc = world.CreateObject("RscManager")->AddComponent<RscManager>();
        rsc->rscList = {coins};

        engine::GameObject* canvas = world.CreateObject("UI");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        frame = canvas->AddComponent<engine::UiFrame>();
        ui = canvas->AddComponent<UIController>();

        engine::GameObject* p = world.CreateObject("Platform");
        p->transform().SetEulerAngles({90, 0, 0});
        p->transform().SetLocalScale({6, 4, 1});
        p->AddComponent<engine::BoxCollider>()->size = {1, 1, 0.02f};
        platform = p->AddComponent<BuildPlatform>();

        engine::GameObject* m = world.CreateObject("TowerManager", nullptr);
        m->SetActive(false);  // its fields are set before it wakes
        manager = m->AddComponent<TowerManager>();
        manager->buildPlatform = platform;
        manager->unavailablePrefabIDList = unavailableKinds;
        manager->pedestalPref = world.resources()
                                    .LoadTemplate("Prefabs/Building/Pedestal")
                                    ->GetComponent<PedestalTurret>();
        m->SetActive(true);
        Frames(3);
    }

    // Tears the scene down and builds it again from the same profile: a restart of the app.
    void Restart(int coins = 100) {
        for (engine::GameObject* root : world.SceneRoots()) world.Destroy(root);
        Frames(1);
        StartField(coins);
    }

    // ---- where things are ----
    engine::Vec2 ScreenOfPedestal(int index) {
        PedestalTurret* p = manager->GetPedestal(index);
        engine::Vec3 s = world.mainCamera()->WorldToScreenPoint(p->transform().position() +
                                                                engine::Vec3(0, 1.2f, 0));
        auto hit = world.physics().Raycast(world.mainCamera()->ScreenPointToRay({s.x, s.y}));
        EXPECT_TRUE(hit && hit->gameObject == &p->gameObject()) << "pedestal " << index;
        return {s.x, s.y};
    }
    // A point of the screen over the platform between the pedestals of ring 2, off every one.
    engine::Vec2 ScreenOfEmptyGround() { return {40, 40}; }
    UnitTower* TowerOn(int node) {
        PedestalTurret* p = manager->GetPedestal(node);
        return p ? p->TowerOnNode() : nullptr;
    }
    UnitTower* Template(int prefabID) { return manager->GetBuildable(prefabID); }
    // Builds a tower on a pedestal the way the restore does (paying nothing), and lets it finish.
    UnitTower* Place(int prefabID, int node, int level = -1) {
        UnitTower* t =
            TowerManager::BuildTower(Template(prefabID), platform, node, false, false, -1, level);
        return t;
    }
    int Coins() const { return rsc->rscList[0]; }

    engine::World& DrivenWorld() override { return world; }
    engine::World world;
    DataCreatePlayer profile;
    GameControl* control = nullptr;
    RscManager* rsc = nullptr;
    engine::UiFrame* frame = nullptr;
    UIController* ui = nullptr;
    BuildPlatform* platform = nullptr;
    TowerManager* manager = nullptr;
    std::vector<int> unavailableKinds;  // towers left out of the buildable list at start
};

}  // namespace game::test
