// Quitting the game while the player holds a tower: the tower goes back where it came from
// and the profile stored on the way out holds it, as it does when the game goes to the
// background. Played on the shipped game with the pointer, on a first run, where the starting
// tower is the player's only one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "battle/kestrom.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "platform/camera.h"
#include "platform/json_tree.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "profile/utility_game.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_turret_item.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {
namespace {

using e2e::Entry;

class QuitMidDrag : public e2e::PlayedGame {
protected:
    QuitMidDrag() : PlayedGame(11) {}

    // Boots into "Map1" on a new profile and opens the merge panel.
    void OpenMergePanel() {
        e2e::BootToMap1(world);
        if (HasFatalFailure()) return;
        Wait(1.f);  // the starting tower is built
        Click(ScreenOfButton(ScreenIds::MainPanel, "Edit"));
        Wait(1.2f);
        ASSERT_TRUE(Frame()->IsPanelVisible(ScreenIds::UnitMergePanel));
    }
    std::optional<engine::Vec2> ScreenOfPedestal(int index) {
        PedestalTurret* p = TowerManager::GetInstance()->GetPedestal(index);
        engine::Camera* cam = world.mainCamera();
        engine::Vec3 s =
            cam->WorldToScreenPoint(p->transform().position() + engine::Vec3(0, 1.2f, 0));
        engine::Vec2 at{s.x, s.y};
        auto hit = world.physics().Raycast(cam->ScreenPointToRay(at));
        if (!hit || hit->gameObject->GetComponentInParent<PedestalTurret>() != p)
            return std::nullopt;
        return at;
    }
    engine::Vec2 ScreenOfSlot(int index) {
        UITurretItem* slot = world.FindObjectOfType<TurretPage>()->GetSlot(index);
        return slot->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // Presses at `from` and moves away without releasing: the tower is in the hand.
    void PickUp(engine::Vec2 from) {
        Press(from);
        for (int i = 1; i <= 12; ++i) MoveTo(from + engine::Vec2(0, -12.f * float(i)));
    }
    engine::Json Stored() {
        return engine::Json::parse(world.prefs().GetString(UtilityGame::kProfileKey), nullptr,
                                   false);
    }
};

TEST_F(QuitMidDrag, TheOnlyTowerTakenFromItsPedestalIsStoredThere) {
    OpenMergePanel();
    if (HasFatalFailure()) return;
    auto at = ScreenOfPedestal(0);
    ASSERT_TRUE(at);
    PickUp(*at);
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr) << "the starting tower is in the hand";
    ASSERT_TRUE(TowerLinks::Profile()->unitTowerOnGamePlay.empty());

    world.ApplicationQuit();
    engine::Json stored = Stored();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["unitTowerOnGamePlay"], engine::Json::array({Entry(1, 0, 0)}));
    EXPECT_EQ(stored["unitTowerOnUI"], engine::Json::array());
}

TEST_F(QuitMidDrag, ABenchTowerInTheHandIsStoredOnItsSlot) {
    OpenMergePanel();
    if (HasFatalFailure()) return;
    Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Buy"));
    Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Buy"));
    // The shop draws the kinds: the bench says which.
    auto* bench = world.FindObjectOfType<TurretPage>();
    const int first = bench->GetSlot(0)->GetUnitTowerData().unitId;
    const int second = bench->GetSlot(1)->GetUnitTowerData().unitId;
    PickUp(ScreenOfSlot(1));
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);

    world.ApplicationQuit();
    engine::Json stored = Stored();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["unitTowerOnUI"],
              engine::Json::array({Entry(first, 0, 0), Entry(second, 0, 1)}));
    EXPECT_EQ(stored["unitTowerOnGamePlay"], engine::Json::array({Entry(1, 0, 0)}));
}

}  // namespace
}  // namespace game
