// Every text of the screens a player meets fits its box in each of the twelve languages, laid
// out with the fonts it is drawn in, each language played from boot: the main panel with the battle
// bar, the merge bench, the perk screen, the battle with the tower panel open, and the defeat
// window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_session.h"
#include "battle/game_control.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "platform/gameobject.h"
#include "platform/localization.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/ui_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_draw_list.h"
#include "ui/input/ui_tower_select.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"

namespace game {
namespace {

constexpr const char* kLanguages[] = {"en", "fr",    "ja",    "ko", "ru", "pt",
                                      "id", "zh-CN", "zh-TW", "es", "vi", "th"};

std::string PathOf(const engine::GameObject* o) {
    std::string path;
    for (const engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
    return path;
}

// One run of the game in one language, from boot.
class ScreenTexts : public e2e::PlayedGame, public ::testing::WithParamInterface<const char*> {
protected:
    ScreenTexts() : PlayedGame(7) {}
    ~ScreenTexts() override { engine::Localization::Current().SetLocalCultureInfo("en"); }

    // The labels on the screen now that do not fit their boxes, each as "screen: where".
    void CheckTexts(const std::string& screen) {
        for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world)) {
            if (item.kind != engine::UiDrawItem::Kind::Label || item.color.a <= 0.01f) continue;
            const auto fit = engine::UiOverlay::FitLabel(measure.painter(), item);
            if (fit.fits) continue;
            std::string text;
            for (const std::string& line : fit.lines) text += line + "|";
            overflows.push_back(screen + ": " + PathOf(item.object) + " \"" + text + "\" " +
                                std::to_string(int(fit.widest)) + "x" +
                                std::to_string(int(fit.height)) + " in " +
                                std::to_string(int(item.screenRect.width)) + "x" +
                                std::to_string(int(item.screenRect.height)));
        }
    }
    engine::Vec2 CenterOf(const engine::GameObject& o) {
        return o.GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    engine::OffscreenTarget measure{1280, 720};  // the fonts of the picture
    std::vector<std::string> overflows;
};

TEST_P(ScreenTexts, EveryTextFitsItsBox) {
    GameSession::StoreLanguageSetting(world, GetParam());
    e2e::BootToMap1(world);
    if (HasFatalFailure()) return;
    Frames(5);
    CheckTexts("main panel");

    Click(ScreenOfButton(ScreenIds::MainPanel, "Edit"));
    Wait(0.5f);
    CheckTexts("merge bench");
    Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Exit"));
    Wait(0.5f);

    Click(ScreenOfButton(ScreenIds::MainPanel, "Perks"));
    Wait(0.5f);
    ASSERT_TRUE(UIPerkScreen::IsShown());
    CheckTexts("perk screen");
    Click(CenterOf(UIPerkScreen::instance->buttonClose->gameObject()));
    Wait(0.5f);

    Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
    Wait(3);
    PedestalTurret* centre = TowerManager::GetInstance()->GetPedestal(0);
    ASSERT_NE(centre, nullptr);
    UITowerSelect::Show(centre->TowerOnNode(), true);
    Frames(2);
    ASSERT_TRUE(UITowerSelect::IsShowing());
    CheckTexts("battle with the tower panel");

    GameControl::LostLife(GameControl::GetLife());
    Wait(1);
    ASSERT_TRUE(Frame()->IsWindowOpen(ScreenIds::LosePopup));
    CheckTexts("defeat window");

    std::string list;
    for (const std::string& o : overflows) list += o + "\n";
    EXPECT_TRUE(overflows.empty()) << list;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreenTexts, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace game
