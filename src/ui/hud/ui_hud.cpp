/*
 * Keeps the battle bar's texts, icons and buttons in step with the battle. UIHUD::Start decides
 * which elements show and reads the first values; after that the Kestrom events subscribed in
 * OnEnable push changes into the display methods, and Update polls only the two covering hooks.
 * Optional parts are reached through GetHudSeams, where an unset hook hides its element or selects
 * a default. UIHUDButton listens to the same hub to run the spawn button and its count-down. Both
 * classes pass perk, pause and fast-forward presses to UIHudButtons, so they behave alike.
 */
#include "ui/hud/ui_hud.h"

#include <cmath>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/game_pause.h"
#include "ui/hud/hud_seams.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_utility.h"
#include "waves/spawn_manager.h"

namespace game {
namespace {

// An unset hook reads as false here. A setting with another default, such as isGameScene falling
// back to gameScene, has to test the hook itself.
bool Hook(const std::function<bool()>& fn) {
    return fn && fn();
}

void SetIcon(engine::Image* image, const std::string& sprite) {
    if (!image || sprite.empty()) return;
    // An icon that cannot be drawn keeps the template's look.
    if (engine::UiSystem::Of(image->world()).assets().HasSprite(sprite)) image->sprite = sprite;
}

}  // namespace

// ---- elements and shared buttons ----

UIHudItem UIHudItem::Of(engine::GameObject* root) {
    UIHudItem item;
    // A null root gives an item with empty references, on which SetText does nothing, so callers
    // can pass an unassigned scene element straight through.
    if (!root) return item;
    item.thisObj = root;
    item.label = root->GetComponentInChildren<engine::Label>(true);
    item.image = engine::FindChildComponent<engine::Image>(*root, "Icon");
    return item;
}

void UIHudItem::SetText(const std::string& text) const {
    if (label) label->SetText(text);
}

void UIHudButtons::OnPerkButton() {
    if (auto& open = GetHudSeams().openPerkScreen) open();
}

void UIHudButtons::OnPauseButton() {
    UIPauseScreen::Show();
}

// Traced with fastScale 3: a press at running scale 1 sets 3 and ">>"; the next press finds 3, not
// 1, and sets 1 and ">". The result is read back from GamePause, not taken from the requested
// value.
float UIHudButtons::OnFFButton(engine::World& world, engine::Button* button, float fastScale) {
    // While a screen pauses the game the press sets the speed it will resume at.
    bool fast = GamePause::RunningScale(world) == 1.f;
    GamePause::SetRunningScale(world, fast ? fastScale : 1.f);
    SetButtonText(button, fast ? ">>" : ">");
    return GamePause::RunningScale(world);
}

// While a pause screen is visible only its cached scale changes, since writing the world's scale
// would undo the pause. UIHUD and UIHUDButton both call this on game over; setting the same speed
// twice changes nothing, so their order does not matter.
void UIHudButtons::EndFastForward(engine::World& world, engine::Button* button) {
    // A pause screen owns the time scale while it is shown: it gives back normal speed.
    if (UIPauseScreen* pause = LiveInstance(UIPauseScreen::instance); pause && pause->isVisible())
        pause->cachedTimeScale = 1;
    else
        world.SetTimeScale(1);
    SetButtonText(button, ">");
}

void UIHudButtons::SetButtonText(engine::Button* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>(true))
        label->SetText(text);
}

// ---- HUD ----

UIHUD::UIHUD() {
    // Update needs the tick because the covering hooks raise no event and must be polled.
    SetTicks(engine::kTickUpdate);
}

void UIHUD::Fields(engine::FieldVisitor& v) {
    v("battleBar", battleBar);
    v("worldOverlays", worldOverlays);
    v("fieldNotices", fieldNotices);
    v("waveItem", waveItem);
    v("stageItem", stageItem);
    v("lifeItem", lifeItem);
    v("perkRscItem", perkRscItem);
    v("spaceObjWave", spaceObjWave);
    v("spaceObjLife", spaceObjLife);
    v("spaceObjRsc", spaceObjRsc);
    v("spaceObjAbility", spaceObjAbility);
    v("rscItemList", rscItemList);
    v("sliderAbilityRsc", sliderAbilityRsc);
    v("lbAbilityRsc", lbAbilityRsc);
    v("imgAbilityRsc", imgAbilityRsc);
    v("buttonPerk", buttonPerk);
    v("buttonFF", buttonFF);
    v("buttonPause", buttonPause);
    v("wavePrefix", wavePrefix);
    v("wavePrefixKey", wavePrefixKey);
    v("lifePrefix", lifePrefix);
    v("fastForwardScale", fastForwardScale);
    v("gameScene", gameScene);
}

void UIHUD::Awake() {
    // The latest HUD to awake becomes the one StageShown reads. The click listeners are added here
    // and not in OnEnable, since a bar disabled and enabled again would then react twice to one
    // press.
    instance = this;
    if (buttonPerk) buttonPerk->onClick.AddListener([this] { OnPerkButton(); });
    if (buttonFF) buttonFF->onClick.AddListener([this] { OnFFButton(); });
    if (buttonPause) buttonPause->onClick.AddListener([this] { OnPauseButton(); });
}

// Each subscription is keyed by this object and needs its counterpart in OnDisable; a handler left
// behind would still be called through the captured this.
void UIHUD::OnEnable() {
    Kestrom::onLifeChangedE.Subscribe(*this, [this](int life) { UpdateLifeDisplay(life); });
    Kestrom::onRscChangedE.Subscribe(
        *this, [this](const std::vector<int>& list) { UpdateResourceDisplay(list); });
    Kestrom::onAbilityRscChangedE.Subscribe(*this, [this](int v) { UpdateAbilityRscDisplay(v); });
    Kestrom::onPerkRscChangedE.Subscribe(*this, [this](int v) { UpdatePerkRscDisplay(v); });
    Kestrom::onNewWaveE.Subscribe(*this, [this](int wave) {
        UpdateWaveDisplay(wave);
        UpdateStageDisplay();
    });
    Kestrom::onGameOverE.Subscribe(*this, [this](bool) { OnGameOver(); });
    Kestrom::onBattleResetE.Subscribe(*this, [this] { OnBattleReset(); });
    // Of the texts built here only the wave's can hold a translated word, so a language change
    // redraws just that one, from the stored lastWave_.
    engine::Localization::Current().SubscribeCultureInfoChanged(*this, [this] {
        if (IsGameScene()) UpdateWaveDisplay(lastWave_);
    });
}

void UIHUD::OnDisable() {
    Kestrom::onGameOverE.Unsubscribe(*this);
    Kestrom::onBattleResetE.Unsubscribe(*this);
    Kestrom::onLifeChangedE.Unsubscribe(*this);
    Kestrom::onRscChangedE.Unsubscribe(*this);
    Kestrom::onAbilityRscChangedE.Unsubscribe(*this);
    Kestrom::onPerkRscChangedE.Unsubscribe(*this);
    Kestrom::onNewWaveE.Unsubscribe(*this);
    engine::Localization::Current().UnsubscribeCultureInfoChanged(*this);
}

void UIHUD::OnDestroy() {
    // A newer HUD may already have taken instance in its Awake; the test keeps the old one from
    // clearing it.
    if (instance == this) instance = nullptr;
}

bool UIHUD::IsGameScene() const {
    auto& hook = GetHudSeams().isGameScene;
    return hook ? hook() : gameScene;
}

void UIHUD::Start() {
    bool battle = IsGameScene();
    Show(waveItem, battle);
    Show(spaceObjWave, battle);
    Show(lifeItem, battle);
    Show(spaceObjLife, battle);
    // The hub events report changes, so the first values are read here. lastWave_ is 1 unless a
    // wave event came before Start, in which case that number is kept.
    if (battle) {
        UpdateLifeDisplay(GameControl::GetLife());
        UpdateWaveDisplay(lastWave_);
    }
    UpdateStageDisplay();
    SetupResources();
    SetupAbility();
    SetupPerk();
}

// Fits the elements to the resource types: scene objects are used first, missing ones are cloned
// from the first, and surplus ones are hidden. One scene object and three types give the clones
// Rsc1 and Rsc2; three objects and one type leave the last two hidden. With no first element there
// is nothing to clone from, so no resources show.
void UIHUD::SetupResources() {
    bool show = IsGameScene() || Hook(GetHudSeams().perksCostBattleRsc);
    Show(spaceObjRsc, show);
    engine::GameObject* first = rscItemList.empty() ? nullptr : rscItemList[0].Get();
    if (!show || !first) {
        for (auto& obj : rscItemList) Show(obj, false);
        return;
    }
    int count = RscManager::GetResourceCount();
    // Starting from an empty list lets this run again without doubling the items; clones made
    // earlier are in rscItemList and are reused.
    rscItems_.clear();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* obj = nullptr;
        if (i < int(rscItemList.size()) && rscItemList[size_t(i)]) {
            obj = rscItemList[size_t(i)].Get();
        } else {
            obj = UI::Clone(*first, "Rsc" + std::to_string(i));
            // The clone goes right after the element before it, so sibling order follows type
            // order. back() is valid because first is not null: index 0 takes the scene object and
            // has filled rscItems_ before any clone is made.
            obj->transform().SetSiblingIndex(
                rscItems_.back().thisObj->transform().GetSiblingIndex() + 1);
            rscItemList.push_back(obj);
        }
        obj->SetActive(true);
        UIHudItem item = UIHudItem::Of(obj);
        SetIcon(item.image.Get(), RscManager::GetRscIcon(i));
        rscItems_.push_back(item);
    }
    for (size_t i = size_t(count); i < rscItemList.size(); ++i) Show(rscItemList[i], false);
    UpdateResourceDisplay(RscManager::GetResourceList());
}

void UIHUD::SetupAbility() {
    auto& s = GetHudSeams();
    // abilityRsc is part of the condition because it is called below without another test, and
    // calling an empty std::function throws. The icon and cap hooks stay optional.
    bool show = IsGameScene() && Hook(s.usesAbilityRsc) && s.abilityRsc;
    Show(spaceObjAbility, show);
    ShowOwner(sliderAbilityRsc.Get(), show);
    ShowOwner(lbAbilityRsc.Get(), show);
    ShowOwner(imgAbilityRsc.Get(), show);
    if (!show) return;
    if (s.abilityRscIcon) SetIcon(imgAbilityRsc.Get(), s.abilityRscIcon());
    UpdateAbilityRscDisplay(s.abilityRsc());
}

void UIHUD::SetupPerk() {
    auto& s = GetHudSeams();
    // Unlike ability energy, perk points do not depend on IsGameScene, so their element and the
    // perk button can also show in a scene without a battle.
    bool show = Hook(s.usesPerkRsc) && s.perkRsc;
    Show(perkRscItem, show);
    ShowOwner(buttonPerk.Get(), show);
    if (!show) return;
    if (s.perkRscIcon) SetIcon(UIHudItem::Of(perkRscItem.Get()).image.Get(), s.perkRscIcon());
    UpdatePerkRscDisplay(s.perkRsc());
}

void UIHUD::Show(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void UIHUD::ShowOwner(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void UIHUD::UpdateLifeDisplay(int life) {
    std::string text = lifePrefix + UI::F0(float(life));
    // A cap of 20 adds "/20"; uncapped life is shown alone.
    if (GameControl::CapLife()) text += "/" + std::to_string(GameControl::GetLifeCap());
    UIHudItem::Of(lifeItem.Get()).SetText(text);
}

// The number is stored first so that a language change can redraw it. The total is added only with
// a live spawner outside endless mode: an empty key, the prefix "Wave ", wave 3 and a total of 10
// give "Wave 3/10", and endless mode gives "Wave 3".
void UIHUD::UpdateWaveDisplay(int wave) {
    lastWave_ = wave;
    std::string prefix = wavePrefixKey.empty() ? wavePrefix : R::Text(wavePrefixKey) + " ";
    std::string text = prefix + std::to_string(wave);
    if (LiveInstance(SpawnManager::instance) && !SpawnManager::IsEndlessMode())
        text += "/" + std::to_string(SpawnManager::GetTotalWaveCount());
    UIHudItem::Of(waveItem.Get()).SetText(text);
}

void UIHUD::UpdateStageDisplay() {
    SpawnManager* sm = LiveInstance(SpawnManager::instance);
    // The live spawner is tested before stageScaling is read from it. The factors count stages
    // from 0, so stage 0 is displayed as "1".
    const bool shown = IsGameScene() && sm && sm->stageScaling.enabled;
    Show(stageItem, shown);
    if (shown)
        UIHudItem::Of(stageItem.Get())
            .SetText(std::to_string(SpawnManager::UpcomingStageFactors().stage + 1));
}

std::string UIHUD::StageShown() {
    UIHUD* hud = LiveInstance(instance);
    engine::GameObject* stage = hud ? hud->stageItem.Get() : nullptr;
    // An element left on under a hidden parent counts as hidden too. It gives an empty string, as
    // do a missing HUD, stage element or label.
    if (!stage || !stage->activeInHierarchy()) return {};
    UIHudItem item = UIHudItem::Of(stage);
    return item.label ? item.label->plainText() : std::string();
}

void UIHUD::UpdateResourceDisplay(const std::vector<int>& list) {
    // Entry i belongs to item i. The shorter length bounds the loop, so an event that arrives
    // before SetupResources has filled rscItems_ changes nothing.
    for (size_t i = 0; i < rscItems_.size() && i < list.size(); ++i)
        rscItems_[i].SetText(std::to_string(list[i]));
}

void UIHUD::UpdateAbilityRscDisplay(int value) {
    auto& cap = GetHudSeams().abilityRscCap;
    // A value of 30 with a cap of 120 shows "30/120" and sets the slider to 0.25. With no cap hook
    // full is 0: the text is "30/0" and the slider goes to 0 instead of dividing by zero.
    int full = cap ? cap() : 0;
    if (lbAbilityRsc) lbAbilityRsc->SetText(std::to_string(value) + "/" + std::to_string(full));
    if (sliderAbilityRsc) sliderAbilityRsc->SetValue(full > 0 ? float(value) / float(full) : 0.f);
}

void UIHUD::UpdatePerkRscDisplay(int value) {
    UIHudItem::Of(perkRscItem.Get()).SetText(std::to_string(value));
}

void UIHUD::OnFFButton() {
    UIHudButtons::OnFFButton(world(), buttonFF.Get(), fastForwardScale);
}

// The result window lies under the bar: its buttons rest until the result is claimed, and a
// fast-forward of the battle does not carry into the screens between battles.
void UIHUD::OnGameOver() {
    UIHudButtons::EndFastForward(world(), buttonFF.Get());
    // OnBattleReset is what enables the buttons again.
    SetButtonsInteractable(false);
}

void UIHUD::OnBattleReset() {
    SetButtonsInteractable(true);
    // lastWave_ still holds the finished battle's number, so the wave is set to 1 outright. Life
    // is read from GameControl without waiting for a change event.
    UpdateWaveDisplay(1);
    UpdateStageDisplay();
    UpdateLifeDisplay(GameControl::GetLife());
}

void UIHUD::Update() {
    auto& covered = GetHudSeams().battleBarCovered;
    // Objects are touched only when a hook's answer differs from the stored flag. Both flags start
    // true, so a first frame with nothing covering the bar leaves the scene as it is.
    const bool show = !(covered && covered());
    if (show != barShown_) ShowBar(show);
    auto& window = GetHudSeams().fullWindowUp;
    const bool overlays = !(window && window());
    if (overlays != overlaysShown_) {
        overlaysShown_ = overlays;
        if (engine::CanvasGroup* group = worldOverlays.Get()) group->alpha = overlays ? 1.f : 0.f;
        if (engine::CanvasGroup* group = fieldNotices.Get()) {
            group->alpha = overlays ? 1.f : 0.f;
            // Alpha alone would leave invisible notices that still take presses, so both input
            // settings follow the fade.
            group->interactable = overlays;
            group->SetBlocksRaycasts(overlays);
        }
    }
}

// Switches whole objects off, where the overlays only fade. Components on them can react in
// OnDisable, as UIHudTip does to take down its tooltip.
void UIHUD::ShowBar(bool on) {
    barShown_ = on;
    for (auto& obj : battleBar) Show(obj, on);
}

void UIHUD::SetButtonsInteractable(bool on) {
    for (engine::Button* b : {buttonPerk.Get(), buttonFF.Get(), buttonPause.Get()})
        if (b) b->SetInteractable(on);
}

// ---- wave button ----

UIHUDButton::UIHUDButton() {
    SetTicks(engine::kTickUpdate);
}

void UIHUDButton::Fields(engine::FieldVisitor& v) {
    v("buttonSpawn", buttonSpawn);
    v("sliderSpawnTimer", sliderSpawnTimer);
    v("buttonPerk", buttonPerk);
    v("buttonFF", buttonFF);
    v("buttonPause", buttonPause);
    v("fastForwardScale", fastForwardScale);
}

void UIHUDButton::Awake() {
    if (buttonSpawn) buttonSpawn->onClick.AddListener([this] { OnSpawnButton(); });
    if (buttonPerk) buttonPerk->onClick.AddListener([this] { OnPerkButton(); });
    if (buttonFF) buttonFF->onClick.AddListener([this] { OnFFButton(); });
    if (buttonPause) buttonPause->onClick.AddListener([this] { OnPauseButton(); });
    // The button and the timer start hidden and are brought up by separate events, onEnableSpawnE
    // and onSpawnCountDownE.
    if (buttonSpawn) buttonSpawn->gameObject().SetActive(false);
    if (sliderSpawnTimer) sliderSpawnTimer->gameObject().SetActive(false);
}

void UIHUDButton::OnEnable() {
    Kestrom::onEnableSpawnE.Subscribe(*this, [this] { OnEnableSpawn(); });
    Kestrom::onSpawnCountDownE.Subscribe(*this, [this] { OnSpawnCountDown(); });
    Kestrom::onNewWaveE.Subscribe(*this, [this](int wave) { UpdateWaveDisplay(wave); });
    Kestrom::onGameOverE.Subscribe(*this, [this](bool) { OnGameOver(); });
}

void UIHUDButton::OnDisable() {
    Kestrom::onGameOverE.Unsubscribe(*this);
    Kestrom::onEnableSpawnE.Unsubscribe(*this);
    Kestrom::onSpawnCountDownE.Unsubscribe(*this);
    Kestrom::onNewWaveE.Unsubscribe(*this);
}

void UIHUDButton::OnEnableSpawn() {
    if (buttonSpawn) buttonSpawn->gameObject().SetActive(true);
}

void UIHUDButton::OnSpawnCountDown() {
    // This flag sets Update to work, which then refreshes the caption and the slider until the
    // time runs out.
    coutingDown = true;
    if (sliderSpawnTimer) sliderSpawnTimer->gameObject().SetActive(true);
}

// Once a wave has begun the button stays away until the next onEnableSpawnE. A running count-down
// is left to Update, which ends it when no time remains.
void UIHUDButton::UpdateWaveDisplay(int /*wave*/) {
    if (buttonSpawn) buttonSpawn->gameObject().SetActive(false);
}

void UIHUDButton::OnGameOver() {
    // No next wave to call or count down to: the next battle starts from the main panel.
    coutingDown = false;
    if (buttonSpawn) buttonSpawn->gameObject().SetActive(false);
    if (sliderSpawnTimer) sliderSpawnTimer->gameObject().SetActive(false);
    UIHudButtons::EndFastForward(world(), buttonFF.Get());
}

// The button hides on the press itself, without relying on the wave event to do it.
void UIHUDButton::OnSpawnButton() {
    SpawnManager::Spawn();
    if (buttonSpawn) buttonSpawn->gameObject().SetActive(false);
}

void UIHUDButton::OnFFButton() {
    UIHudButtons::OnFFButton(world(), buttonFF.Get(), fastForwardScale);
}

// The time left is asked of SpawnManager each frame; no timer is kept here. At zero or below the
// caption returns to the plain spawn text, the slider hides and the flag drops, so later frames
// return at once.
void UIHUDButton::Update() {
    if (!coutingDown) return;
    float left = SpawnManager::GetTimeToNextWave();
    if (left > 0) {
        UIHudButtons::SetButtonText(buttonSpawn.Get(), R::Format("spawn_countdown", UI::F1(left)));
        float ratio = SpawnManager::GetTimeToNextWaveRatio();
        // A ratio that is NaN or infinite is skipped: the slider keeps its last value while the
        // caption still updates.
        if (sliderSpawnTimer && std::isfinite(ratio)) sliderSpawnTimer->SetValue(ratio);
        return;
    }
    UIHudButtons::SetButtonText(buttonSpawn.Get(), R::localize::spawn());
    if (sliderSpawnTimer) sliderSpawnTimer->gameObject().SetActive(false);
    coutingDown = false;
}

}  // namespace game
