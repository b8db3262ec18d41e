// The HUD bar from its data file: life, wave and resource labels follow the hub, one resource
// element per resource type, the fast-forward and pause buttons, the wave button, and the
// subscriptions ending with the component.
#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_draw_list.h"
#include "profile/data_create_player.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_hud_tip.h"
#include "ui/hud/ui_overlays.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_utility.h"
#include "units/tower_links.h"

namespace game::hud_test {
namespace {

// Loads the HUD from data, drives it with hub events, GameControl calls and pushed pointer input,
// and reads back texts, active flags, slider values and the time scale. Managers and spawners are
// set up before LoadHud, and a frame runs after it before anything is read. Labels that follow the
// hub are checked straight after the event, while changes that come from the pointer or from a
// seam's answer are checked after a further frame.
class HudBarTest : public HudWorld {
protected:
    // Takes its data from the test fixtures, while HudBarTextsTest below relies on the default of
    // HudWorld.
    HudBarTest() : HudWorld(std::string(RINGHOLD_TEST_FIXTURES) + "/hud") {}
};

TEST_F(HudBarTest, LoadsCleanlyAndLabelsFollowTheHub) {
    // Capturing starts before the spawner and the HUD are made, so a warning or error from either
    // one counts.
    engine::LogCapture logs;
    SpawnManager* spawner = AddSpawner(15);
    LoadHud();
    Frame();
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning) + logs.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(Text("Life"), "10");
    EXPECT_EQ(Text("Wave"), "1/15");

    // 10 - 3 = 7, read without a frame in between: the label changes within the call itself.
    GameControl::LostLife(3);
    EXPECT_EQ(Text("Life"), "7");
    Kestrom::OnNewWave(3);
    EXPECT_EQ(Text("Wave"), "3/15");
    // An endless battle has no last wave, so the total is dropped and wave 4 reads "4" instead of
    // "4/15".
    spawner->endlessMode = true;
    Kestrom::OnNewWave(4);
    EXPECT_EQ(Text("Wave"), "4");

    // With a cap in force the label gains it as a second number: 7 + 2 = 9, under the cap of 12,
    // reads "9/12".
    GameControl::instance->capLife = true;
    GameControl::instance->lifeCap = 12;
    GameControl::GainLife(2);
    EXPECT_EQ(Text("Life"), "9/12");
}

TEST_F(HudBarTest, OneResourceElementPerTypeInOrderFollowingGainsAndPayments) {
    // Set before LoadHud, since the bar builds its elements from this list. Three different
    // amounts make a swapped or shared label show up.
    RscManager::instance->rscList = {5, 6, 7};
    LoadHud();
    Frame();
    auto* ui = UIHUD::instance.Get();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->RscItems().size(), 3u);
    std::vector<std::string> texts;
    std::vector<int> order;
    for (auto& item : ui->RscItems()) {
        texts.push_back(item.label->text());
        order.push_back(item.thisObj->transform().GetSiblingIndex());
        EXPECT_TRUE(item.thisObj->activeInHierarchy());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "6", "7"}));
    EXPECT_TRUE(order[0] < order[1] && order[1] < order[2]) << "clones sit after the first";
    // Each element has its own label, not the template's.
    EXPECT_NE(ui->RscItems()[0].label.Get(), ui->RscItems()[1].label.Get());

    // Amounts are matched to resources by index and a 0 leaves its resource alone: 6 + 10 = 16 for
    // the second one.
    RscManager::GainRsc(std::vector<int>{0, 10, 0});
    EXPECT_EQ(ui->RscItems()[1].label->text(), "16");
    // 5 - 5 = 0 and 7 - 2 = 5. Spending exactly what is held succeeds.
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<int>{5, 0, 2}));
    EXPECT_EQ(ui->RscItems()[0].label->text(), "0");
    EXPECT_EQ(ui->RscItems()[2].label->text(), "5");
}

TEST_F(HudBarTest, ElementsOfAbsentPartsAreHidden) {
    // This test connects no perk or ability seam, so those elements must go. Life is checked at
    // the end to show that the bar itself is still up.
    LoadHud();
    Frame();
    auto* perk = engine::FindChildByName(*hud, "PerkRsc");
    auto* ability = engine::FindChildByName(*hud, "AbilityRsc");
    auto* perkButton = engine::FindChildByName(*hud, "ButtonPerk");
    ASSERT_TRUE(perk && ability && perkButton);
    EXPECT_FALSE(perk->activeSelf());
    EXPECT_FALSE(ability->activeSelf());
    EXPECT_FALSE(perkButton->activeSelf());
    EXPECT_TRUE(engine::FindChildByName(*hud, "Life")->activeSelf());
}

TEST_F(HudBarTest, AbilityEnergyAndPerkPointsWhenTheirManagersAreConnected) {
    // The seams stand between the HUD and managers it does not know directly. They are filled
    // before LoadHud so that the elements are found in use, and 4 of 10 gives a bar value of 0.4.
    auto& s = GetHudSeams();
    s.usesAbilityRsc = [] { return true; };
    s.abilityRsc = [] { return 4; };
    s.abilityRscCap = [] { return 10; };
    s.usesPerkRsc = [] { return true; };
    s.perkRsc = [] { return 2; };
    int opened = 0;
    s.openPerkScreen = [&] { ++opened; };
    LoadHud();
    Frame();
    auto* ability = engine::FindChildByName(*hud, "AbilityRsc");
    ASSERT_TRUE(ability && ability->activeSelf());
    EXPECT_EQ(engine::FindChildComponent<engine::Label>(*ability, "Text")->text(), "4/10");
    EXPECT_FLOAT_EQ(engine::FindChildComponent<engine::Slider>(*ability, "Bar")->value(), 0.4f);
    // The seam still answers 4, so the full bar comes from the amount carried by the event: 10 of
    // 10 is 1. The perk label below likewise shows the event's 5 and not the seam's 2.
    Kestrom::OnAbilityRscChanged(10);
    EXPECT_FLOAT_EQ(engine::FindChildComponent<engine::Slider>(*ability, "Bar")->value(), 1.f);
    EXPECT_EQ(Text("PerkRsc"), "2");
    Kestrom::OnPerkRscChanged(5);
    EXPECT_EQ(Text("PerkRsc"), "5");
    ClickElement("ButtonPerk");
    EXPECT_EQ(opened, 1);
}

TEST_F(HudBarTest, FastForwardTogglesBetweenOneAndItsScale) {
    LoadHud();
    Frame();
    // The pointer rests on the button for a frame first, because the cursor test depends on input
    // the world has processed.
    world.input().PushMouseMove(Find<engine::RectTransform>("ButtonFF")->ScreenRect().center());
    Frame();
    EXPECT_TRUE(UI::IsCursorOnUI(world));
    ClickElement("ButtonFF");
    EXPECT_FLOAT_EQ(world.time().timeScale, 3.f);
    EXPECT_EQ(Text("ButtonFF"), ">>");
    ClickElement("ButtonFF");
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f);
    EXPECT_EQ(Text("ButtonFF"), ">");
    world.SetTimeScale(0.5f);
    ClickElement("ButtonFF");
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f) << "any scale but 1 goes back to 1";
}

TEST_F(HudBarTest, PauseButtonStopsTimeAndResumeRestoresTheFastForwardScale) {
    LoadHud();
    Frame();
    // Fast-forward goes on first, so that resuming has to bring back 3. Starting from 1 could not
    // tell a restored scale from a plain reset.
    ClickElement("ButtonFF");
    ASSERT_FLOAT_EQ(world.time().timeScale, 3.f);
    ClickElement("ButtonPause");
    EXPECT_TRUE(UIPauseScreen::IsActive());
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.f);
    Frames(30);  // the fade runs on real time
    auto* screen = engine::FindChildByName(*hud, "PauseScreen");
    EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 1.f);
    // The screen lies over the bar: the pause button cannot be reached.
    ClickElement("ButtonPause");
    // The scale is 0 by now. Storing it again here would make Resume restore 0 and leave the game
    // frozen.
    UIPauseScreen::Show();  // shown again while shown keeps the first scale
    ClickElement("ButtonResume");
    EXPECT_FALSE(UIPauseScreen::IsActive());
    EXPECT_FLOAT_EQ(world.time().timeScale, 3.f);
    // IsActive() is already false at the press, while the object is given 30 frames to fade before
    // it must be inactive.
    Frames(30);
    EXPECT_FALSE(screen->activeSelf());
}

// The result window opens under the bar: its buttons rest until the result is claimed, the
// battle's fast-forward ends with it, and after the claim the bar shows the next battle.
TEST_F(HudBarTest, BetweenBattlesTheBarRestsAndThenShowsTheNextBattle) {
    AddSpawner(15);
    LoadHud();
    Frame();
    GameControl::StartGame();
    Kestrom::OnNewWave(12);
    ClickElement("ButtonFF");
    ASSERT_FLOAT_EQ(world.time().timeScale, 3.f);
    // 2 - 2 = 0 ends the battle. The scale must then drop to 1 and the button text return to ">"
    // without a press.
    GameControl::instance->life = 2;
    GameControl::LostLife(2);  // the battle is lost
    ASSERT_TRUE(GameControl::IsGameOver());
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f);
    EXPECT_EQ(Text("ButtonFF"), ">");
    ClickElement("ButtonFF");
    ClickElement("ButtonPause");
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f) << "fast-forward rests over the result";
    EXPECT_FALSE(UIPauseScreen::IsActive()) << "pause rests over the result";
    // The label keeps the last wave of the lost battle until the result is claimed.
    EXPECT_EQ(Text("Wave"), "12/15");

    // Life is written straight to the field, so the labels are expected to catch up on the change
    // to Init: the wave goes from 12 back to 1 although no OnNewWave is sent.
    GameControl::instance->life = 20;                          // what the next battle starts with
    GameControl::SetGameState(GameControl::_GameState::Init);  // the result is claimed
    EXPECT_EQ(Text("Wave"), "1/15");
    EXPECT_EQ(Text("Life"), "20");
    ClickElement("ButtonFF");
    EXPECT_FLOAT_EQ(world.time().timeScale, 3.f) << "usable again";
}

TEST_F(HudBarTest, WaveButtonShowsTheCountDownAndCallsTheNextWave) {
    SpawnManager* spawner = AddSpawner(3);
    // Waves without sub-waves have no creeps to send, which leaves the 10 second count-down as the
    // thing under test.
    for (Wave& w : spawner->waveList) {
        w.subWaveList.clear();
        w.timeToNextWave = 10;
    }
    LoadHud();
    Frame();
    auto* spawn = engine::FindChildByName(*hud, "ButtonSpawn");
    auto* timer = engine::FindChildByName(*hud, "SpawnTimer");
    auto* slider = timer->GetComponent<engine::Slider>();
    EXPECT_FALSE(spawn->activeSelf());
    EXPECT_FALSE(timer->activeSelf());

    // The battle starts from the main panel; the spawner then counts down to wave 2.
    SpawnManager::Spawn();
    // Six frames of 0.05 s make 0.3 s, so the count-down has started from 10 and is still well
    // above 0.
    Frames(6, 0.05f);
    EXPECT_EQ(Text("Wave"), "1/3");
    ASSERT_GT(SpawnManager::GetTimeToNextWave(), 0.f);
    EXPECT_TRUE(spawn->activeSelf());
    EXPECT_TRUE(timer->activeSelf());
    // Text and slider are compared with the spawner's own figures, which keeps the test
    // independent of the exact frame on which counting began.
    EXPECT_EQ(Text("ButtonSpawn"), "Spawn (" + UI::F1(SpawnManager::GetTimeToNextWave()) + "s)");
    EXPECT_LT(SpawnManager::GetTimeToNextWave(), 10.f);
    EXPECT_FLOAT_EQ(slider->value(), SpawnManager::GetTimeToNextWaveRatio());

    ClickElement("ButtonSpawn");  // calls the next wave early
    // The index counts from 0 and the label from 1, so index 1 reads as wave 2 of 3.
    EXPECT_EQ(spawner->currentWaveIdx, 1);
    EXPECT_EQ(Text("Wave"), "2/3");

    // The final wave has no count-down after it: the timer goes and the button reads "Spawn".
    SpawnManager::Spawn();
    Frames(2);
    EXPECT_EQ(Text("Wave"), "3/3");
    EXPECT_FALSE(timer->activeSelf());
    EXPECT_EQ(Text("ButtonSpawn"), "Spawn");
    EXPECT_FALSE(spawn->activeSelf()) << "a new wave hides the button";
}

TEST_F(HudBarTest, ADisabledOrDestroyedHudHearsNothing) {
    LoadHud();
    Frame();
    auto* ui = UIHUD::instance.Get();
    // While disabled the HUD misses a loss of 4, so the label stays at 10 although the life is 6.
    // The wave reads "1" without a total because this test adds no spawner.
    ui->SetEnabled(false);
    GameControl::LostLife(4);
    Kestrom::OnNewWave(9);
    EXPECT_EQ(Text("Life"), "10");
    EXPECT_EQ(Text("Wave"), "1");
    ui->SetEnabled(true);
    // 6 - 1 = 5: the label shows the real life, including the loss it missed, and not its old text
    // less 1.
    GameControl::LostLife(1);
    EXPECT_EQ(Text("Life"), "5");

    // Destroying the HUD object must end its subscriptions and clear the shared instance. The
    // calls at the end then send events with nobody listening.
    world.Destroy(hud);
    Frame();
    EXPECT_EQ(UIHUD::instance.Get(), nullptr);
    EXPECT_EQ(Kestrom::onLifeChangedE.SubscriberCount(), 0u);
    EXPECT_EQ(Kestrom::onNewWaveE.SubscriberCount(), 0u);
    EXPECT_EQ(Kestrom::onNewUnitE.SubscriberCount(), 0u);
    EXPECT_EQ(Kestrom::onPopupMessageE.SubscriberCount(), 0u);
    GameControl::LostLife(1);  // reaches nothing, under the sanitizer too
    Kestrom::OnNewWave(2);
    Kestrom::PopupMessage("gone");
}

// The bar in the game's own texts: what each element is, under the pointer.
class HudBarTextsTest : public HudWorld {};

TEST_F(HudBarTextsTest, EachElementIsCaptionedAndExplainedUnderThePointer) {
    engine::GameObject* root = LoadHud();
    Frame();
    // One row names an element, its exact caption and the opening words of its explanation. The
    // rest of the explanation can be reworded without touching the test.
    struct Case {
        const char* element;
        const char* caption;
        const char* tipStart;
    };
    for (const Case& c : {Case{"Life", "Life", "A creep that reaches the gate"},
                          Case{"Wave", "Wave", "The wave under way"},
                          Case{"Rsc0", "Coins", "Paid for each creep destroyed"}}) {
        SCOPED_TRACE(c.element);
        engine::GameObject* item = engine::FindChildByName(*root, c.element);
        ASSERT_NE(item, nullptr);
        auto* caption = engine::FindChildComponent<engine::Label>(*item, "Caption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->plainText(), c.caption);
        auto* rt = item->GetComponent<engine::RectTransform>();
        world.input().PushMouseMove(rt->ScreenRect().center());
        Frame();
        ASSERT_TRUE(UITooltip::IsVisible());
        UITooltip* tip = UITooltip::instance.Get();
        EXPECT_EQ(tip->labelName->text(), c.caption);
        // rfind with position 0 can match only at the very start, so a result of 0 means "starts
        // with".
        EXPECT_EQ(tip->labelDesp->text().rfind(c.tipStart, 0), 0u) << tip->labelDesp->text();
        // Just under the element, inside the screen.
        const engine::Rect t =
            tip->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        // Screen y grows upwards here: the top of the tooltip may not pass the bottom of the
        // element, and 0 is the lower edge of the screen.
        EXPECT_LE(t.yMax(), rt->ScreenRect().yMin());
        EXPECT_GE(t.yMin(), 0.f);
        for (engine::GameObject* cost : {engine::FindChildByName(*root, "Cost0")})
            EXPECT_FALSE(cost->activeSelf()) << "an explanation has no price";
        // Moving off the element hides the tooltip, so the next row cannot pass on one left over
        // from this row.
        world.input().PushMouseMove({512, 320});  // the field
        Frame();
        EXPECT_FALSE(UITooltip::IsVisible());
    }
}

// The stage the battle is fought at (battles won, counted from 1 for the player) sits beside
// the wave while battles scale by stage, and says under the pointer what it means.
TEST_F(HudBarTextsTest, TheStageShowsBesideTheWaveWhileBattlesScaleByIt) {
    DataCreatePlayer profile;
    // The stage is the battles won plus one: 2 won shows "3", and 3 won shows "4" after the reset
    // below.
    profile.battlesWon = 2;
    TowerLinks::profile = [&] { return &profile; };
    SpawnManager* spawner = AddSpawner(3);
    spawner->stageScaling.enabled = true;
    engine::GameObject* root = LoadHud();
    Frame();
    engine::GameObject* stage = engine::FindChildByName(*root, "Stage");
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->activeInHierarchy());
    EXPECT_EQ(Text("Stage"), "3");
    EXPECT_EQ(engine::FindChildComponent<engine::Label>(*stage, "Caption")->plainText(), "Stage");
    auto* wave = engine::FindChildComponent<engine::RectTransform>(*root, "Wave");
    const engine::Rect at = stage->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(at.xMin(), wave->ScreenRect().xMax(), 20.f) << "just right of the wave";
    world.input().PushMouseMove(at.center());
    Frame();
    ASSERT_TRUE(UITooltip::IsVisible());
    EXPECT_NE(UITooltip::instance->labelDesp->text().find("tougher"), std::string::npos);

    // A win raises the stage of the next battle, shown once the result is claimed.
    profile.battlesWon = 3;
    Kestrom::OnBattleReset();
    EXPECT_EQ(Text("Stage"), "4");
    // The link captured the local profile by reference, so the reset has to come before the
    // profile goes out of scope.
    TowerLinks::Reset();
}

TEST_F(HudBarTextsTest, NoStageIsShownWhileBattlesDoNotScale) {
    // The same kind of spawner as above, but stageScaling.enabled is left as it comes.
    AddSpawner(3);
    engine::GameObject* root = LoadHud();
    Frame();
    EXPECT_FALSE(engine::FindChildByName(*root, "Stage")->activeInHierarchy());
}

// A window over the whole field (the perk screen, a result) hides the bars and texts that
// follow the field, which would otherwise be drawn over it; they keep following the hub.
TEST_F(HudBarTextsTest, BarsAndTextsOverTheFieldFadeUnderAFullWindow) {
    engine::GameObject* root = LoadHud();
    bool up = false;
    // The lambda reads the local by reference, so the test opens and closes the window by flipping
    // `up`. The HUD takes the new answer on the next frame.
    GetHudSeams().fullWindowUp = [&] { return up; };
    Frame();
    auto* overlays = engine::FindChildComponent<engine::CanvasGroup>(*root, "Overlays");
    ASSERT_NE(overlays, nullptr);
    ASSERT_EQ(UIHUD::instance->worldOverlays.Get(), overlays);
    EXPECT_FLOAT_EQ(overlays->alpha, 1.f);
    up = true;
    Frame();
    EXPECT_FLOAT_EQ(overlays->alpha, 0.f);
    Kestrom::TextOverlay("7", {0, 0, 0});
    Frame();
    int shown = 0;
    // Items() can also hold texts not in use, so the active ones are counted.
    for (const auto& item : Find<UIOverlayText>("TextOverlay")->Items())
        shown += item.thisObj->activeSelf();
    EXPECT_EQ(shown, 1) << "the text is made while hidden";
    // The draw list holds what would be painted. The text passes if it is absent from the list or
    // present with an alpha of nearly 0.
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world)) {
        if (item.kind == engine::UiDrawItem::Kind::Label && item.runs.size() == 1 &&
            item.runs[0].text == "7") {
            EXPECT_LE(item.color.a, 0.001f) << "and not seen";
        }
    }
    up = false;
    Frame();
    EXPECT_FLOAT_EQ(overlays->alpha, 1.f);
}

TEST_F(HudBarTextsTest, TheBarStepsAsideWhileACoveringScreenIsUp) {
    engine::GameObject* root = LoadHud();
    bool covered = false;
    GetHudSeams().battleBarCovered = [&] { return covered; };
    Frame();
    engine::GameObject* bar = engine::FindChildByName(*root, "TopBar");
    engine::GameObject* buttons = engine::FindChildByName(*root, "Buttons");
    auto* life = engine::FindChildComponent<engine::RectTransform>(*root, "Life");
    EXPECT_TRUE(bar->activeInHierarchy() && buttons->activeInHierarchy());
    world.input().PushMouseMove(life->ScreenRect().center());
    Frame();
    ASSERT_TRUE(UITooltip::IsVisible());

    // The pointer has not moved off Life, so the tooltip has to go because its element was hidden.
    covered = true;
    Frame();
    EXPECT_FALSE(UIHUD::instance->BarShown());
    EXPECT_FALSE(bar->activeInHierarchy() || buttons->activeInHierarchy());
    EXPECT_FALSE(UITooltip::IsVisible()) << "the tooltip of a hidden element goes with it";
    // The loss happens while the bar is inactive. Comparing with GetLife() once it is back proves
    // the label did not go stale.
    GameControl::LostLife(2);  // still follows the hub while hidden
    covered = false;
    Frame();
    EXPECT_TRUE(bar->activeInHierarchy() && buttons->activeInHierarchy());
    EXPECT_EQ(Text("Life"), std::to_string(GameControl::GetLife()));
}

}  // namespace
}  // namespace game::hud_test
