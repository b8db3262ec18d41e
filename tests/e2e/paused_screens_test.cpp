// The screens that stop a battle, on the shipped game: while the pause screen or the perk
// screen is up, the ability bar is not drawn over it and its buttons cannot be pressed through
// it; an aim begun before the pause is called off; once play resumes the bar is back and
// pressing a button aims again. Opened in battle with a tower's panel open and a wave just
// cleared, nothing of the battle lies over the perk screen but the popup messages.
#include <gtest/gtest.h>

#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "platform/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_system.h"
#include "powers/ability_manager.h"
#include "runtime/r.h"
#include "ui/hud/game_pause.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_wave_banner.h"
#include "ui/input/ui_ability_button.h"
#include "ui/input/ui_tower_select.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"

namespace game {
namespace {

class PausedScreens : public e2e::PlayedGame {
protected:
    PausedScreens() : PlayedGame(7) {}

    void StartABattle() {
        e2e::BootToMap1(world);
        if (HasFatalFailure()) return;
        Frames(5);
        Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
        Wait(1);
        ASSERT_NE(Bar(), nullptr);
        ASSERT_FALSE(Bar()->Buttons().empty());
        ASSERT_NE(UIHUD::instance.Get(), nullptr);
    }

    UIAbilityButton* Bar() { return UIAbilityButton::instance.Get(); }
    engine::Vec2 Centre(const engine::Component* c) {
        return c->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    engine::Vec2 AbilityPoint(size_t idx) {
        const UIButton& b = Bar()->Buttons()[idx];
        return b.rectT ? b.rectT->ScreenRect().center() : engine::Vec2{};
    }
    // An ability is being aimed: its button is lit and Cancel shows.
    bool Aiming() {
        engine::Button* cancel = Bar()->buttonClearSelect.Get();
        return Bar()->pendingTgtSelectIdx >= 0 ||
               (cancel && cancel->gameObject().activeInHierarchy());
    }
    // What the pointer reaches at a bar button belongs to the bar.
    bool BarTakesThePointerAt(engine::Vec2 at) {
        engine::GameObject* hit = engine::UiSystem::Of(world).Raycast(at);
        return hit && hit->transform().IsChildOf(&Bar()->transform());
    }
    bool BarSeen() { return Bar()->group().alpha > 0; }

    // Every bar button pressed while `covering` is up: none reaches the bar, nothing is aimed.
    void PressEveryAbilityUnder(const char* covering) {
        for (size_t i = 0; i < Bar()->Buttons().size(); ++i) {
            SCOPED_TRACE(std::string(covering) + ", ability " + std::to_string(i));
            EXPECT_FALSE(BarSeen());
            EXPECT_FALSE(BarTakesThePointerAt(AbilityPoint(i)));
            Click(AbilityPoint(i));
            Wait(0.3f);
            EXPECT_FALSE(Aiming());
        }
    }
};

TEST_F(PausedScreens, TheAbilityBarRestsUnderThePauseAndPerkScreens) {
    StartABattle();
    if (HasFatalFailure()) return;
    // Play first shows the bar and a press aims (the meteor needs a place on the field).
    ASSERT_TRUE(BarSeen());
    ASSERT_TRUE(BarTakesThePointerAt(AbilityPoint(0)));
    Click(AbilityPoint(0));
    Wait(0.3f);
    ASSERT_TRUE(Aiming());

    Click(Centre(UIHUD::instance->buttonPause.Get()));
    Wait(0.5f);
    ASSERT_TRUE(GamePause::IsPaused(world));
    EXPECT_FALSE(Aiming()) << "the aim begun before the pause goes on under it";
    PressEveryAbilityUnder("pause screen");

    Click(Centre(UIPauseScreen::instance->buttonResume.Get()));
    Wait(0.5f);
    ASSERT_FALSE(GamePause::IsPaused(world));
    EXPECT_TRUE(BarSeen());
    Click(AbilityPoint(0));
    Wait(0.3f);
    EXPECT_TRUE(Aiming());
    Click(AbilityPoint(0));  // a second press calls the aim off
    Wait(0.3f);
    ASSERT_FALSE(Aiming());

    Click(Centre(UIHUD::instance->buttonPerk.Get()));
    Wait(0.5f);
    ASSERT_TRUE(UIPerkScreen::IsShown());
    PressEveryAbilityUnder("perk screen");

    Click(Centre(UIPerkScreen::instance->buttonClose.Get()));
    Wait(0.5f);
    EXPECT_TRUE(BarSeen());
    EXPECT_TRUE(BarTakesThePointerAt(AbilityPoint(0)));
}

// What is drawn after the perk screen's panel and over it, other than the screen itself and
// the popup messages (which tell the outcome of a press on the screen).
std::vector<std::string> LyingOverThePerkScreen(engine::World& world) {
    const engine::GameObject& screen = UIPerkScreen::instance->gameObject();
    const engine::GameObject* panel = engine::FindChildByName(screen, "Panel");
    const engine::GameObject* messages =
        engine::FindChildByName(UIHUD::instance->gameObject(), "Messages");
    const engine::Rect box = panel->GetComponent<engine::RectTransform>()->ScreenRect();
    std::vector<std::string> over;
    bool afterPanel = false;
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world)) {
        afterPanel = afterPanel || item.object == panel;
        if (!afterPanel || !item.object || item.color.a <= 0.01f) continue;
        const engine::Transform& t = item.object->transform();
        if (t.IsChildOf(&screen.transform()) || (messages && t.IsChildOf(&messages->transform())))
            continue;
        const engine::Rect& r = item.screenRect;
        if (r.xMax() <= box.xMin() || r.xMin() >= box.xMax() || r.yMax() <= box.yMin() ||
            r.yMin() >= box.yMax())
            continue;
        std::string path;
        for (const engine::Transform* p = &t; p; p = p->parent())
            path = p->gameObject().name() + (path.empty() ? "" : "/" + path);
        over.push_back(path);
    }
    return over;
}

TEST_F(PausedScreens, NothingOfTheBattleLiesOverThePerkScreenOpenedInBattle) {
    StartABattle();
    if (HasFatalFailure()) return;
    auto* banner = world.FindObjectOfType<UIWaveBanner>();
    ASSERT_NE(banner, nullptr);
    const std::string cleared = R::Text("wave_cleared");
    for (int i = 0; i < 240 && banner->Showing() != cleared; ++i) Wait(0.5f);
    ASSERT_EQ(banner->Showing(), cleared);
    // The player clicks the starting tower: its panel opens.
    PedestalTurret* centre = TowerManager::GetInstance()->GetPedestal(0);
    engine::Vec3 s = world.mainCamera()->WorldToScreenPoint(centre->transform().position() +
                                                            engine::Vec3(0, 1.2f, 0));
    Click({s.x, s.y});
    Frames(5);
    ASSERT_TRUE(UITowerSelect::IsShowing());

    Click(Centre(UIHUD::instance->buttonPerk.Get()));
    Wait(0.5f);
    ASSERT_TRUE(UIPerkScreen::IsShown());
    std::string list;
    for (const std::string& o : LyingOverThePerkScreen(world)) list += o + "\n";
    EXPECT_TRUE(list.empty()) << list;
    EXPECT_FALSE(UITowerSelect::IsShowing());

    Click(Centre(UIPerkScreen::instance->buttonClose.Get()));
    Wait(0.5f);
    ASSERT_NE(UIHUD::instance->fieldNotices.Get(), nullptr);
    EXPECT_FLOAT_EQ(UIHUD::instance->fieldNotices->alpha, 1);
    EXPECT_TRUE(UIHUD::instance->fieldNotices->blocksRaycasts);
}

}  // namespace
}  // namespace game
