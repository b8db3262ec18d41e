// The bench of the merge panel on the game's own screens and towers, driven by the pointer:
// buying, merging on the bench, picking up and putting back, and what the profile records.
#include <gtest/gtest.h>

#include <string>

#include "../building/tower_field.h"
#include "platform/log.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_find.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_star.h"
#include "ui/ui_turret_item.h"

namespace game::test {
namespace {

// Adds the bench page to the tower field and finds slots and buttons by their place on the screen,
// so the cases go through the same pointer path as a player. `page` is null until OpenBench() has
// run, so each case calls that before it uses a slot or buys.
class Bench : public TowerField {
protected:
    Bench() : TowerField(RINGHOLD_DATA_DIR) {}

    void OpenBench() {
        StartField();
        manager->PreviewTower();
        Wait(1.1f);
        page = world.FindObjectOfType<TurretPage>();
        ASSERT_NE(page, nullptr);
        // These cases are about the bench itself: purchases as the plain bench makes them (free,
        // the first tower). The shop's prices and kinds are tested on their own.
        page->buyPriceBase = page->buyPriceGrowth = 0;
        page->drawBuyKind = false;
        // Subscribed last, so `told` starts without any message shown while the page was opening.
        Kestrom::onPopupMessageE.Subscribe([this](const std::string& m) { told.push_back(m); });
    }
    // The Buy button's label.
    std::string BuyText() {
        engine::UiScreen* screen = frame->GetScreen(ScreenIds::UnitMergePanel, false);
        return engine::FindChildComponent<engine::Label>(screen->gameObject(), "Text")->plainText();
    }
    std::vector<std::string> told;  // the messages shown
    UITurretItem* Slot(int i) { return page->GetSlot(i); }
    // Worked out anew at each call from the slot's current rectangle, in the screen coordinates
    // the pointer uses.
    engine::Vec2 SlotCenter(int i) {
        return Slot(i)->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    engine::Vec2 ButtonCenter(std::string_view name) {
        engine::UiScreen* screen = frame->GetScreen(ScreenIds::UnitMergePanel, false);
        return engine::FindChildComponent<engine::RectTransform>(screen->gameObject(), name)
            ->ScreenRect()
            .center();
    }
    void Buy(int times = 1) {
        // A real click on the button rather than a call to the page, so a greyed button stops the
        // purchase here as it would for a player.
        for (int i = 0; i < times; ++i) Click(ButtonCenter("Buy"));
    }
    // Levels count from 0: a freshly bought tower is {1, 0}, and it shows one star.
    bool Holds(int slot, int id, int level) {
        UITurretItem* s = Slot(slot);
        return s->GetTurretItemType() == TurretItemType::ExistItem &&
               s->GetUnitTowerData() == UnitTowerData{id, level};
    }
    // Counts instead of searching, so that a duplicate entry left by a merge or a return shows as
    // 2 and a lost one as 0.
    int EntriesOfSlot(int slot) {
        int n = 0;
        for (auto& e : profile.unitTowerOnUI) n += e.indexInList == slot;
        return n;
    }
    TurretPage* page = nullptr;
};

TEST_F(Bench, ANewProfileHasEightEmptySlotsAndBuyingFillsThemInOrder) {
    OpenBench();
    ASSERT_EQ(page->uiTurretItems.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Slot(i)->GetTurretItemType(), TurretItemType::Empty);
    Buy(3);
    // Checks both halves at once: the first three slots hold the tower and the other five must
    // not.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Holds(i, 1, 0), i < 3) << i;
    EXPECT_EQ(Slot(0)->uiStar->VisibleStars(), 1);
    // Each entry is {{id, level}, slot}.
    EXPECT_EQ(profile.unitTowerOnUI,
              (std::vector<UnitTowerIndexData>{{{1, 0}, 0}, {{1, 0}, 1}, {{1, 0}, 2}}));
    EXPECT_EQ(BuyText(), "Buy");
    Buy(5);
    // A copy taken before the ninth click, so the comparison below shows that the click added
    // nothing.
    const auto full = profile.unitTowerOnUI;
    EXPECT_EQ(BuyText(), "The bench is full") << "why the button is greyed";
    Buy();
    EXPECT_EQ(profile.unitTowerOnUI, full);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Holds(i, 1, 0));
}

TEST_F(Bench, EqualTowersMergeOnTheBenchAndOthersAreRefused) {
    OpenBench();
    Buy(2);
    // The merged tower ends up in the slot it was dropped on, and the slot it came from empties.
    Drag(SlotCenter(1), SlotCenter(0));
    EXPECT_TRUE(Holds(0, 1, 1));
    EXPECT_EQ(Slot(0)->uiStar->VisibleStars(), 2);
    EXPECT_EQ(Slot(1)->GetTurretItemType(), TurretItemType::Empty);
    // The raised tower replaces the old entry of its slot; the profile must not keep both.
    EXPECT_EQ(EntriesOfSlot(0), 1);
    EXPECT_EQ(EntriesOfSlot(1), 0);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);

    // A successful merge says nothing, so the one message expected at the end belongs to the
    // refusal.
    EXPECT_TRUE(told.empty());

    Buy();  // slot 1 again, level 0: onto level 1 it does not merge and goes back
    Drag(SlotCenter(1), SlotCenter(0));
    EXPECT_TRUE(Holds(0, 1, 1));
    EXPECT_TRUE(Holds(1, 1, 0));
    EXPECT_EQ(EntriesOfSlot(1), 1);
    EXPECT_EQ(told, (std::vector<std::string>{"Only two towers of the same kind and level merge"}));
}

TEST_F(Bench, NoMergeBeyondTheTowersLastLevel) {
    OpenBench();
    // Levels start at 0, so the last one is the count less one.
    const int last = Template(1)->LevelCount() - 1;
    // Set directly because each level doubles the towers needed: reaching this one by merging
    // would take 2^last purchases.
    Slot(0)->SetUp("Towers/Cannon", 1, last);
    Slot(1)->SetUp("Towers/Cannon", 1, last);
    Drag(SlotCenter(1), SlotCenter(0));
    EXPECT_TRUE(Holds(0, 1, last));
    EXPECT_TRUE(Holds(1, 1, last));
    EXPECT_EQ(told, (std::vector<std::string>{"This tower is at its highest level"}));
}

TEST_F(Bench, ATowerReleasedOverEmptyGroundGoesBackToItsSlot) {
    OpenBench();
    Slot(4)->SetUp("Towers/Cannon", 1, 2);
    Drag(SlotCenter(4), ScreenOfEmptyGround());
    EXPECT_TRUE(Holds(4, 1, 2));
    // The saved entry must be there exactly once after the return, neither lost nor written twice.
    EXPECT_EQ(EntriesOfSlot(4), 1);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 0u);
}

TEST_F(Bench, TheHighlightShowsOnlyWhileATowerIsDragged) {
    OpenBench();
    Buy();
    // With no tower in the hand, resting on a slot for several frames must not light it.
    for (int i = 0; i < 4; ++i) MoveTo(SlotCenter(3));
    EXPECT_FALSE(Slot(3)->hover->activeSelf());
    Press(SlotCenter(0));
    // The same point is pushed frame after frame so that time passes while the tower is held over
    // the slot.
    for (int i = 0; i < 12; ++i) MoveTo(SlotCenter(3));
    EXPECT_TRUE(Slot(3)->hover->activeSelf());
    // The manager's current target and the lit slot have to be the same one.
    EXPECT_EQ(manager->towerTrigger.Get(), Slot(3));
    // A single frame on another slot is enough to put out the first one's highlight, so two are
    // not left lit.
    MoveTo(SlotCenter(5));
    EXPECT_FALSE(Slot(3)->hover->activeSelf());
    Release(SlotCenter(5));
    EXPECT_TRUE(Holds(5, 1, 0));
}

TEST_F(Bench, APedestalTowerDroppedOnAnOccupiedSlotGoesBack) {
    OpenBench();
    Place(1, 1);
    Wait(0.7f);
    // Another kind, id 2 against the pedestal's id 1, so the two cannot merge.
    Slot(0)->SetUp("Towers/Mortar", 2, 0);
    UnitTower* t = TowerOn(1);
    Drag(ScreenOfPedestal(1), SlotCenter(0));
    // Compares the pointer: the very same tower returns to its pedestal, not a new one built in
    // its place.
    EXPECT_EQ(TowerOn(1), t);
    EXPECT_TRUE(Holds(0, 2, 0));
    EXPECT_EQ(profile.unitTowerOnGamePlay, (std::vector<UnitTowerIndexData>{{{1, 0}, 1}}));
}

TEST_F(Bench, APedestalTowerDroppedOnAFreeSlotLeavesTheField) {
    OpenBench();
    // The arguments are the tower's id, the pedestal and the level, so this is a level 2 tower on
    // pedestal 1; the bench has to take over that level too.
    Place(1, 1, 2);
    Wait(1.1f);  // built: only a standing tower is picked up
    Drag(ScreenOfPedestal(1), SlotCenter(3));
    EXPECT_TRUE(Holds(3, 1, 2));
    EXPECT_EQ(TowerOn(1), nullptr);
    EXPECT_TRUE(profile.unitTowerOnGamePlay.empty());
    EXPECT_EQ(profile.unitTowerOnUI, (std::vector<UnitTowerIndexData>{{{1, 2}, 3}}));
    // The pedestal and the profile are already right when the drag ends; the list of active towers
    // is given two more frames.
    Frames(2);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 0u);
}

// The bench keeps no template of a main tower, so a main tower put on a slot could never be
// dragged out again. No shipped tower is one: this test makes the Mortar one.
TEST_F(Bench, AMainTowerIsRefusedByTheBenchAndStaysOnTheField) {
    UnitTower* mortar =
        world.resources().LoadTemplate("Prefabs/Towers/Mortar")->GetComponent<UnitTower>();
    ASSERT_NE(mortar, nullptr);
    // Changed on the template and before the field starts, so that the tower placed later is made
    // with the flag set.
    mortar->isMainTower = true;
    OpenBench();
    // Makes sure the manager uses the very template changed above; with another one the case would
    // test an ordinary tower.
    ASSERT_EQ(Template(2), mortar);
    UnitTower* t = Place(2, 1);
    Wait(1.f);
    Drag(ScreenOfPedestal(1), SlotCenter(3));
    EXPECT_EQ(Slot(3)->GetTurretItemType(), TurretItemType::Empty);
    EXPECT_EQ(TowerOn(1), t) << "sent back to its pedestal";
    // The refusal must leave the saved field entry alone: tower 2, level 0, on pedestal 1.
    EXPECT_EQ(profile.unitTowerOnGamePlay, (std::vector<UnitTowerIndexData>{{{2, 0}, 1}}));
    EXPECT_TRUE(profile.unitTowerOnUI.empty());
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{"The starting tower stays on the field"}));
}

// A slot under the tower in the hand shows before the release whether it takes the tower.
TEST_F(Bench, TheHoveredSlotShowsARefusalInItsOwnColour) {
    OpenBench();
    Slot(0)->SetUp("Towers/Cannon", 1, 0);
    Slot(1)->SetUp("Towers/Mortar", 2, 0);
    auto hoverColour = [&](int i) { return Slot(i)->hover->GetComponent<engine::Image>()->color; };
    // Taken from slot 2 before anything hovers over it, as the reference for the same slot further
    // down.
    const engine::Color own = hoverColour(2);
    Press(SlotCenter(0));
    // Moves in twelve equal steps, the last of which lands exactly on the slot's centre. Dividing
    // by 12.f matters: whole-number division would stay at 0 until the last step.
    for (int i = 1; i <= 12; ++i)
        MoveTo(SlotCenter(0) + (SlotCenter(1) - SlotCenter(0)) * (i / 12.f));
    // Without a tower in the hand the highlight checks that follow would say nothing.
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_TRUE(Slot(1)->hover->activeSelf());
    EXPECT_EQ(hoverColour(1), Slot(1)->refusedHoverColor) << "another tower";
    for (int i = 1; i <= 12; ++i)
        MoveTo(SlotCenter(1) + (SlotCenter(2) - SlotCenter(1)) * (i / 12.f));
    // An empty slot accepts the tower, so it lights in its normal colour right after the refusal
    // next to it.
    EXPECT_EQ(hoverColour(2), own) << "an empty slot";
    Release(SlotCenter(2));
    EXPECT_TRUE(Holds(2, 1, 0));
}

TEST_F(Bench, ABenchTowerDroppedOnAnOccupiedSlotGoesBackToItsOwn) {
    OpenBench();
    Buy();
    Slot(1)->SetUp("Towers/Mortar", 2, 0);
    Drag(SlotCenter(0), SlotCenter(1));
    EXPECT_TRUE(Holds(0, 1, 0));
    EXPECT_TRUE(Holds(1, 2, 0));
}

TEST_F(Bench, ASlotWhoseTowerIsUnknownKeepsIt) {
    OpenBench();
    // No template has the id 99, so there is nothing that could be put in the player's hand.
    Slot(2)->SetUp("", 99, 0);
    engine::LogCapture logs;
    Press(SlotCenter(2));
    Frames(3);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_TRUE(Holds(2, 99, 0));
    EXPECT_EQ(EntriesOfSlot(2), 1);
    // The button stays down for several frames, yet the warning comes once: the pick-up is not
    // tried again each frame.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "no tower template with id 99"), 1);
    Release(SlotCenter(2));
}

TEST_F(Bench, BrokenSavedBenchEntriesAreSkippedAndKept) {
    // Five of the six cannot be used: slots 8 and -1 lie outside 0 to 7, id 99 is unknown, level 7
    // is past the tower's last, and the final entry wants slot 4, which the one before it has
    // already taken.
    profile.unitTowerOnUI = {{{1, 0}, 8}, {{1, 0}, -1}, {{99, 0}, 2},
                             {{1, 7}, 3}, {{1, 2}, 4},  {{2, 0}, 4}};
    const auto saved = profile.unitTowerOnUI;
    engine::LogCapture logs;
    OpenBench();
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "Saved bench tower skipped"), 5);
    // Opening the bench must not rewrite the profile, or entries it cannot show would be lost for
    // good.
    EXPECT_EQ(profile.unitTowerOnUI, saved);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Slot(i)->GetTurretItemType() == TurretItemType::Empty, i != 4);
    // Of the two entries for slot 4 the first wins: tower 1 at level 2, hence three stars.
    EXPECT_TRUE(Holds(4, 1, 2));
    EXPECT_EQ(Slot(4)->uiStar->VisibleStars(), 3);
}

}  // namespace
}  // namespace game::test
