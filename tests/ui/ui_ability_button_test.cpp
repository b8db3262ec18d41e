// The ability bar with the game's abilities and bar template over a small field: a button per
// ability with its icon, cost and uses; a press aims, a release over the field fires; a second
// press, or Cancel, stops the aim; what is not ready says why; the ability that needs no aim
// fires on the press; the cooldown shows on the slider and the used overlay; a release with
// nothing aimed clears the bar.
#include "ui/input/ui_ability_button.h"

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "powers/ability_manager.h"
#include "powers/powers_components.h"
#include "runtime/runtime_components.h"
#include "ui/hud/game_pause.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/input/ability_input.h"
#include "ui/input/ui_control.h"
#include "ui/ui_components.h"
#include "waves/spawn_manager.h"

namespace game::hud_test {
namespace {

constexpr int kMeteor = 0, kFrost = 1, kBolt = 3, kQuake = 4;

class AbilityBarTest : public HudWorld {
protected:
    AbilityBarTest() {
        engine::RegisterRenderComponents(world.registry());
        RegisterRuntimeComponents(world.registry());
        RegisterPowersComponents(world.registry());
        RegisterUiComponents(world.registry());
        engine::GameObject* ground = world.CreateObject("Ground");
        ground->SetLayer(Kestrom::GetLayerTerrain());
        ground->AddComponent<engine::BoxCollider>()->size = {30, 0.1f, 30};
        world.CreateObject("SpawnManager")->AddComponent<SpawnManager>();
        auto* m = world.CreateObject("AbilityManager")->AddComponent<AbilityManager>();
        m->tgtSelectIndicator = world.resources().LoadTemplate("Prefabs/Abilities/TargetRing");
        auto* input = world.CreateObject("BattleInput");
        input->SetActive(false);
        input->AddComponent<UIControl>()->buildMode = UIControl::_BuildMode::DragNDrop;
        input->SetActive(true);
        // What the game connects between the input coordinator and the abilities.
        AbilityInput& in = GetAbilityInput();
        in.inTargetSelection = [] { return AbilityManager::InTargetSelectionMode(); };
        in.pendingTargetIdx = [] { return AbilityManager::pendingTgtAbilityIdx; };
        in.selectAbility = [](int idx) { AbilityManager::SelectAbility(idx); };
        in.clearTargetSelection = [] { AbilityManager::ClearSelect(); };
        in.targetAt = [](engine::Vec2 pointer, int idx, engine::Vec3& pos) {
            TargetingInfo info = AbilityManager::OnCursorDown(pointer, idx);
            pos = info.pos;
            return info.valid;
        };
        in.activate = [](int idx, engine::Vec3 pos) { AbilityManager::ActivateAbility(idx, pos); };
        in.clearBarSelection = [] { UIAbilityButton::ClearSelect(); };
        Kestrom::onPopupMessageE.Subscribe([this](const std::string& s) { messages.push_back(s); });
    }
    ~AbilityBarTest() override { GetAbilityInput() = {}; }
    // The game's HUD (for the tooltip) and ability bar; a battle under way unless told.
    void Open(bool onlyInBattle = false, bool battle = true) {
        LoadHud();
        engine::GameObject* tmpl = world.resources().LoadTemplate("Screens/AbilityBar");
        ASSERT_NE(tmpl, nullptr);
        engine::GameObject* barObj = world.Instantiate(*tmpl, nullptr, false);
        barObj->GetComponentInChildren<UIAbilityButton>(true)->onlyInBattle = onlyInBattle;
        barObj->SetActive(true);
        if (battle) GameControl::StartGame();
        Frames(3);
        ASSERT_NE(Bar(), nullptr);
    }
    UIAbilityButton* Bar() { return UIAbilityButton::instance.Get(); }
    const UIButton& Button(int idx) { return *Bar()->ButtonOf(idx); }
    engine::Vec2 At(int idx) { return Button(idx).rectT->ScreenRect().center(); }
    engine::Vec2 CancelAt() {
        return Bar()
            ->buttonClearSelect->gameObject()
            .GetComponent<engine::RectTransform>()
            ->ScreenRect()
            .center();
    }
    static bool Shown(const engine::Ref<engine::Image>& image) {
        return image && image->gameObject().activeInHierarchy();
    }
    bool CancelShown() { return Bar()->buttonClearSelect->gameObject().activeInHierarchy(); }
    engine::Vec2 Field() {
        engine::Vec3 s = camera->WorldToScreenPoint({0, 0, 0});
        return {s.x, s.y};
    }
    void Press(engine::Vec2 p) {
        world.input().PushMouseMove(p);
        Frame();
        world.input().PushMouseButton(0, true);
        Frame();
    }
    void Release(engine::Vec2 p) {
        world.input().PushMouseMove(p);
        Frame();
        world.input().PushMouseButton(0, false);
        Frame();
    }
    // Press the button, take the pointer to the field over half a second, let go there.
    void DragToField(int idx) {
        Press(At(idx));
        for (int i = 1; i <= 30; ++i) {
            world.input().PushMouseMove(At(idx) + (Field() - At(idx)) * (float(i) / 30));
            Frame();
        }
        Release(Field());
    }
    void Play(float seconds) { Frames(int(seconds * 60)); }

    std::vector<std::string> messages;
};

TEST_F(AbilityBarTest, EachAbilityHasAButtonWithItsIconCostAndUses) {
    Open();
    ASSERT_EQ(Bar()->Buttons().size(), 5u);
    EXPECT_FALSE(Bar()->buttonTemplate->activeSelf());
    EXPECT_EQ(Button(kMeteor).imgMain->sprite, "circle");
    EXPECT_EQ(Button(kMeteor).lbAlt->plainText(), "40");
    EXPECT_EQ(Button(kMeteor).lbMain->plainText(), "");
    EXPECT_EQ(Button(kQuake).lbMain->plainText(), "2/2");
    EXPECT_FALSE(CancelShown());
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Bar()->cooldownSlider[size_t(i)]->value(), 1);
    // Hovering shows the ability's tooltip.
    world.input().PushMouseMove(At(kFrost));
    Frames(2);
    EXPECT_TRUE(UITooltip::IsVisible());
}

TEST_F(AbilityBarTest, APressAimsAndAReleaseOverTheFieldFires) {
    Open();
    Press(At(kFrost));
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    EXPECT_TRUE(Shown(Button(kFrost).imgHighlight));
    EXPECT_TRUE(CancelShown());
    Release(At(kFrost));  // let go on the button itself: still aiming
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    Play(0.3f);
    Click(Field());  // a tap on the field fires it there
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_EQ(AbilityManager::GetRsc(), 70);
    EXPECT_FALSE(Shown(Button(kFrost).imgHighlight));
    EXPECT_FALSE(CancelShown());
    EXPECT_TRUE(Shown(Button(kFrost).imgAlt));
    EXPECT_LT(Bar()->cooldownSlider[kFrost]->value(), 0.1f);
    Play(6);
    EXPECT_NEAR(Bar()->cooldownSlider[kFrost]->value(), 0.5f, 0.05f);
    Play(6.5f);
    EXPECT_FLOAT_EQ(Bar()->cooldownSlider[kFrost]->value(), 1);
    EXPECT_FALSE(Shown(Button(kFrost).imgAlt));
}

TEST_F(AbilityBarTest, PressingTheAimedAbilityAgainOrCancelStopsTheAim) {
    Open();
    Click(At(kMeteor));
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
    Click(At(kMeteor));
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(Shown(Button(kMeteor).imgHighlight));
    EXPECT_FALSE(CancelShown());
    Click(At(kMeteor));
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
    Click(CancelAt());
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(Shown(Button(kMeteor).imgHighlight));
    EXPECT_EQ(AbilityManager::GetRsc(), 100);  // nothing fired
}

TEST_F(AbilityBarTest, WhatIsNotReadySaysWhyAndDoesNotAim) {
    Open();
    Click(At(kQuake));  // needs no aim: fires on the press
    EXPECT_EQ(Button(kQuake).lbMain->plainText(), "1/2");
    EXPECT_EQ(AbilityManager::GetRsc(), 40);
    Click(At(kQuake));
    AbilityManager::instance->rsc = 10;
    Click(At(kMeteor));
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    Ability& quake = *AbilityManager::GetAbility(kQuake);
    quake.currentCD = 0;
    quake.useCount = 2;
    AbilityManager::instance->rsc = 100;
    Click(At(kQuake));
    EXPECT_EQ(messages, (std::vector<std::string>{"Ability is on cooldown", "Insufficient resource",
                                                  "Use limit exceeded"}));
    Frame();
    EXPECT_TRUE(Shown(Button(kQuake).imgAlt));  // used up for this battle
}

TEST_F(AbilityBarTest, AUnitAbilityLetGoOnTheGroundKeepsAimingAndARightClickClears) {
    Open();
    DragToField(kBolt);
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());  // no creep there: try again
    EXPECT_EQ(AbilityManager::GetRsc(), 100);
    EXPECT_TRUE(Shown(Button(kBolt).imgHighlight));
    world.input().PushMouseButton(1, true);
    Frame();
    world.input().PushMouseButton(1, false);
    Frame();
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(Shown(Button(kBolt).imgHighlight));
}

TEST_F(AbilityBarTest, InAManagementSceneTheBarBelongsToTheBattle) {
    Open(true, false);
    engine::CanvasGroup& g = Bar()->group();
    EXPECT_FLOAT_EQ(g.alpha, 0);
    EXPECT_FALSE(g.blocksRaycasts);
    GameControl::StartGame();
    Frame();
    EXPECT_FLOAT_EQ(g.alpha, 1);
    Click(At(kMeteor));
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    GameControl::EndGame();
    Frame();
    EXPECT_FLOAT_EQ(g.alpha, 0);
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
}

// A screen that holds the pause covers the bar when the bar is told to rest then (the shipped
// bar is); otherwise the bar stays as it was, aim and all.
TEST_F(AbilityBarTest, UnderAHeldPauseTheBarRestsOnlyWhenToldTo) {
    Open();
    engine::CanvasGroup& g = Bar()->group();
    for (bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "resting while paused" : "as the scene has it");
        Bar()->restWhilePaused = rest;
        Frame();
        Click(At(kMeteor));
        ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
        const int holder = 0;
        GamePause::Hold(world, &holder);
        Frame();
        EXPECT_FLOAT_EQ(g.alpha, rest ? 0.f : 1.f);
        EXPECT_EQ(g.blocksRaycasts, !rest);
        EXPECT_EQ(AbilityManager::InTargetSelectionMode(), !rest);
        EXPECT_EQ(CancelShown(), !rest);
        GamePause::Release(world, &holder);
        Frame();
        EXPECT_FLOAT_EQ(g.alpha, 1);
        EXPECT_TRUE(g.blocksRaycasts);
        UIAbilityButton::ClearSelect();
        Frame();
    }
}

TEST_F(AbilityBarTest, ANewSceneForgetsTheAimOfTheLast) {
    Open();
    Click(At(kMeteor));
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
    // The managers of a restarted scene come up afresh: the old aim does not fire on them.
    world.Destroy(&AbilityManager::instance->gameObject());
    Frame();
    world.CreateObject("AbilityManager")->AddComponent<AbilityManager>();
    Frames(2);
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    Release(Field());
    EXPECT_EQ(AbilityManager::GetRsc(), 100);
}

}  // namespace
}  // namespace game::hud_test
