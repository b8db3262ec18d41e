// Popup messages, the pause screen's volumes and the game-over screen.
#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "runtime/audio_manager.h"
#include "ui/hud/ui_message.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_utility.h"

namespace game::hud_test {
namespace {

// Popup messages are reached through UIMessage::instance, while the pause and game-over screens
// are driven by their static Show and Hide. Fades need time to finish, so tests run about half a
// second of frames before they check a screen's final state.
class HudScreensTest : public HudWorld {
protected:
    void SetUp() override {
        LoadHud();
        Frame();
        // The instance is there only once the HUD has been loaded, so it is fetched last.
        messages = UIMessage::instance.Get();
        ASSERT_NE(messages, nullptr);
    }
    // Lists the active items in the order of Items(), which need not be their order on the screen.
    std::vector<const UIMessageItem*> Shown() const {
        std::vector<const UIMessageItem*> out;
        for (auto& item : messages->Items())
            if (item.thisObj->activeSelf()) out.push_back(&item);
        return out;
    }
    UIMessage* messages = nullptr;
};

TEST_F(HudScreensTest, MessagesStackEachOnItsOwnItem) {
    EXPECT_EQ(messages->Items().size(), 5u);
    EXPECT_TRUE(Shown().empty());
    // Three routes lead to the same messages: a refused action, the battle's popup event and a
    // direct call.
    GameControl::InvalidAction("Insufficient Resources");
    Frames(6);
    Kestrom::PopupMessage("Second");
    UIMessage::DisplayMessage("Third");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    std::vector<std::string> texts;
    for (auto* item : shown) texts.push_back(item->label->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Insufficient Resources", "Second", "Third"}));
    // Stacked, not on top of each other.
    EXPECT_NE(shown[0]->rectT->screenPosition().y, shown[1]->rectT->screenPosition().y);
    // The newest is moved to the end of its column.
    EXPECT_EQ(shown[2]->thisObj->transform().GetSiblingIndex(),
              messages->transform().childCount() - 1);
    // Three messages are still shown, so four more make seven: two go into the free items and the
    // others need clones.
    for (int i = 0; i < 4; ++i) UIMessage::DisplayMessage("More");
    EXPECT_EQ(messages->Items().size(), 7u) << "a sixth and seventh item are cloned";
}

// A message must come and go while the battle is paused, so its timing may not depend on the time
// scale.
TEST_F(HudScreensTest, MessagesPopAndFadeOnRealTimeWhilePaused) {
    world.SetTimeScale(0);
    // Sampled after the pause begins and compared at the end, to prove that the 213 frames moved
    // no game time.
    const double gameTime = world.time().time;
    UIMessage::DisplayMessage("Paused");
    const UIMessageItem* item = Shown().at(0);
    Frames(3);  // 0.05 s: fading in and growing
    EXPECT_GT(item->canvasG->alpha, 0.2f);
    EXPECT_LT(item->canvasG->alpha, 0.8f);
    // The message swells past its normal size while it appears, then settles back to 1.
    EXPECT_GT(item->thisObj->transform().localScale().x, 1.f);
    Frames(60);  // ~1.05 s: settled, fully shown
    EXPECT_FLOAT_EQ(item->canvasG->alpha, 1.f);
    EXPECT_NEAR(item->thisObj->transform().localScale().x, 1.f, 1e-4f);
    Frames(90);  // ~2.55 s: fading out
    EXPECT_LT(item->canvasG->alpha, 1.f);
    EXPECT_GT(item->canvasG->alpha, 0.f);
    EXPECT_TRUE(item->thisObj->activeSelf());
    Frames(60);  // ~3.55 s: gone, free again
    EXPECT_FALSE(item->thisObj->activeSelf());
    EXPECT_DOUBLE_EQ(world.time().time, gameTime) << "no game time passed";
}

TEST_F(HudScreensTest, MessagesDoNotTakeThePointer) {
    UIMessage::DisplayMessage("Over the field");
    // Half a second lets the message appear, so the pointer meets a visible one.
    Frames(30);
    auto* rt = Shown().at(0)->rectT.Get();
    world.input().PushMouseMove(rt->ScreenRect().center());
    Frame();
    EXPECT_FALSE(world.IsPointerOverInterface());
}

// Each slider writes its volume at once: no frame is run between SetValue and the check.
TEST_F(HudScreensTest, PauseSlidersSetTheStoredVolumes) {
    engine::GameObject* row = engine::FindChildByName(*hud, "VolumeSFX");
    ASSERT_NE(row, nullptr);
    auto* sfx = row->GetComponentInChildren<engine::Slider>(true);
    auto* ui =
        engine::FindChildByName(*hud, "VolumeUI")->GetComponentInChildren<engine::Slider>(true);
    // Before it is touched, the slider already shows the stored volume.
    EXPECT_FLOAT_EQ(sfx->value(), AudioManager::GetVolumeSFX(world));
    UIPauseScreen::Show();
    Frames(20);
    sfx->SetValue(0.25f);
    ui->SetValue(0.6f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolumeSFX(world), 0.25f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolumeUI(world), 0.6f);
    UIPauseScreen::Hide();
    // Hiding the screen must leave time running at normal speed, or the battle would stay frozen.
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f);
}

// Does not load the HUD in SetUp, so a test can store its settings first.
class HudLateScreensTest : public HudWorld {};

TEST_F(HudLateScreensTest, PauseSlidersStartFromTheStoredVolumes) {
    // Written before LoadHud, because the sliders take their starting values from the stored ones.
    world.prefs().SetFloat(AudioManager::vol_SaveString_SFX, 0.3f);
    world.prefs().SetFloat(AudioManager::vol_SaveString_UI, 0.7f);
    LoadHud();
    Frame();
    auto* sfx =
        engine::FindChildByName(*hud, "VolumeSFX")->GetComponentInChildren<engine::Slider>(true);
    auto* ui =
        engine::FindChildByName(*hud, "VolumeUI")->GetComponentInChildren<engine::Slider>(true);
    EXPECT_FLOAT_EQ(sfx->value(), 0.3f);
    EXPECT_FLOAT_EQ(ui->value(), 0.7f);
}

TEST_F(HudScreensTest, GameOverScreenSaysTheResultAndOnlyAWinContinues) {
    auto* screen = UIGameOverScreen::instance.Get();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    // An empty builder is enough to make the scene exist. Without it the button would be disabled
    // for want of a next level, and the lost game would prove nothing.
    world.scenes().RegisterBuilder("Map2", [](engine::World&) {});
    GameControl::instance->nextLevelName = "Map2";
    auto* cont = Find<engine::Button>("ButtonContinue");
    UIGameOverScreen::Show(false);
    Frames(30);
    EXPECT_TRUE(UIGameOverScreen::IsActive());
    EXPECT_EQ(Text("Message"), "Game Over");
    EXPECT_FALSE(cont->IsInteractable());
    UIGameOverScreen::Hide();
    // The screen is switched off only when its fade-out ends, so the frames come before the check.
    Frames(30);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    UIGameOverScreen::Show(true);
    Frames(30);
    EXPECT_EQ(Text("Message"), "Level Completed");
    // The message follows a change of language while it shows.
    engine::Localization::Current().SetLocalCultureInfo("fr");
    // Read with no frame in between: the label changes together with the language.
    EXPECT_EQ(Text("Message"), "Niveau terminé");
    engine::Localization::Current().SetLocalCultureInfo("en");
    EXPECT_EQ(Text("Message"), "Level Completed");
    EXPECT_TRUE(cont->IsInteractable());
}

// A level that names no next level or menu scene (or one that does not exist) offers no
// button that would go there; the menu button is not shown at all.
TEST_F(HudScreensTest, ScreensOfferOnlyTheScenesThatExist) {
    auto* cont = Find<engine::Button>("ButtonContinue");
    std::vector<engine::Button*> menus;
    // Two buttons share this name, so a search by name that returns one result would miss the
    // other.
    for (auto* b : hud->GetComponentsInChildren<engine::Button>(true))
        if (b->gameObject().name() == "ButtonMainMenu") menus.push_back(b);
    ASSERT_EQ(menus.size(), 2u);  // on the pause and the game-over screen
    // The second and third cases swap the known and unknown names, which shows that each button
    // depends on its own scene.
    struct Case {
        std::string next, menu;
        bool continues, toMenu;
    };
    world.scenes().RegisterBuilder("Home", [](engine::World&) {});
    for (const Case& c : {Case{"", "", false, false}, Case{"Nowhere", "Home", false, true},
                          Case{"Home", "Nowhere", true, false}}) {
        SCOPED_TRACE(c.next + " / " + c.menu);
        GameControl::instance->nextLevelName = c.next;
        GameControl::instance->mainMenuName = c.menu;
        // The names are set before Show, and the buttons are checked straight after it, with no
        // frame run.
        UIGameOverScreen::Show(true);
        UIPauseScreen::Show();
        EXPECT_EQ(cont->IsInteractable(), c.continues);
        for (auto* b : menus) {
            EXPECT_EQ(b->IsInteractable(), c.toMenu);
            EXPECT_EQ(b->gameObject().activeSelf(), c.toMenu) << "hidden without a menu scene";
        }
        UIPauseScreen::Hide();
        UIGameOverScreen::Hide();
        // Lets the fade-out finish, so the next case opens the screens from their hidden state.
        Frames(30);
    }
    engine::LogCapture log;
    GameControl::instance->nextLevelName = "";
    UIGameOverScreen::Show(true);
    Frames(30);
    // The disabled button is clicked through the real input path; it must not try to load a scene
    // and log an error.
    ClickElement("ButtonContinue");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(HudScreensTest, FadesRunOnRealTimeAndFadingOutDeactivates) {
    engine::GameObject* panel = world.CreateObject("Panel", &hud->transform());
    panel->AddComponent<engine::RectTransform>();
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    // Starts inactive, so the fade-in has to switch the panel on itself.
    panel->SetActive(false);
    world.SetTimeScale(0);
    UI::FadeIn(*group, 0.5f, panel);
    EXPECT_TRUE(panel->activeSelf());
    // The fade-in sets the alpha to 0 at once, so the panel cannot flash at full strength for a
    // frame.
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    Frames(15);  // 0.25 s
    // The fade is linear: 0.25 s of 0.5 s gives 0.5.
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    UI::FadeOut(*group, 0.25f, panel);
    // Ten frames are about 0.17 s of the 0.25 s, so the panel must still be active; ten more pass
    // the end and switch it off.
    Frames(10);
    EXPECT_TRUE(panel->activeSelf());
    Frames(10);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace game::hud_test
