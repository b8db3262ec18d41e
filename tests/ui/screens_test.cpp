// The battle scene's screens on the game's data: Battle and Edit, leaving the merge panel, the
// end of a battle and claiming its window; the controller's subscription; stars and tabs.
#include "ui/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../building/tower_field.h"
#include "battle/battle_tally.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_find.h"
#include "ui/camera_control.h"
#include "ui/screen_ids.h"
#include "ui/tab_system.h"
#include "ui/ui_star.h"

namespace game::test {
namespace {

// Plays the battle scene's screens by clicking their buttons and checks which panel or window is
// showing, which towers stand and which battle hooks ran. A test that needs towers writes them to
// the profile first, because the field builds its pedestals from the profile when it starts.
// Ending a battle opens the win or lose window, whose buttons lead back to the main panel or
// straight into a new battle. Tests for star rows, which need only a bare world, and for tabs
// built by hand on the frame complete the set.
class Screens : public TowerField {
protected:
    // Replaces two battle hooks with recorders, so no creeps are spawned or cleared through them.
    // The tests read from `calls` what was asked for and in which order.
    Screens() : TowerField(RINGHOLD_DATA_DIR) {
        TowerLinks::spawn = [this] { calls.push_back("spawn"); };
        TowerLinks::clearAllCreep = [this] { calls.push_back("clear creeps"); };
    }
    // The camera control's rig: a pivot and, as its first child, what it zooms.
    void StartWithCamera() {
        // The camera rig must exist before the field starts, so it is built first. The lens begins
        // at a local z of -10, the value that the zoom check in the battle test starts from.
        engine::GameObject* pivot = world.CreateObject("CameraRig");
        camera = pivot->AddComponent<CameraControl>();
        lens = world.CreateObject("Lens", &pivot->transform());
        lens->transform().SetLocalPosition({0, 0, -10});
        StartField();
    }
    // True only when both switches are on. Its negation would already hold with one of them off,
    // so the merge test checks the two fields separately.
    bool CameraFree() const { return camera->enableZoom && camera->enableRotate; }
    CameraControl* camera = nullptr;
    engine::GameObject* lens = nullptr;
    // The flag `window` chooses where the frame looks: false for panels, true for popups such as
    // the win and lose windows. A missing button is reported by name and gives a default point.
    engine::Vec2 ButtonOf(const std::string& screenId, std::string_view name, bool window = false) {
        engine::UiScreen* screen = frame->GetScreen(screenId, window);
        auto* rt = engine::FindChildComponent<engine::RectTransform>(screen->gameObject(), name);
        EXPECT_NE(rt, nullptr) << name;
        return rt ? rt->ScreenRect().center() : engine::Vec2{};
    }
    std::vector<std::string> calls;
};

TEST_F(Screens, EditOpensMergeModeAndDoneReturnsToTheMainPanel) {
    // The pair's second number is the tower's level and the last argument is its pedestal: here
    // level 0 on pedestal 0.
    profile.AddTowerOnGamePLay({1, 0}, 0);
    StartWithCamera();
    EXPECT_TRUE(CameraFree());
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::MainPanel));
    // Towers can be dragged only while the merge panel is open; on the main panel they are locked.
    EXPECT_EQ(ui->dragManageTower, DragManageTower::Locked);
    Click(ButtonOf(ScreenIds::MainPanel, "Edit"));
    Wait(0.4f);
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::UnitMergePanel));
    EXPECT_FALSE(frame->IsPanelVisible(ScreenIds::MainPanel));
    EXPECT_EQ(ui->dragManageTower, DragManageTower::DragAble);
    EXPECT_FALSE(camera->enableZoom);
    EXPECT_FALSE(camera->enableRotate);

    GameControl::StartGame();  // whatever state the battle was in, the main panel resets it
    Click(ButtonOf(ScreenIds::UnitMergePanel, "Exit"));
    Wait(0.4f);
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::MainPanel));
    EXPECT_FALSE(frame->IsPanelVisible(ScreenIds::UnitMergePanel));
    EXPECT_EQ(ui->dragManageTower, DragManageTower::Locked);
    EXPECT_FALSE(GameControl::HasGameStarted());
    EXPECT_TRUE(CameraFree());
}

TEST_F(Screens, BattleStartsTheWavesOnTheGamePlayPanel) {
    StartWithCamera();
    // Drops whatever starting the field recorded, so the list checked below holds only what the
    // Battle button caused.
    calls.clear();
    Click(ButtonOf(ScreenIds::MainPanel, "Battle"));
    Wait(1.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawn"}));
    // The camera pulls back from -10 to -23 as the battle begins. The wait of 1.1 seconds above
    // gives this movement time to finish.
    EXPECT_NEAR(lens->transform().localPosition().z, -23, 1e-3f);
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::GamePlayPanel));
    EXPECT_FALSE(frame->IsPanelVisible(ScreenIds::MainPanel));
}

TEST_F(Screens, ALostBattleOpensTheLoseWindowAndRestoresThePedestals) {
    profile.AddTowerOnGamePLay({1, 2}, 1);
    StartField();
    UnitTower* before = TowerOn(1);
    ASSERT_NE(before, nullptr);
    GameControl::StartGame();
    before->Destroyed(true, true);  // the last tower falls
    Frames(2);
    EXPECT_TRUE(frame->IsWindowOpen(ScreenIds::LosePopup));
    UnitTower* after = TowerOn(1);
    ASSERT_NE(after, nullptr) << "rebuilt from the profile";
    // A different object at the same pedestal shows that the tower was built again, not merely
    // kept; its level of 2 comes from the profile entry.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->level, 2);
    EXPECT_EQ(calls.back(), "clear creeps");

    // The last argument is true because the lose screen is a window, not a panel.
    Click(ButtonOf(ScreenIds::LosePopup, "Claim", true));
    Wait(0.4f);
    EXPECT_FALSE(frame->IsWindowOpen(ScreenIds::LosePopup));
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::MainPanel));
    EXPECT_FALSE(GameControl::HasGameStarted());
}

// The lose window tells the battle as it ended, and Retry plays it again from its start with
// the profile's towers, without passing the main panel.
TEST_F(Screens, TheLoseWindowTellsTheBattleAndRetryPlaysItAgain) {
    profile.AddTowerOnGamePLay({1, 2}, 1);
    StartField();
    UnitTower* before = TowerOn(1);
    ASSERT_NE(before, nullptr);
    GameControl::StartGame();
    // Cleared after the battle starts, so the figures in the window come only from the creeps
    // counted on the next line.
    BattleTally::Reset();
    // The flag says whether a creep reached its goal. Three of the four did not and count as
    // destroyed; the one that arrived does not.
    for (bool arrived : {false, false, true, false}) BattleTally::CreepLeft(arrived);
    // Taking away all the remaining life at once ends the battle as lost, this time with the tower
    // still standing.
    GameControl::LostLife(GameControl::GetLife());
    Frames(2);
    ASSERT_TRUE(frame->IsWindowOpen(ScreenIds::LosePopup));
    auto* lose = dynamic_cast<ClaimPopup*>(frame->GetScreen(ScreenIds::LosePopup, true));
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(lose->stats().creepsDestroyed, 3);
    EXPECT_EQ(lose->stats().life, 0);
    ASSERT_NE(lose->statsLabel.Get(), nullptr);
    const std::string told = lose->statsLabel->plainText();
    EXPECT_EQ(told, "Waves cleared: 0\nLife left: 0\nCreeps destroyed: 3");
    EXPECT_EQ(lose->rewardLabel->plainText(), "") << "no Gold paid here: no reward line";

    calls.clear();
    Click(ButtonOf(ScreenIds::LosePopup, "Retry", true));
    Wait(0.4f);
    EXPECT_TRUE(lose->retried());
    EXPECT_FALSE(frame->IsWindowOpen(ScreenIds::LosePopup));
    // One entry and nothing else: the click on Retry starts the waves once and clears no creeps
    // again.
    EXPECT_EQ(calls, (std::vector<std::string>{"spawn"})) << "the battle starts again";
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::GamePlayPanel));
    EXPECT_FALSE(frame->IsPanelVisible(ScreenIds::MainPanel));
    UnitTower* again = TowerOn(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->level, 2) << "the profile's tower as it was";
}

// The battle is ended with the tower standing and no life taken, and that is what makes it a win
// and not a loss.
TEST_F(Screens, AWonBattleOpensTheWinWindow) {
    profile.AddTowerOnGamePLay({1, 0}, 0);
    StartField();
    GameControl::StartGame();
    GameControl::EndGame();
    Frames(1);
    EXPECT_TRUE(frame->IsWindowOpen(ScreenIds::WinPopup));
    EXPECT_FALSE(frame->IsWindowOpen(ScreenIds::LosePopup));
    Click(ButtonOf(ScreenIds::WinPopup, "Claim", true));
    Wait(0.4f);
    EXPECT_FALSE(frame->IsWindowOpen(ScreenIds::WinPopup));
    EXPECT_TRUE(frame->IsPanelVisible(ScreenIds::MainPanel));
}

TEST_F(Screens, TheControllerStopsListeningWhenItIsDestroyed) {
    StartField();
    // Other objects may listen to the same event, so the test compares with the count at this
    // point instead of expecting a fixed number.
    const size_t listening = Kestrom::onGameOverE.SubscriberCount();
    ASSERT_GE(listening, 1u);
    world.Destroy(&ui->gameObject());
    Frames(1);
    EXPECT_EQ(Kestrom::onGameOverE.SubscriberCount(), listening - 1);
    Kestrom::OnGameOver(true);  // nobody left to open a window: nothing happens
}

TEST(UIStar, StarsCountTheLevelInFives) {
    engine::World world;
    engine::GameObject* row = world.CreateObject("Stars");
    auto* star = row->AddComponent<UIStar>();
    for (int i = 0; i < 5; ++i)
        star->stars.emplace_back(world.CreateObject("Star", &row->transform()));
    struct Case {
        int level, visible;
    };
    // The stars shown are the level's remainder by 5, plus 1. Level 4 shows 5, level 5 starts
    // again at 1, and level 7 leaves 2 and shows 3. StarLevel still returns the full level, not
    // the remainder.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{4, 5}, Case{5, 1}, Case{7, 3}, Case{9, 5}}) {
        star->SetStarLevel(c.level);
        EXPECT_EQ(star->VisibleStars(), c.visible) << "level " << c.level;
        EXPECT_EQ(star->StarLevel(), c.level);
        EXPECT_TRUE(star->stars[0]->activeSelf());
    }
}

// A row that also grows its tower's head: by the stars shown beyond the first, from the head's
// own scale, so level 5 (one star again) is back to that size and nothing compounds.
TEST(UIStar, TheGrownObjectFollowsTheStarsFromItsOwnScale) {
    engine::World world;
    engine::GameObject* head = world.CreateObject("Head");
    head->transform().SetLocalScale({2, 2, 2});
    auto* star = world.CreateObject("Stars")->AddComponent<UIStar>();
    star->grow = head;
    star->growPerLevel = 0.1f;
    struct Case {
        int level;
        float scale;
    };
    // The scale is 2 x (1 + 0.1 x stars beyond the first): level 2 shows three stars, so 2 x 1.2 =
    // 2.4. Level 4 comes twice to show that a repeated call does not grow the head again, and the
    // drop to level 1 gives 2.2 from the original size.
    for (Case c :
         {Case{0, 2}, Case{2, 2.4f}, Case{4, 2.8f}, Case{4, 2.8f}, Case{5, 2}, Case{1, 2.2f}}) {
        star->SetStarLevel(c.level);
        EXPECT_NEAR(head->transform().localScale().x, c.scale, 1e-4f) << "level " << c.level;
        EXPECT_NEAR(head->transform().localScale().y, c.scale, 1e-4f) << "level " << c.level;
    }
    star->growPerLevel = 0;  // the default: the head keeps whatever size it has
    // A size different from the original 2 is set on purpose: if the row still wrote the head's
    // scale with no growth, it would put back 2 instead of leaving 1.
    head->transform().SetLocalScale({1, 1, 1});
    star->SetStarLevel(3);
    EXPECT_EQ(head->transform().localScale(), engine::Vec3::One());
}

TEST_F(Screens, TabsShowTheirOwnPage) {
    StartField();
    engine::GameObject* root = world.CreateObject("Tabs", &frame->gameObject().transform());
    // Inactive while the tabs are put together, so the tab system wakes with both of its lists
    // complete.
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>()->sizeDelta = {400, 100};
    auto* tabs = root->AddComponent<TabSystem>();
    std::vector<TabItem*> items;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* b = world.CreateObject("Tab" + std::to_string(i), &root->transform());
        auto* rt = b->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {100, 60};
        // The centres lie at -75 and 75 and each tab is 100 wide, so they cover -125 to -25 and 25
        // to 125. They do not overlap, and a click at a centre hits one tab only.
        rt->SetAnchoredPosition({float(i) * 150 - 75, 0});
        b->AddComponent<engine::Image>();
        auto* item = b->AddComponent<TabItem>();
        item->button = b->AddComponent<engine::Button>();
        item->tabSystem = tabs;
        item->activeImage = world.CreateObject("On", &b->transform());
        // Tabs and pages are matched by index, so both lists must be filled in the same order.
        tabs->tabItems.emplace_back(item);
        tabs->pages.emplace_back(
            world.CreateObject("Page" + std::to_string(i), &root->transform()));
        items.push_back(item);
    }
    root->SetActive(true);
    Frames(1);
    // No tab has been clicked yet: the first one is active on its own after the first frame.
    EXPECT_TRUE(items[0]->IsActive());
    EXPECT_FALSE(items[1]->IsActive());
    EXPECT_EQ(tabs->currentPage.Get(), tabs->pages[0].Get());
    EXPECT_TRUE(items[0]->activeImage->activeSelf());

    auto center = [](TabItem* t) {
        return t->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center();
    };
    Click(center(items[1]));
    EXPECT_FALSE(items[0]->IsActive());
    EXPECT_TRUE(items[1]->IsActive());
    // Changing tabs must switch off the old page and the old tab's active image as well as switch
    // on the new page.
    EXPECT_FALSE(tabs->pages[0]->activeSelf());
    EXPECT_TRUE(tabs->pages[1]->activeSelf());
    EXPECT_FALSE(items[0]->activeImage->activeSelf());
    EXPECT_EQ(tabs->currentPage.Get(), tabs->pages[1].Get());
    Click(center(items[1]));  // already active: nothing changes
    EXPECT_TRUE(items[1]->IsActive());
    EXPECT_EQ(tabs->itemSelected.Get(), items[1]);
}

}  // namespace
}  // namespace game::test
