// A result window lies over the whole battle screen: the camera's "Reset view" button is under
// its dark backdrop, drawn beneath it and out of the pointer's reach until the result is
// claimed, as the battle bar steps aside for it; the bars over the field and the guide's hint
// are not drawn over it.
#include <gtest/gtest.h>

#include "battle/game_control.h"
#include "fixtures/played_game.h"
#include "platform/gameobject.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_draw_list.h"
#include "ui/camera_control.h"
#include "ui/guide/first_battle_guide.h"
#include "ui/hud/ui_hud.h"
#include "ui/screen_ids.h"

namespace game {
namespace {

class ResultWindowCover : public e2e::PlayedGame {
protected:
    ResultWindowCover() : PlayedGame(7) {}
    // Where the draw list has an image of this object, or -1.
    int DrawnAt(const engine::GameObject& o) {
        for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world))
            if (item.object == &o && item.kind == engine::UiDrawItem::Kind::Image)
                return item.order;
        return -1;
    }
};

TEST_F(ResultWindowCover, TheResetViewButtonLiesUnderTheResultWindow) {
    e2e::BootToMap1(world);
    if (HasFatalFailure()) return;
    Frames(5);
    auto* reset = world.FindObjectOfType<CameraResetButton>();
    ASSERT_NE(reset, nullptr);
    engine::GameObject& button = reset->gameObject();
    int presses = 0;
    button.GetComponent<engine::Button>()->onClick.AddListener([&] { ++presses; });
    const engine::Vec2 at = button.GetComponent<engine::RectTransform>()->ScreenRect().center();
    Click(at);
    EXPECT_EQ(presses, 1) << "on the main panel the button takes the pointer";

    Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
    Wait(2);
    GameControl::LostLife(GameControl::GetLife());
    Wait(1);
    engine::UiScreen* window = Frame()->GetScreen(ScreenIds::LosePopup, true);
    ASSERT_TRUE(window && Frame()->IsWindowOpen(ScreenIds::LosePopup));
    const int backdrop = DrawnAt(window->gameObject());
    ASSERT_GE(backdrop, 0);
    EXPECT_LT(DrawnAt(button), backdrop) << "drawn before the backdrop, so under it";
    Click(at);
    EXPECT_EQ(presses, 1) << "the backdrop takes the press";
    // The bars and texts over the field are not drawn over the window either, nor the
    // guide's last hint, which still runs this early in the first battle.
    ASSERT_NE(UIHUD::instance.Get(), nullptr);
    EXPECT_FLOAT_EQ(UIHUD::instance->worldOverlays->alpha, 0.f);
    ASSERT_NE(FirstBattleGuide::instance.Get(), nullptr);
    ASSERT_TRUE(FirstBattleGuide::instance->running());
    EXPECT_FALSE(FirstBattleGuide::instance->hintBox->activeSelf());
}

}  // namespace
}  // namespace game
