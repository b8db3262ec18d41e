// The build bar on a test scene that builds with it (the game's Map1 builds from the bench):
// point-and-build over a free node, drag-and-drop onto a free-form field, touch mode's two
// taps, prices and limits, and the ring layout.
#include <gtest/gtest.h>

#include <cmath>

#include "input_fixture.h"
#include "ui/hud/ui_utility.h"

namespace game::input_test {
namespace {

class BuildBarTest : public InputField {
protected:
    UIBuildButton& Bar() { return *UIBuildButton::instance; }
    const UIButton& Button(int i) { return Bar().Buttons().at(size_t(i)); }
    std::string Price(int i) { return Button(i).lbMain->plainText(); }
    std::vector<std::string> messages;
    void ListenForMessages() {
        Kestrom::onPopupMessageE.Subscribe([this](const std::string& m) { messages.push_back(m); });
    }
};

TEST_F(BuildBarTest, OneButtonPerBuildableTowerWithItsPrice) {
    Open();
    SetPrices({30}, {10});
    const auto buildable = TowerManager::GetBuildableList();
    ASSERT_EQ(Bar().Buttons().size(), buildable.size());
    EXPECT_EQ(Button(0).rootObj->name(), "Button0");
    EXPECT_EQ(Button(1).rootObj->name(), "Button1");
    EXPECT_FALSE(UIBuildButton::IsActive()) << "point-and-build: closed until a node is pressed";
    Click(ScreenOfNode(9));
    ASSERT_TRUE(UIBuildButton::IsActive());
    EXPECT_EQ(Price(0), "30");
    for (size_t i = 0; i < buildable.size(); ++i) EXPECT_TRUE(Button(int(i)).IsActive()) << i;
}

TEST_F(BuildBarTest, PointAndBuildPaysAndBuildsOnThePressedNode) {
    Open();
    SetPrices({30}, {10});
    ListenForMessages();
    Click(ScreenOfNode(9));
    MoveTo(ScreenOf(Button(0)));
    EXPECT_TRUE(UITooltip::IsVisible()) << "hovering tells what it builds";
    Click(ScreenOf(Button(0)));
    EXPECT_EQ(Coins(), 70);
    EXPECT_FALSE(UIBuildButton::IsActive());
    EXPECT_FALSE(SelectControl::NodeMarkerShown());
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(TowerManager::GetActiveTowerList()[0]->nodeID, 9);
    // Too dear: the message, nothing built, the bar stays.
    SetPrices({500}, {10});
    Click(ScreenOfNode(12));
    Click(ScreenOf(Button(0)));
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient resources"});
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(Coins(), 70);
}

TEST_F(BuildBarTest, APressInTheSameInstantAsTheBarAppearedIsIgnored) {
    Open();
    Click(ScreenOfNode(9));
    Bar().showTime = float(world.time().time);  // as if it had just opened
    Bar().OnBuildButton(Button(0).rootObj.Get(), -1);
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
    Frames(1);
    Bar().OnBuildButton(Button(0).rootObj.Get(), -1);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

TEST_F(BuildBarTest, InTouchModeTheFirstTapShowsAndTheSecondBuilds) {
    Open(Set("BattleInput", "touchMode", true));
    Click(ScreenOfNode(9));
    Click(ScreenOf(Button(0)));
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
    EXPECT_EQ(Bar().touchModeButtonIdx, 0);
    EXPECT_TRUE(Button(0).imgHighlight->gameObject().activeSelf());
    EXPECT_TRUE(UITooltip::IsVisible());
    // Another button moves the arming.
    Click(ScreenOf(Button(1)));
    EXPECT_EQ(Bar().touchModeButtonIdx, 1);
    EXPECT_FALSE(Button(0).imgHighlight->gameObject().activeSelf());
    Click(ScreenOf(Button(1)));
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(TowerManager::GetActiveTowerList()[0]->prefabID, Template(2)->prefabID);
    EXPECT_EQ(Bar().touchModeButtonIdx, -1);
}

TEST_F(BuildBarTest, DragAndDropDragsANewTowerOntoAFreeFormField) {
    Open([](engine::Json& d) {
        Set("TowerManager", "freeFormMode", true)(d);
        Set("BattleInput", "buildMode", "DragNDrop")(d);
    });
    SetPrices({30}, {10});
    ListenForMessages();
    EXPECT_TRUE(UIBuildButton::IsActive()) << "drag-and-drop: the bar is always there";
    // Onto open ground beside the platform, where nothing stands in the way.
    engine::Vec3 ground3 = world.mainCamera()->WorldToScreenPoint({3.6f, 0, 0});
    const engine::Vec2 ground{ground3.x, ground3.y};
    Drag(ScreenOf(Button(0)), ground);
    Wait(0.5f);
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(Coins(), 70);
    // The coins go elsewhere while the tower is in the hand: the drop is refused with the
    // message, costs nothing and leaves no preview tower behind.
    const engine::Vec3 other3 = world.mainCamera()->WorldToScreenPoint({-3.6f, 0, 0});
    const engine::Vec2 other{other3.x, other3.y};
    Press(ScreenOf(Button(0)));
    for (int i = 1; i <= 12; ++i)
        MoveTo(ScreenOf(Button(0)) + (other - ScreenOf(Button(0))) * (i / 12.f));
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);
    RscManager::SpendRsc(std::vector<float>{60});
    Frames(3);
    Release(other);
    Wait(0.5f);
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient Resources"});
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(Coins(), 10);
}

TEST_F(BuildBarTest, DragAndDropButtonsFollowThePerTypeLimit) {
    Open([](engine::Json& d) {
        Set("TowerManager", "freeFormMode", true)(d);
        Set("BattleInput", "buildMode", "DragNDrop")(d);
    });
    Template()->limitInScene = 1;
    EXPECT_TRUE(Button(0).IsInteractable());
    Place(4);
    EXPECT_FALSE(Button(0).IsInteractable()) << "the limit is reached";
    EXPECT_TRUE(Button(1).IsInteractable());
}

TEST_F(BuildBarTest, TheRingLaysTheButtonsAroundTheNode) {
    Open(Set("BattleInput", "usePieMenuForBuild", true));
    const float s = UI::GetScaleFactor(world);
    auto one = Bar().GetPieMenuPos(1, {100, 100, 0}, 120, 70);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].y, 100 + 70 * s);
    auto two = Bar().GetPieMenuPos(2, {100, 100, 0}, 120, 70);
    EXPECT_FLOAT_EQ(two[0].x, 100 + 70 * s);
    EXPECT_FLOAT_EQ(two[1].x, 100 - 70 * s);
    EXPECT_FLOAT_EQ(two[1].y, 100 + 10 * s);
    // Four buttons on a circle of 4 x 0.35 x 70 around the point, the gap at the bottom.
    auto four = Bar().GetPieMenuPos(4, {0, 0, 0}, 120, 70);
    ASSERT_EQ(four.size(), 4u);
    for (auto& p : four) EXPECT_NEAR(std::hypot(p.x, p.y), 98.f, 0.01f);
    EXPECT_NEAR(four[0].x, -four[3].x, 0.01f) << "symmetric about the vertical";
    EXPECT_GT(four[1].y, 0.f);
    // Opened over a node, the buttons sit on that ring on the screen.
    Click(ScreenOfNode(9));
    Frames(1);
    EXPECT_FALSE(Bar().buttonLayoutGroup->enabled());
}

}  // namespace
}  // namespace game::input_test
