#pragma once
// The battle's pause and game-over screens. Both are interface screens (engine UiScreen: a
// group fader shown and hidden with real-time fades) placed once in the HUD; each starts hidden
// and is reached through its static `instance`.
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"

namespace engine {
class Button;
class Label;
class Slider;
}  // namespace engine

namespace game {

// The pause screen stops game time while it is shown and gives back the time scale it found.
// Its sliders set the effect and interface volumes; restart and menu leave the battle.
class UIPauseScreen : public engine::ComponentOf<UIPauseScreen, engine::UiScreen> {
public:
    static inline engine::Ref<UIPauseScreen> instance;

    // ---- static operations on the live screen ----
    static void Show();
    static void Hide();
    static bool IsActive();

    // ---- component ----
    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    engine::Ref<engine::Slider> sliderVolumeSFX;
    engine::Ref<engine::Slider> sliderVolumeUI;
    engine::Ref<engine::Button> buttonResume;
    engine::Ref<engine::Button> buttonRestart;
    engine::Ref<engine::Button> buttonMainMenu;
    float cachedTimeScale = 1;  // the time scale found when the screen was shown

private:
    void DoShow();
    void DoHide();
};

// The game-over screen: "Level Completed" or "Game Over"; continue only after a win.
class UIGameOverScreen : public engine::ComponentOf<UIGameOverScreen, engine::UiScreen> {
public:
    static inline engine::Ref<UIGameOverScreen> instance;

    static void Show(bool playerWon);
    static void Hide();
    static bool IsActive();

    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Label> lbGameOverMsg;
    engine::Ref<engine::Button> buttonContinue;
    engine::Ref<engine::Button> buttonRestart;
    engine::Ref<engine::Button> buttonMainMenu;

private:
    void ShowMessage();
    bool playerWon_ = false;  // what the message says, kept to follow a change of language
};

}  // namespace game
