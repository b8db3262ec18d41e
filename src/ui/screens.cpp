/*
 * Carries the player between the main panel, merge mode, the battle and the result windows. Button
 * handlers ask the UI controller to swap panels and call on the tower, resource, ad and analytics
 * services for the rest. A result window adds its Gold to the balance as it opens and remembers
 * the amount in paid_, which a watched video raises, Claim turns into flying coins and Retry
 * drops. The coins are only a display: by the time they fly, the balance has already changed.
 */
#include "ui/screens.h"

#include "battle/battle_tally.h"
#include "battle/game_control.h"
#include "building/tower_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "powers/perk_manager.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "services/ads_manager.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/analytics_names.h"
#include "services/resources_util.h"
#include "services/tracking_sender.h"
#include "ui/camera_control.h"
#include "ui/effect_tween.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_controller.h"
#include "ui/ui_gold_counter.h"
#include "units/tower_links.h"
#include "waves/spawn_manager.h"

namespace game {

namespace {

UIController* Controller(engine::World& world) {
    return UIController::Instance(world);
}

// The level of this battle scene (1 when the scene names none).
int LevelID() {
    GameControl* control = GameControl::instance.Get();
    return control && control->levelID > 0 ? control->levelID : 1;
}

// Null when there is no tracking instance; callers then skip their events.
TrackingSenderBase* Tracking(engine::World& world) {
    BaseTracking* tracking = BaseTracking::Instance(world);
    return tracking ? &tracking->sender() : nullptr;
}

}  // namespace

// An empty callback is refused here because calling an empty std::function throws. Buttons a
// layout leaves out are passed as null and ignored.
void ButtonCallBack::AddListener(engine::Button* button, std::function<void()> callback) {
    if (!button || !callback) return;
    button->onClick.AddListener(std::move(callback));
}

// ---- main panel ----

void MainPanel::Start() {
    // The listeners capture this, so the buttons must not fire once the panel is gone.
    ButtonCallBack::AddListener(battleBtn.Get(), [this] { Battle(); });
    ButtonCallBack::AddListener(editBtn.Get(), [this] { Edit(); });
    ButtonCallBack::AddListener(perkBtn.Get(), [this] { Perks(); });
    // Hidden where perks are disabled, since UIPerkScreen::Show would return without opening
    // anything.
    if (perkBtn) perkBtn->gameObject().SetActive(PerkManager::IsEnabled());
}

void MainPanel::Perks() {
    UIPerkScreen::Show(world());
}

// Retry calls this directly as well, so it must not rely on a click or on state set by the button.
void MainPanel::Battle() {
    if (TrackingSenderBase* t = Tracking(world()))
        t->EventLevelCheck(NollenEventName::LEVEL_START, LevelID(), 0);
    UIController* ui = Controller(world());
    ui->HidePanel(ScreenIds::MainPanel);
    // The spawn hook may be unset; the panels still change over.
    if (TowerLinks::spawn) TowerLinks::spawn();
    ui->ShowPanel(ScreenIds::GamePlayPanel);
    if (CameraControl* camera = CameraControl::instance) camera->ZoomBattle();
}

void MainPanel::Edit() {
    Controller(world())->HidePanel(ScreenIds::MainPanel);
    if (TowerManager* m = TowerManager::GetInstance()) m->PreviewTower();
}

void MainPanel::OnShown() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->LoadBannerAds();
}

// Battle and Edit both hide this panel, so neither has to take the banner down itself.
void MainPanel::OnHidden() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->DestroyBannerAds();
}

void MainPanel::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("battleBtn", battleBtn);
    v("editBtn", editBtn);
    v("perkBtn", perkBtn);
}

// ---- merge panel ----

UnitMergePanel::UnitMergePanel() {
    SetTicks(engine::kTickUpdate);
}

void UnitMergePanel::Start() {
    ButtonCallBack::AddListener(purchaseBtn.Get(), [this] {
        if (TurretPage* page = turretPage.Get()) page->BuyTower();
    });
    ButtonCallBack::AddListener(exitBtn.Get(), [this] { Exit(); });
    // Sets the button and label at once instead of leaving the layout's values until the first
    // tick.
    RefreshPurchase();
}

// Polled each tick, so whatever changes the price, the bench or the means to buy need not notify
// this panel.
void UnitMergePanel::Update() {
    RefreshPurchase();
}

void UnitMergePanel::RefreshPurchase() {
    TurretPage* page = turretPage.Get();
    if (!page) return;
    if (engine::Button* buy = purchaseBtn.Get()) buy->SetInteractable(page->CanBuy());
    if (engine::Label* label = purchaseLabel.Get()) {
        const int64_t price = page->BuyPrice();
        // A full bench says so where the player looks for why the button is greyed.
        std::string text = !page->HasEmptySlot() ? R::Text("bench_full")
                           : price > 0           ? R::Format("buy_price", std::to_string(price))
                                                 : R::Text("buy");
        // The text is built every tick but set only when it differs, which spares the label
        // needless updates.
        if (label->text() != text) label->SetText(std::move(text));
    }
}

void UnitMergePanel::Exit() {
    TowerManager::ExitDragNDropPhase();  // a tower still in the hand goes back first
    Controller(world())->ShowMainPanel();
    if (TowerManager* m = TowerManager::GetInstance()) m->GrowthTower();
    TowerLinks::SaveProfile();  // what was bought, placed and merged is stored now
}

void UnitMergePanel::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("turretPage", turretPage);
    v("purchaseBtn", purchaseBtn);
    v("exitBtn", exitBtn);
    v("purchaseLabel", purchaseLabel);
}

// ---- win and lose windows ----

ClaimPopup::ClaimPopup() {
    SetTicks(engine::kTickUpdate);
}

void ClaimPopup::Start() {
    ButtonCallBack::AddListener(claimBtn.Get(), [this] { Claim(); });
    ButtonCallBack::AddListener(watchAdBtn.Get(), [this] { WatchAd(); });
    ButtonCallBack::AddListener(retryBtn.Get(), [this] { Retry(); });
    RefreshWatchAd();
}

// A video can become ready or run out while the window is open, so the button is checked again
// each tick.
void ClaimPopup::Update() {
    RefreshWatchAd();
}

// The offer can be taken once per opening, while a video is ready and none is on its way.
void ClaimPopup::RefreshWatchAd() {
    engine::Button* button = watchAdBtn.Get();
    if (!button) return;
    AdsManager* ads = AdsManager::Instance(world());
    bool can = isVisible() && !adPending_ && !adWatched_ && ads && ads->HaveAds();
    if (button->IsInteractable() != can) button->SetInteractable(can);
}

void ClaimPopup::WatchAd() {
    AdsManager* ads = AdsManager::Instance(world());
    // Repeats the button's conditions, since the method is public and can be called without a
    // click.
    if (!ads || adPending_ || adWatched_) return;
    // The answer may come after the window has been destroyed. The callbacks therefore hold a Ref
    // and test it, where a plain this could dangle.
    engine::Ref<ClaimPopup> self(this);
    // Set before the request: a callback that ran inside ShowRewardVideo would otherwise have its
    // result overwritten. With no video ready the flag stays false and the offer is not locked.
    adPending_ = ads->HaveAds();
    ads->ShowRewardVideo(
        AdvertisementManager::ADS_PLACE::ADS_ENDGAME, NollenButtonName::ENDGAME_WATCH_ADS_BUTTON,
        [self] {
            if (!self) return;
            self->adPending_ = false;
            self->adWatched_ = true;
            self->DoubleReward();
        },
        [self] {
            if (self) self->adPending_ = false;  // skipped or failed: the offer stays
        });
    // Greys the button now, not at the next tick.
    RefreshWatchAd();
}

BattleResultStats ClaimPopup::ReadStats() {
    BattleResultStats s;
    // Without a live spawn manager both wave counts stay 0, and the window then shows a bare 0
    // with no total.
    if (SpawnManager* sm = LiveInstance(SpawnManager::instance)) {
        for (const Wave& w : sm->waveList) s.wavesCleared += w.IsCleared() ? 1 : 0;
        s.wavesTotal = SpawnManager::IsEndlessMode() ? 0 : SpawnManager::GetTotalWaveCount();
    }
    s.life = GameControl::GetLife();
    s.creepsDestroyed = BattleTally::Current().creepsDestroyed;
    return s;
}

void ClaimPopup::ShowStats() {
    stats_ = ReadStats();
    engine::Label* label = statsLabel.Get();
    if (!label) return;
    // Seven cleared waves out of ten read 7/10; in endless mode the total is 0 and only 7 is
    // shown. Life gets its cap added in the same way, when there is one.
    std::string waves = std::to_string(stats_.wavesCleared);
    if (stats_.wavesTotal > 0) waves += "/" + std::to_string(stats_.wavesTotal);
    std::string life = std::to_string(stats_.life);
    if (GameControl::CapLife()) life += "/" + std::to_string(GameControl::GetLifeCap());
    label->SetText(R::Format("result_waves", waves) + "\n" + R::Format("result_life", life) + "\n" +
                   R::Format("result_creeps", std::to_string(stats_.creepsDestroyed)));
}

void ClaimPopup::ShowReward() {
    // An amount of 0 empties the label, so the reward of an earlier opening does not linger.
    if (engine::Label* label = rewardLabel.Get())
        label->SetText(rewardShown_ > 0 ? R::Format("reward_gold", std::to_string(rewardShown_))
                                        : std::string());
}

// What the window says, in one log line (its lines joined by " | ").
void ClaimPopup::LogShown() const {
    std::string said = statsLabel ? statsLabel->plainText() : std::string();
    // The search goes on from the spot just replaced; the loop ends because the inserted text
    // holds no line break.
    for (size_t at = said.find('\n'); at != std::string::npos; at = said.find('\n', at))
        said.replace(at, 1, " | ");
    if (rewardLabel && !rewardLabel->plainText().empty()) said += " | " + rewardLabel->plainText();
    engine::log::Infof("{} window: {}", won ? "Victory" : "Defeat", said);
}

void ClaimPopup::OnShown() {
    // The same window can open again, so everything that belongs to one opening starts afresh
    // here, including the once-only guards of the video and of Retry.
    adPending_ = adWatched_ = false;
    retried_ = false;
    adRewardGold_ = 0;
    rewardShown_ = 0;
    ShowStats();
    ShowReward();
    RefreshWatchAd();
    if (TrackingSenderBase* t = Tracking(world())) {
        const int level = LevelID();
        t->EventLevelCheck(won ? NollenEventName::LEVEL_WIN : NollenEventName::LEVEL_LOSE, level,
                           0);
        t->EventLevelEnd(level, 0, won ? "win" : "lose");
    }
    paid_ = 0;
    if (rewardGold <= 0) return LogShown();
    ResourcesUtil* resources = ResourcesUtil::Instance(world());
    const int gold = static_cast<int>(TypeResourcesValue::Gold);
    // The amount is recorded only after the payment succeeded, so neither the label nor the coins
    // promise Gold that was not added. Both early exits still log the window.
    if (!resources || !resources->AddResource(TypeResources::Resources, gold, rewardGold,
                                              rewardSource, false, true))
        return LogShown();
    paid_ = rewardShown_ = rewardGold;
    ShowReward();
    LogShown();
}

void ClaimPopup::DoubleReward() {
    ResourcesUtil* resources = ResourcesUtil::Instance(world());
    const int gold = static_cast<int>(TypeResourcesValue::Gold);
    // Pays what this opening paid, not rewardGold. After a reward of 100, extra is 100, paid_ and
    // rewardShown_ become 200 and adRewardGold_ 100. With paid_ at 0, because nothing was paid or
    // the coins were already sent, nothing is added.
    const int64_t extra = paid_;
    if (extra <= 0 || !resources ||
        !resources->AddResource(TypeResources::Resources, gold, extra,
                                AdvertisementManager::ADS_PLACE::ADS_ENDGAME, false, true))
        return;
    adRewardGold_ = extra;
    paid_ += extra;  // the coins carry the doubled reward
    rewardShown_ += extra;
    ShowReward();
}

void ClaimPopup::Claim() {
    // The main panel comes up first so that its Gold counter is there for SendCoins to find. The
    // window closes only afterwards, because the coins take their start from its box.
    Controller(world())->ShowMainPanel();
    SendCoins();
    Close();
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->ShowInterstitialAds(AdvertisementManager::ADS_PLACE::ADS_ENDGAME,
                                 NollenButtonName::GAMEPLAY_COMPLETE_BUTTON);
}

void ClaimPopup::Retry() {
    // A second press before the window is gone would start the battle twice; OnShown clears the
    // flag.
    if (retried_) return;
    retried_ = true;
    paid_ = 0;  // no coins fly to a counter the battle hides at once
    UIController* ui = Controller(world());
    ui->ShowMainPanel();  // the battle back at its start, the profile's towers in place
    Close();
    // The cast gives null both for a missing screen and for one of another type, and then no
    // battle is started. Going through Battle reports the level start again, as for a first try.
    if (auto* panel = dynamic_cast<MainPanel*>(
            ui->Frame() ? ui->Frame()->GetScreen(ScreenIds::MainPanel, false) : nullptr))
        panel->Battle();
}

// The paid Gold flies from the window's box into the main panel's counter, which shows the
// new amount when the coins are there.
void ClaimPopup::SendCoins() {
    // Taken and cleared before any check, so one payment is sent at most once. If the effect
    // cannot run, only the animation is lost, not the Gold.
    const int64_t paid = paid_;
    paid_ = 0;
    EffectTween* effects = EffectTween::Ins();
    UIGoldCounter* counter = world().FindObjectOfType<UIGoldCounter>();
    if (paid <= 0 || coinCount <= 0 || !effects || !counter || !coinTemplate) return;
    // Without a box the coins start from the window itself.
    engine::GameObject* from = rewardBox ? rewardBox.Get() : &gameObject();
    auto* fromRect = from->GetComponent<engine::RectTransform>();
    auto* toRect = counter->CoinTarget().GetComponent<engine::RectTransform>();
    if (!fromRect || !toRect) return;
    const engine::Vec2 a = fromRect->ScreenRect().center();
    const engine::Vec2 b = toRect->ScreenRect().center();
    // Every Gold display (also one on a hidden panel) keeps the old amount until they land.
    ResourcesUtil* resources = ResourcesUtil::Instance(world());
    // The balance already contains the payment, so it is taken off again: 350 with 200 paid makes
    // the displays hold 150. Without a resources service the result is 0.
    const int64_t before = (resources ? resources->GetResourceGold() : paid) - paid;
    for (UIGoldCounter* display : world().FindObjectsOfType<UIGoldCounter>(true))
        display->HoldFor(EffectTween::BurstDuration(coinCount), before);
    // The arrival point is to the left of the target; aim so that the coins land on it.
    const engine::Vec3 target(b.x + 0.7f * effects->unitLength, b.y, 0);
    effects->SpawnCoinReward(false, coinTemplate.Get(), engine::Vec3(a.x, a.y, 0), target,
                             coinCount);
}

void ClaimPopup::Fields(engine::FieldVisitor& v) {
    // What belongs to a single opening, such as paid_ and the video flags, is not listed here;
    // OnShown sets it anew.
    UiScreen::Fields(v);
    v("claimBtn", claimBtn);
    v("watchAdBtn", watchAdBtn);
    v("retryBtn", retryBtn);
    v("statsLabel", statsLabel);
    v("won", won);
    v("rewardGold", rewardGold);
    v("rewardLabel", rewardLabel);
    v("rewardBox", rewardBox);
    v("coinTemplate", coinTemplate);
    v("coinCount", coinCount);
    v("rewardSource", rewardSource);
}

}  // namespace game
