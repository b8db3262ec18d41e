// The perk screen on the game's data: opened from the main panel it pauses the game and shows
// the tree (names, prices, lock reasons), buys through the pointer, and gives the game back its
// speed however it is combined with the pause screen; the generated layout and bad links.
#include "ui/perk_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../building/tower_field.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_find.h"
#include "powers/perk_manager.h"
#include "powers/powers_components.h"
#include "ui/hud/game_pause.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_screens.h"
#include "ui/screen_ids.h"

namespace game::test {
namespace {

// Drives the perk screen inside a running battle field, mostly by pointer clicks, and compares its
// labels, buttons, points and the game's time scale with the static perk list. Each test begins
// with Start, which puts a perk manager in the world before the field starts, and then opens the
// game's own screen or builds a bare one with MakeScreen. Opening and closing go through the
// window frame, so the tests wait a few tenths of a second before reading the result. Perk state
// is reached through static functions, so the fixture resets it on both sides of a test.
class PerkScreenTest : public TowerField {
protected:
    // The base is constructed first, so the world's registry already exists here. The reset keeps
    // perks bought in an earlier test of the same process from counting in this one.
    PerkScreenTest() : TowerField(RINGHOLD_DATA_DIR) {
        RegisterPowersComponents(world.registry());
        PerkManager::ResetProcessState();
    }
    // This body runs before the base class is destroyed, so the world is still alive while the
    // perk hooks are taken off.
    ~PerkScreenTest() override {
        DisconnectPerkSeams();
        PerkManager::ResetProcessState();
    }
    void Start(int points = 0) {
        engine::GameObject* o = world.CreateObject("PerkManager");
        // The object stays inactive until rsc is set, so whatever runs on activation already sees
        // the test's points.
        o->SetActive(false);
        perks = o->AddComponent<PerkManager>();
        perks->rsc = points;
        o->SetActive(true);
        StartField();
    }
    UIPerkScreen* Screen() { return UIPerkScreen::instance.Get(); }
    // Looks the item up by its linked perk's name, not by its place on the screen, and passes over
    // items whose index yields no perk. The result is a reference into the screen's own items, so
    // a test can keep it and read the same item again after a purchase. A screen must exist before
    // the call.
    const UIPerkScreen::UIPerkItem& Item(const std::string& perkName) {
        for (const auto& item : Screen()->Items())
            if (Perk* p = PerkManager::GetPerkFromList(item.linkedPerkIdx);
                p && p->name == perkName)
                return item;
        ADD_FAILURE() << "no item for " << perkName;
        // Static, so the returned reference stays valid after a failed lookup.
        static UIPerkScreen::UIPerkItem none;
        return none;
    }
    static std::string Text(const engine::Ref<engine::Label>& l) {
        return l ? l->plainText() : "<none>";
    }
    // The EXPECT does not stop the test, so a missing object or rectangle is recorded as a failure
    // and a default point is returned instead of following a null pointer.
    engine::Vec2 Center(engine::GameObject* go) {
        auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr);
        return rt ? rt->ScreenRect().center() : engine::Vec2{};
    }
    void OpenFromMainPanel() {
        auto* main = frame->GetScreen(ScreenIds::MainPanel, false);
        Click(Center(engine::FindChildByName(main->gameObject(), "Perks")));
        Wait(0.4f);
    }
    float Scale() const { return world.time().timeScale; }

    PerkManager* perks = nullptr;
};

TEST_F(PerkScreenTest, TheMainPanelOpensTheTreeAndTheGameWaitsUntilItCloses) {
    Start();
    OpenFromMainPanel();
    ASSERT_TRUE(UIPerkScreen::IsShown());
    EXPECT_TRUE(frame->IsWindowOpen(UIPerkScreen::kScreenId));
    EXPECT_EQ(Scale(), 0);
    EXPECT_EQ(Screen()->Items().size(), PerkManager::GetPerkList().size());
    // A lower bound on the game's data: without it the comparison above would also pass with two
    // empty lists.
    EXPECT_GE(Screen()->Items().size(), 12u);
    EXPECT_EQ(Text(Screen()->lbPerkCount), "Purchased Perk: 0");
    const auto& heavy = Item("Heavy Shot");
    EXPECT_EQ(Text(heavy.lbName), "Heavy Shot");
    EXPECT_EQ(Text(heavy.lbCost), "1");
    EXPECT_TRUE(heavy.button->interactable());
    // Two kinds of lock are covered: Rapid Loader waits for a wave, Long Barrels for another perk.
    // In both the reason is read from the item's lbLock.
    const auto& rapid = Item("Rapid Loader");
    EXPECT_EQ(Text(rapid.lbLock), "available after wave 3");
    EXPECT_FALSE(rapid.button->interactable());
    EXPECT_EQ(Text(Item("Long Barrels").lbLock), "require Heavy Shot");
    // The first item is selected: its texts and price, and the purchase button.
    EXPECT_EQ(Text(Screen()->lbPerkName), "Heavy Shot");
    EXPECT_EQ(Text(Screen()->lbPerkUnavailable), "");
    auto* price = Screen()->costItemList[0]->GetComponentInChildren<engine::Label>(true);
    EXPECT_EQ(price->plainText(), "1");
    Click(Center(&Screen()->buttonClose->gameObject()));
    Wait(0.4f);
    EXPECT_FALSE(UIPerkScreen::IsShown());
    EXPECT_EQ(Scale(), 1);
}

// Starts with 3 points and spends them one at a time: Stone Walls leaves 2, then its child Deep
// Ramparts leaves 1. Both the manager's count and the label on the screen have to follow.
TEST_F(PerkScreenTest, BuyingThroughThePointerMarksTheItemAndOpensTheNextOne) {
    Start(3);
    OpenFromMainPanel();
    // The screen lies over the battle bar: it shows the points the player holds itself.
    ASSERT_TRUE(Screen()->lbPerkPoints);
    EXPECT_TRUE(Screen()->lbPerkPoints->gameObject().activeInHierarchy());
    EXPECT_EQ(Text(Screen()->lbPerkPoints), "3");
    // Held across the purchase: the checks below read the new state through this same reference,
    // so a purchase must update the items in place and not rebuild the list.
    const auto& walls = Item("Stone Walls");
    Click(Center(walls.rootObj.Get()));
    EXPECT_EQ(Text(Screen()->lbPerkName), "Stone Walls");
    Click(Center(&Screen()->buttonPurchase->gameObject()));
    EXPECT_TRUE(PerkManager::GetPerk(1)->IsPurchased());
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_EQ(Text(Screen()->lbPerkPoints), "2");
    EXPECT_TRUE(walls.highlight->activeSelf());
    // A bought item stays clickable so that it can still be selected; only the purchase button
    // goes away.
    EXPECT_TRUE(walls.button->interactable());
    EXPECT_FALSE(Screen()->buttonPurchase->gameObject().activeSelf());
    EXPECT_EQ(Text(Screen()->lbPerkCount), "Purchased Perk: 1");
    // Its child opens; selecting the bought perk again offers nothing to buy.
    const auto& ramparts = Item("Deep Ramparts");
    EXPECT_TRUE(ramparts.button->interactable());
    EXPECT_EQ(Text(ramparts.lbLock), "");
    EXPECT_FALSE(ramparts.connector->activeSelf());
    Click(Center(walls.rootObj.Get()));
    EXPECT_FALSE(Screen()->buttonPurchase->gameObject().activeSelf());
    // The purchase button acts on the selected item, so the child has to be clicked before it is
    // bought.
    Click(Center(ramparts.rootObj.Get()));
    Click(Center(&Screen()->buttonPurchase->gameObject()));
    EXPECT_TRUE(ramparts.connector->activeSelf());  // the line to a bought perk lights up
    EXPECT_EQ(Text(Screen()->lbPerkPoints), "1");
    // The default of -1 comes back only if the key was not stored with another value, which is how
    // the test sees that nothing was saved.
    EXPECT_EQ(world.prefs().GetInt("Kestrom_PerkCount", -1), -1);  // the scene stores nothing
}

// With 0 points the perk selected on opening, Heavy Shot at a price of 1, is out of reach. The
// purchase button still takes the click, and the refusal arrives as a popup message.
TEST_F(PerkScreenTest, AnUnaffordablePerkIsRefusedWithTheMessage) {
    Start(0);
    std::vector<std::string> shown;
    Kestrom::onPopupMessageE.Subscribe([&](const std::string& m) { shown.push_back(m); });
    OpenFromMainPanel();
    Click(Center(&Screen()->buttonPurchase->gameObject()));
    // Comparing the whole list also proves that the message came exactly once.
    EXPECT_EQ(shown, std::vector<std::string>{"Insufficient Resource"});
    EXPECT_FALSE(PerkManager::GetPerk(0)->IsPurchased());
    EXPECT_EQ(PerkManager::GetRsc(), 0);
}

// Every order of showing and hiding the two pausing screens, from fast-forward speed.
TEST_F(PerkScreenTest, ThePausingScreensShareOneOwnerOfTheTimeScale) {
    Start();
    // The test adds its own pause screen under the frame, next to the perk screen that the field
    // already has.
    engine::GameObject* p = world.CreateObject("Pause", &frame->transform());
    p->AddComponent<engine::RectTransform>();
    p->AddComponent<UIPauseScreen>();
    struct Step {
        char screen;  // 'k' perk, 'p' pause
        bool show;
    };
    // Two orders show a screen twice but hide it once. Showing must therefore not be counted: a
    // second show that needed a second hide would leave the game at 0 at the end.
    const std::vector<std::vector<Step>> orders = {
        {{'k', true}, {'k', false}},
        {{'k', true}, {'k', true}, {'k', false}},
        {{'k', true}, {'p', true}, {'k', false}, {'p', false}},
        {{'k', true}, {'p', true}, {'p', false}, {'k', false}},
        {{'p', true}, {'k', true}, {'p', false}, {'k', false}},
        {{'p', true}, {'k', true}, {'k', false}, {'p', false}},
        {{'p', true}, {'p', true}, {'k', true}, {'k', true}, {'p', false}, {'k', false}},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        SCOPED_TRACE("order " + std::to_string(o));
        // Set anew for each order, so one order's result cannot carry over into the next. The
        // value is 3 and not 1 so that a return to normal speed is told apart from a return to the
        // earlier speed.
        world.SetTimeScale(3);
        for (size_t i = 0; i < orders[o].size(); ++i) {
            const Step& s = orders[o][i];
            if (s.screen == 'k')
                s.show ? UIPerkScreen::Show(world) : UIPerkScreen::Hide();
            else
                s.show ? UIPauseScreen::Show() : UIPauseScreen::Hide();
            Wait(0.3f);
            // After every step but the last, at least one screen is still up. In the third order,
            // for example, the perk screen is hidden while the pause screen still holds the game
            // at 0.
            if (i + 1 < orders[o].size()) {
                EXPECT_EQ(Scale(), 0) << "step " << i;
            }
        }
        EXPECT_EQ(Scale(), 3);
        EXPECT_FALSE(GamePause::IsPaused(world));
    }
}

// The button reports the new speed of 3 at once while the time scale stays at 0. The choice is
// kept and takes effect when the pause ends.
TEST_F(PerkScreenTest, FastForwardWhilePausedSetsTheSpeedTheGameReturnsTo) {
    Start();
    UIPerkScreen::Show(world);
    Wait(0.3f);
    EXPECT_EQ(UIHudButtons::OnFFButton(world, nullptr, 3), 3);
    EXPECT_EQ(Scale(), 0);
    UIPerkScreen::Hide();
    // Read without a wait: the speed is back by the time Hide returns, not when the window has
    // finished closing.
    EXPECT_EQ(Scale(), 3);
}

// Here the frame closes the window and the screen's own Hide is not called, so the pause must also
// be released on this path or the game would stay at 0.
TEST_F(PerkScreenTest, AClosingFrameGivesTheGameBackToo) {
    Start();
    UIPerkScreen::Show(world);
    Wait(0.3f);
    frame->CloseAllWindows();
    Wait(0.3f);
    EXPECT_EQ(Scale(), 1);
}

// A screen built in the test: a template item under a list, and a hand-placed item.
UIPerkScreen* MakeScreen(engine::World& world, bool custom, int linkedID = -1) {
    // Builds the smallest screen that works: a root, a list and one item with a button and a
    // "Name" label. The same item serves both modes, either as the template to copy or as the only
    // hand-placed entry, linked to the perk ID given.
    engine::GameObject* root = world.CreateObject("Screen");
    // Inactive until every field is filled, because the screen's layout mode and links must be in
    // place before it wakes.
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>();
    auto* s = root->AddComponent<UIPerkScreen>();
    engine::GameObject* list = world.CreateObject("List", &root->transform());
    list->AddComponent<engine::RectTransform>();
    engine::GameObject* item = world.CreateObject("Item", &list->transform());
    item->AddComponent<engine::RectTransform>();
    item->AddComponent<engine::Button>();
    engine::GameObject* name = world.CreateObject("Name", &item->transform());
    name->AddComponent<engine::RectTransform>();
    name->AddComponent<engine::Label>();
    s->customLayout = custom;
    s->perkListParent = list;
    if (custom) {
        s->itemList.resize(1);
        s->itemList[0].rootObj = item;
        s->itemList[0].linkedPerkPID = linkedID;
    } else {
        s->perkItemPrefab = item;
    }
    root->SetActive(true);
    return s;
}

TEST_F(PerkScreenTest, AGeneratedLayoutMakesOneItemPerPerk) {
    Start();
    UIPerkScreen* s = MakeScreen(world, false);
    // One frame lets the screen set itself up before its items are read.
    Frames(1);
    auto perkList = PerkManager::GetPerkList();
    ASSERT_EQ(s->Items().size(), perkList.size());
    for (size_t i = 0; i < perkList.size(); ++i) {
        // Generated items follow the order of the perk list, so item i links to perk i.
        EXPECT_EQ(s->Items()[i].linkedPerkIdx, int(i));
        EXPECT_EQ(Text(s->Items()[i].lbName), perkList[i]->name);
    }
    // Copies take the template's name plus their index, so the third one is "Item2".
    EXPECT_EQ(s->Items()[2].rootObj->name(), "Item2");
}

TEST_F(PerkScreenTest, AnItemLinkedToNoPerkIsHiddenWithTheWarning) {
    Start();
    // Created before the screen, so that a warning given while the screen sets itself up is
    // captured.
    engine::LogCapture log;
    // 77 is the ID of no perk in the game's data, so the link cannot be resolved.
    UIPerkScreen* s = MakeScreen(world, true, 77);
    Frames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No perk with matching prefab found"), 1);
    EXPECT_FALSE(s->Items()[0].rootObj->activeSelf());
    s->SelectItem(0);  // nothing to select, nothing read out of range
    // -1 means that nothing is selected, and Purchase answers false in that state.
    EXPECT_EQ(s->selectedIdx, -1);
    EXPECT_FALSE(s->Purchase());
}

TEST_F(PerkScreenTest, AnEmptyPerkListLeavesAnEmptyScreen) {
    Start();
    // Emptied after the field has started but before the new screen is built, so this screen finds
    // no perks from its first frame.
    perks->perkList.clear();
    UIPerkScreen* s = MakeScreen(world, false);
    Frames(1);
    EXPECT_TRUE(s->Items().empty());
    EXPECT_FALSE(s->Purchase());
    // A refresh with no items must not select index 0, which would lie outside the empty list.
    s->UpdateList();
    EXPECT_EQ(s->selectedIdx, -1);
}

}  // namespace
}  // namespace game::test
