// Every text of the screens a player meets fits its box in each of the twelve languages, laid
// out with the fonts it is drawn in, each language played from boot: the main panel with the
// battle bar, the merge bench, the perk screen, the battle with the tower panel open, the
// stage's tooltip, the pause screen and the defeat and victory windows; and on the screens
// without a window, no two buttons lie over one another.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_tooltip.h"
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
    // Buttons on the screen now that lie over one another (a press on one could reach the
    // other, and the one under shows a corner only).
    void CheckButtons(const std::string& screen) {
        std::vector<std::pair<const engine::GameObject*, engine::Rect>> shown;
        for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world)) {
            if (item.kind != engine::UiDrawItem::Kind::Image || item.color.a <= 0.01f) continue;
            if (!item.object || !item.object->GetComponent<engine::Button>()) continue;
            shown.emplace_back(item.object, item.screenRect);
        }
        constexpr float kTouch = 2;  // pixels two boxes may share at an edge
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const engine::Rect& a = shown[i].second;
                const engine::Rect& b = shown[j].second;
                const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
                const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
                if (w > kTouch && h > kTouch)
                    overflows.push_back(screen + ": buttons " + PathOf(shown[i].first) + " and " +
                                        PathOf(shown[j].first) + " overlap");
            }
    }
    engine::Vec2 CenterOf(const engine::GameObject& o) {
        return o.GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    engine::OffscreenTarget measure{1280, 720};  // the fonts of the picture
    std::vector<std::string> overflows;
};

TEST_P(ScreenTexts, EveryTextFitsItsBoxAndNoButtonsOverlap) {
    GameSession::StoreLanguageSetting(world, GetParam());
    e2e::BootToMap1(world);
    if (HasFatalFailure()) return;
    Frames(5);
    CheckTexts("main panel");
    CheckButtons("main panel");

    Click(ScreenOfButton(ScreenIds::MainPanel, "Edit"));
    Wait(0.5f);
    CheckTexts("merge bench");
    CheckButtons("merge bench");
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
    CheckButtons("battle with the tower panel");
    UITowerSelect::Hide(true);
    // The stage's tooltip under the pointer, as a player looks it up.
    auto* stage = engine::FindChildByName(UIHUD::instance->gameObject(), "Stage");
    ASSERT_NE(stage, nullptr);
    MoveTo(CenterOf(*stage));
    Frames(2);
    ASSERT_TRUE(UITooltip::IsVisible());
    CheckTexts("stage tooltip");

    auto* hud = &UIHUD::instance->gameObject();
    Click(CenterOf(*engine::FindChildByName(*hud, "ButtonPause")));
    Wait(0.5f);
    ASSERT_TRUE(UIPauseScreen::IsActive());
    CheckTexts("pause screen");
    Click(CenterOf(*engine::FindChildByName(*hud, "ButtonResume")));
    Wait(0.5f);

    GameControl::LostLife(GameControl::GetLife());
    Wait(1);
    engine::UiScreen* defeat = Frame()->GetScreen(ScreenIds::LosePopup, true);
    ASSERT_TRUE(defeat && Frame()->IsWindowOpen(ScreenIds::LosePopup));
    CheckTexts("defeat window");
    Click(CenterOf(*engine::FindChildByName(defeat->gameObject(), "Claim")));
    Wait(1);
    // The victory window's words, as a won battle shows them.
    Frame()->OpenWindow(ScreenIds::WinPopup);
    Wait(1);
    ASSERT_TRUE(Frame()->IsWindowOpen(ScreenIds::WinPopup));
    CheckTexts("victory window");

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
