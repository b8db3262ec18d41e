// The input coordinator: its settings with and without a scene instance, the build-mode check,
// and the per-frame step with the pointer: selection on press, the secondary click, nothing
// else while a tower is dragged, the ability aiming through its hooks, the end of a battle.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/log.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_utility.h"

namespace game::input_test {
namespace {

TEST(UIControlSettings, WithoutAnInstanceTheDefaultsHold) {
    UIControl::instance = nullptr;
    EXPECT_FLOAT_EQ(UIControl::GetScaleReferenceWidth(), 1366.f);
    EXPECT_FALSE(UIControl::InTouchMode());
    EXPECT_FALSE(UIControl::IsGameScene());
    EXPECT_FALSE(UIControl::InTargetSelectionMode());
}

class UIControlTest : public InputField {};

TEST_F(UIControlTest, TheSceneSettingsReachTheHud) {
    Open([](engine::Json& d) {
        Set("BattleInput", "scaleReferenceWidth", 1920)(d);
        Set("BattleInput", "alwaysShowHPOverlay", true)(d);
        Set("BattleInput", "touchMode", true)(d);
    });
    EXPECT_TRUE(UIControl::IsGameScene());
    EXPECT_TRUE(UIControl::InTouchMode());
    EXPECT_TRUE(UIControl::UsePointNBuildMode());
    EXPECT_FALSE(UIControl::ShowTextOverlay());
    EXPECT_FLOAT_EQ(UI::GetScaleFactor(world), 1920.f / float(world.screenWidth()));
    ASSERT_TRUE(GetHudSeams().alwaysShowHPOverlay);
    EXPECT_TRUE(GetHudSeams().alwaysShowHPOverlay());
    EXPECT_FALSE(GetHudSeams().showTextOverlay());
}

TEST_F(UIControlTest, PointAndBuildWithFreePlacementBecomesDragAndDrop) {
    engine::LogCapture logs;
    Open(Set("TowerManager", "freeFormMode", true));
    EXPECT_TRUE(UIControl::UseDragNDropMode());
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning,
                         "PointNBuild mode is not supported when using FreeFormMode in "
                         "TowerManager, changed to DragNDrop instead"),
              1);
}

TEST_F(UIControlTest, APressSelectsATowerOrOpensTheBuildBarOnAFreeNode) {
    Open();
    UnitTower* tower = Place(7);
    Click(ScreenOfNode(7));
    EXPECT_EQ(UITowerSelect::ShownTower(), tower);
    EXPECT_FALSE(UIBuildButton::IsActive());
    // A free node: the build bar and the marker, the panel closes.
    Click(ScreenOfNode(9));
    EXPECT_TRUE(UIBuildButton::IsActive());
    EXPECT_TRUE(SelectControl::NodeMarkerShown());
    EXPECT_FALSE(UITowerSelect::IsShowing());
    // Outside the platform: everything closes.
    Click({40, 40});
    EXPECT_FALSE(UIBuildButton::IsActive());
    EXPECT_FALSE(SelectControl::NodeMarkerShown());
    // With the bar closed the marker follows the pointer over free nodes.
    MoveTo(ScreenOfNode(3));
    EXPECT_TRUE(SelectControl::NodeMarkerShown());
    MoveTo({40, 40});
    EXPECT_FALSE(SelectControl::NodeMarkerShown());
}

TEST_F(UIControlTest, TheSecondaryClickClearsEverySelectionAndTheBuildBar) {
    Open();
    Click(ScreenOfNode(9));
    ASSERT_TRUE(UIBuildButton::IsActive());
    int cleared = 0;
    GetAbilityInput().clearBarSelection = [&] { ++cleared; };
    RightClick({40, 40});
    EXPECT_FALSE(UIBuildButton::IsActive());
    EXPECT_FALSE(SelectControl::NodeMarkerShown());
    EXPECT_EQ(cleared, 1);
}

TEST_F(UIControlTest, WhileATowerIsDraggedNothingElseHandlesThePointer) {
    Open(Set("BattleInput", "dragNDropOffset", engine::Json::array({0, 30})));
    UnitTower* tower = Place(7);
    TowerManager::CreateDragNDropTower(Template(), false, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(TowerManager::GetInstance()->dndOffset.y, 30.f);
    Press(ScreenOfNode(7));
    EXPECT_FALSE(UITowerSelect::IsShowing()) << "the press belongs to the drag";
    Release(ScreenOfNode(7));
    TowerManager::ExitDragNDropPhase();
    Wait(0.5f);
    Click(ScreenOfNode(7));
    EXPECT_EQ(UITowerSelect::ShownTower(), tower);
}

// The abilities are reached through hooks: a release over the field fires the one being aimed
// (or logs "target not valid"), and with none aimed clears the ability bar.
TEST_F(UIControlTest, AReleaseOverTheFieldFiresTheAimedAbilityOrClearsTheBar) {
    engine::LogCapture logs;
    Open();
    bool aiming = false, valid = true;
    std::vector<std::pair<int, engine::Vec3>> fired;
    int barCleared = 0;
    auto& a = GetAbilityInput();
    a.inTargetSelection = [&] { return aiming; };
    a.targetAt = [&](engine::Vec2, int, engine::Vec3& pos) {
        pos = {1, 0, 2};
        return valid;
    };
    a.activate = [&](int idx, engine::Vec3 pos) { fired.push_back({idx, pos}); };
    a.clearBarSelection = [&] { ++barCleared; };
    Click({300, 300});
    EXPECT_EQ(barCleared, 1);
    EXPECT_TRUE(fired.empty());
    aiming = true;  // drag-and-drop aiming: the manager's own ability
    Click({300, 300});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, -1);
    valid = false;
    Click({300, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(logs.Count(engine::LogLevel::Info, "target not valid"), 1);
}

// Select-and-deploy: the release that ends the press on the ability button is not the target
// tap; the next release over the field is, and an invalid one ends the aiming.
TEST_F(UIControlTest, SelectAndDeployWaitsForTheNextRelease) {
    Open(Set("BattleInput", "targetMode", "SelectNDeploy"));
    std::vector<int> fired;
    bool valid = true;
    auto& a = GetAbilityInput();
    a.targetAt = [&](engine::Vec2, int, engine::Vec3& pos) {
        pos = {};
        return valid;
    };
    a.activate = [&](int idx, engine::Vec3) { fired.push_back(idx); };
    Press({300, 300});
    UIControl::SelectAbility(2);  // as the ability button's press would
    Release({300, 300});
    Frames(2);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), 2);
    EXPECT_TRUE(UIControl::InTargetSelectionMode());
    Click({300, 300});
    EXPECT_EQ(fired, std::vector<int>{2});
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1);
    valid = false;
    UIControl::SelectAbility(1);
    Frames(1);
    Click({300, 300});  // the press that chose it ends here
    Click({300, 300});
    EXPECT_EQ(fired, std::vector<int>{2}) << "an invalid tap fires nothing";
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1) << "and ends the aiming";
}

// An ability still aimed when the scene restarts belongs to the old scene: the first release
// in the new one fires nothing.
TEST_F(UIControlTest, AnAimLeftWhenTheSceneRestartsDoesNotFireInTheNewOne) {
    Open(Set("BattleInput", "targetMode", "SelectNDeploy"));
    std::vector<int> fired;
    auto& a = GetAbilityInput();
    a.targetAt = [](engine::Vec2, int, engine::Vec3& pos) {
        pos = {};
        return true;
    };
    a.activate = [&](int idx, engine::Vec3) { fired.push_back(idx); };
    Press({300, 300});
    UIControl::SelectAbility(2);
    Release({300, 300});
    Frames(2);
    ASSERT_EQ(UIControl::GetPendingAbilityIdx(), 2);

    ASSERT_TRUE(world.scenes().LoadScene("BuildField"));
    Frames(3);
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1);
    EXPECT_FALSE(UIControl::InTargetSelectionMode());
    Click({300, 300});
    EXPECT_TRUE(fired.empty()) << "the old scene's aim fired in the new one";
}

TEST_F(UIControlTest, TheEndOfABattleOpensTheGameOverScreenUnlessTheSceneHasItsOwn) {
    Open();
    Click(ScreenOfNode(9));
    Kestrom::OnGameOver(false);
    Frames(2);
    ASSERT_NE(UIGameOverScreen::instance, nullptr);
    EXPECT_TRUE(UIGameOverScreen::IsActive());
    EXPECT_FALSE(UIBuildButton::IsActive()) << "nothing stays selected on the field";
}

TEST_F(UIControlTest, ASceneWithItsOwnResultScreensKeepsTheGameOverScreenClosed) {
    Open(Set("BattleInput", "useGameOverScreen", false));
    Kestrom::OnGameOver(true);
    Frames(2);
    EXPECT_FALSE(UIGameOverScreen::IsActive());
}

}  // namespace
}  // namespace game::input_test
