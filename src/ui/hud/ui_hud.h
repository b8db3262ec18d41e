#pragma once
// UIHUD: the battle's heads-up bar: life, wave, one element per battle resource type, ability
// energy and perk points, and the perk, fast-forward and pause buttons. It follows the hub
// while it is enabled. UIHUDButton: the spawn button with its count-down to the next wave.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Label;
class Slider;
class World;
}  // namespace engine

namespace game {

// One text-and-icon element of the bar.
struct UIHudItem {
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Image> image;  // the child named "Icon", if any

    static UIHudItem Of(engine::GameObject* root);
    void SetText(const std::string& text) const;
};

// The button actions shared by the bar and the wave button.
struct UIHudButtons {
    static void OnPerkButton();
    static void OnPauseButton();
    // 1 -> the fast-forward scale (">>"), anything else -> 1 (">"); returns the new scale.
    static float OnFFButton(engine::World& world, engine::Button* button, float fastScale);
    // Back to normal speed (">"), at the end of a battle.
    static void EndFastForward(engine::World& world, engine::Button* button);
    static void SetButtonText(engine::Button* button, const std::string& text);
};

class UIHUD : public engine::ComponentOf<UIHUD> {
public:
    static inline engine::Ref<UIHUD> instance;
    UIHUD();

    // ---- display updates (hub handlers) ----
    void UpdateLifeDisplay(int life);
    void UpdateWaveDisplay(int wave);
    void UpdateResourceDisplay(const std::vector<int>& list);
    void UpdateAbilityRscDisplay(int value);
    void UpdatePerkRscDisplay(int value);
    // The stage of the battle in progress or, between battles, of the next one (counted for
    // the player from 1); the element shows only while the spawner scales battles by stage.
    void UpdateStageDisplay();
    // The stage element's text as shown on the scene's bar; empty while it is hidden.
    static std::string StageShown();

    // ---- buttons ----
    void OnPerkButton() { UIHudButtons::OnPerkButton(); }
    void OnFFButton();
    void OnPauseButton() { UIHudButtons::OnPauseButton(); }

    // ---- between battles ----
    // The battle ended: normal speed, and the bar's buttons rest while the result is shown.
    void OnGameOver();
    // The result was claimed: the bar shows the next battle (its first wave, its life).
    void OnBattleReset();
    // The battle bar shows unless a screen with counters of its own covers it (checked
    // every frame).
    bool BarShown() const { return barShown_; }

    // ---- component ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    const std::vector<UIHudItem>& RscItems() const { return rscItems_; }

    // ---- scene values ----
    engine::Ref<engine::GameObject> waveItem, lifeItem, perkRscItem;
    engine::Ref<engine::GameObject> stageItem;  // the battle's stage; none: not shown
    engine::Ref<engine::GameObject> spaceObjWave, spaceObjLife, spaceObjRsc, spaceObjAbility;
    std::vector<engine::Ref<engine::GameObject>> rscItemList;  // the first is the template
    // What steps aside while a covering screen is up (the bar, its buttons, the wave preview).
    std::vector<engine::Ref<engine::GameObject>> battleBar;
    // The bars and texts over the field: faded out while a window covers the whole field
    // (they keep following the hub, so nothing is missed meanwhile).
    engine::Ref<engine::CanvasGroup> worldOverlays;
    // The notices the battle puts over the field (the wave banner, the next-wave count-down):
    // faded out and not pressable while a window covers the whole field, which they would
    // otherwise lie over. None: they always show.
    engine::Ref<engine::CanvasGroup> fieldNotices;
    engine::Ref<engine::Slider> sliderAbilityRsc;
    engine::Ref<engine::Label> lbAbilityRsc;
    engine::Ref<engine::Image> imgAbilityRsc;
    engine::Ref<engine::Button> buttonPerk, buttonFF, buttonPause;
    std::string wavePrefix;  // put before the wave number ("Wave ")
    // The text key whose translation, and a space, goes before the wave number in place of
    // wavePrefix; empty: wavePrefix as written.
    std::string wavePrefixKey;
    std::string lifePrefix;      // put before the life
    float fastForwardScale = 3;  // game time scale of the fast-forward button
    bool gameScene = true;       // the scene is a battle (when no input coordinator says)

private:
    bool IsGameScene() const;
    void SetupResources();
    void SetupAbility();
    void SetupPerk();
    static void Show(const engine::Ref<engine::GameObject>& obj, bool on);
    static void ShowOwner(engine::Component* c, bool on);  // the component's object
    void SetButtonsInteractable(bool on);

    void ShowBar(bool on);

    std::vector<UIHudItem> rscItems_;  // one per battle resource type, in order
    int lastWave_ = 1;
    bool barShown_ = true;
    bool overlaysShown_ = true;
};

class UIHUDButton : public engine::ComponentOf<UIHUDButton> {
public:
    UIHUDButton();

    void OnEnableSpawn();
    void OnSpawnCountDown();
    void UpdateWaveDisplay(int wave);
    // The battle ended: the spawn button and its count-down go, normal speed returns.
    void OnGameOver();
    void OnSpawnButton();
    void OnPerkButton() { UIHudButtons::OnPerkButton(); }
    void OnFFButton();
    void OnPauseButton() { UIHudButtons::OnPauseButton(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Button> buttonSpawn;
    engine::Ref<engine::Slider> sliderSpawnTimer;
    engine::Ref<engine::Button> buttonPerk, buttonFF, buttonPause;
    float fastForwardScale = 3;
    bool coutingDown = false;  // a count-down to the next wave is shown
};

}  // namespace game
