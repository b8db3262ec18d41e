#pragma once
// A battlefield for the battle input, built from fixtures/input/BuildField.json with the
// game's data: a camera over a 6 x 4 platform carrying the pedestals, the battle controller,
// 100 coins, the input coordinator (point-and-build unless a test changes it), the selection
// display, the game's HUD and tower panel, and a build bar. The pointer goes through the
// engine's input path as a player's would.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../support/pointer_driver.h"
#include "battle/battle_components.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_db.h"
#include "battle/rsc_manager.h"
#include "building/building_components.h"
#include "grid/build_platform.h"
#include "grid/grid_components.h"
#include "grid/node_td.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/json_tree.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/world.h"
#include "runtime/runtime_components.h"
#include "ui/hud/hud_seams.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/input/ability_input.h"
#include "ui/ui_components.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_build_button.h"
#include "ui/input/ui_control.h"
#include "ui/input/ui_tower_select.h"
#include "units/combat_seams.h"
#include "units/tower_components.h"
#include "units/tower_db.h"
#include "units/tower_links.h"
#include "units/unit_components.h"
#include "units/unit_tower.h"

namespace game::input_test {

inline constexpr int kCannon = 1;  // prefabID of the game's first tower

class InputField : public ::testing::Test, public engine::testing::PointerDriver {
protected:
    InputField() { ResetHooks(); }
    ~InputField() override { ResetHooks(); }
    static void ResetHooks() {
        Kestrom::ClearAll();
        CombatSeams::Reset();
        TowerLinks::Reset();
        GetHudSeams() = {};
        GetAbilityInput() = {};
        Rsc_DB::instance = nullptr;
        RscManager::cachedList.clear();
        GameControl::seams = {};
    }

    // Builds the scene; `patch` may change its data first (settings of its components).
    void Open(const std::function<void(engine::Json&)>& patch = {}) {
        auto& r = world.registry();
        engine::RegisterRenderComponents(r);
        RegisterRuntimeComponents(r);
        RegisterBattleCoreComponents(r);
        RegisterGridComponents(r);
        RegisterUnitComponents(r);
        RegisterTowerComponents(r);
        RegisterBuildingComponents(r);
        RegisterUiComponents(r);
        std::ifstream in(std::string(RINGHOLD_TEST_FIXTURES) + "/input/BuildField.json");
        std::stringstream text;
        text << in.rdbuf();
        doc = engine::Json::parse(text.str());
        if (patch) patch(doc);
        world.scenes().RegisterBuilder("BuildField", [this](engine::World& w) {
            engine::ObjectTreeBuilder trees(w, "BuildField.json", false);
            for (size_t i = 0; i < doc["objects"].size(); ++i)
                ASSERT_TRUE(trees.Add(doc["objects"][i], "objects[" + std::to_string(i) + "]"));
            ASSERT_TRUE(trees.Commit());
            trees.Activate();
        });
        ASSERT_TRUE(world.scenes().LoadScene("BuildField"));
        Frames(3);
    }
    // Sets a field of the component of `type` on the scene object `object`.
    static std::function<void(engine::Json&)> Set(const std::string& object, const std::string& key,
                                                  engine::Json value, int component = 0) {
        return [=](engine::Json& d) {
            for (auto& o : d["objects"])
                if (o["name"] == object) o["components"][size_t(component)][key] = value;
        };
    }

    // ---- the towers ----
    UnitTower* Template(int prefabID = kCannon) {
        return TowerManager::GetInstance()->GetBuildable(prefabID);
    }
    // Build, upgrade and sale prices of the template's levels, in coins.
    void SetPrices(std::vector<float> cost, std::vector<float> sell, int prefabID = kCannon) {
        UnitTower* t = Template(prefabID);
        for (size_t i = 0; i < t->statsList().size() && i < cost.size(); ++i) {
            t->EditStats()[i].cost = {cost[i]};
            t->EditStats()[i].sellValue = {sell[i]};
        }
    }
    // A finished tower on a node (placed by the test, not by the player).
    UnitTower* Place(int node, int prefabID = kCannon) {
        UnitTower* t =
            TowerManager::BuildTower(Template(prefabID), Platform(), node, false, false, -1, 0);
        Wait(1.5f);
        return t;
    }
    BuildPlatform* Platform() { return TowerManager::GetInstance()->buildPlatform.Get(); }
    int Coins() { return RscManager::GetResourceList().at(0); }

    // ---- where things are on the screen ----
    // The pedestal nodes lie in rings while the node query snaps to grid tiles, so only some
    // nodes are found at their own screen point: tests press 3, 9 and 12 (and 7, which the
    // pointer finds by the tower standing there).
    engine::Vec2 ScreenOfNode(int node) {
        engine::Vec3 s = world.mainCamera()->WorldToScreenPoint(Platform()->GetNode(node)->GetPos());
        return {s.x, s.y};
    }
    engine::Vec2 ScreenOf(const std::string& name) {
        for (auto* loader : world.FindObjectsOfType<engine::RectTransform>())
            if (loader->gameObject().name() == name && loader->gameObject().activeInHierarchy())
                return loader->ScreenRect().center();
        ADD_FAILURE() << "no visible element " << name;
        return {};
    }
    engine::Vec2 ScreenOf(const UIButton& b) { return b.rectT->ScreenRect().center(); }
    void RightClick(engine::Vec2 p) {
        MoveTo(p);
        world.input().PushMouseButton(1, true);
        Frames(1);
        world.input().PushMouseButton(1, false);
        Frames(2);
    }
    std::string PanelName() {
        UITowerSelect* p = UITowerSelect::instance.Get();
        return p && p->lbTowerName ? p->lbTowerName->plainText() : "<none>";
    }

    engine::World& DrivenWorld() override { return world; }
    engine::World world{engine::WorldOptions{RINGHOLD_DATA_DIR, "", 3}};
    engine::Json doc;
};

}  // namespace game::input_test
