#include "ui/screens.h"

#include "battle/game_control.h"
#include "building/tower_manager.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/analytics_names.h"
#include "services/tracking_sender.h"
#include "ui/camera_control.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_controller.h"
#include "units/tower_links.h"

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

TrackingSenderBase* Tracking(engine::World& world) {
    BaseTracking* tracking = BaseTracking::Instance(world);
    return tracking ? &tracking->sender() : nullptr;
}

}  // namespace

void ButtonCallBack::AddListener(engine::Button* button, std::function<void()> callback) {
    if (!button || !callback) return;
    button->onClick.AddListener(std::move(callback));
}

// ---- main panel ----

void MainPanel::Start() {
    ButtonCallBack::AddListener(battleBtn.Get(), [this] { Battle(); });
    ButtonCallBack::AddListener(editBtn.Get(), [this] { Edit(); });
}

void MainPanel::Battle() {
    if (TrackingSenderBase* t = Tracking(world()))
        t->EventLevelCheck(NollenEventName::LEVEL_START, LevelID(), 0);
    UIController* ui = Controller(world());
    ui->HidePanel(ScreenIds::MainPanel);
    if (TowerLinks::spawn) TowerLinks::spawn();
    ui->ShowPanel(ScreenIds::GamePlayPanel);
    if (CameraControl* camera = CameraControl::instance) camera->ZoomCamera(-23);
}

void MainPanel::Edit() {
    Controller(world())->HidePanel(ScreenIds::MainPanel);
    if (TowerManager* m = TowerManager::GetInstance()) m->PreviewTower();
}

void MainPanel::OnShown() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->LoadBannerAds();
}

void MainPanel::OnHidden() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->DestroyBannerAds();
}

void MainPanel::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("battleBtn", battleBtn);
    v("editBtn", editBtn);
}

// ---- merge panel ----

void UnitMergePanel::Start() {
    ButtonCallBack::AddListener(purchaseBtn.Get(), [this] {
        if (TurretPage* page = turretPage.Get()) page->BuyTower();
    });
    ButtonCallBack::AddListener(exitBtn.Get(), [this] { Exit(); });
}

void UnitMergePanel::Exit() {
    TowerManager::ExitDragNDropPhase();  // a tower still in the hand goes back first
    Controller(world())->ShowMainPanel();
    if (TowerManager* m = TowerManager::GetInstance()) m->GrowthTower();
}

void UnitMergePanel::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("turretPage", turretPage);
    v("purchaseBtn", purchaseBtn);
    v("exitBtn", exitBtn);
}

// ---- win and lose windows ----

ClaimPopup::ClaimPopup() {
    SetTicks(engine::kTickUpdate);
}

void ClaimPopup::Start() {
    ButtonCallBack::AddListener(claimBtn.Get(), [this] { Claim(); });
    ButtonCallBack::AddListener(watchAdBtn.Get(), [this] { WatchAd(); });
    RefreshWatchAd();
}

void ClaimPopup::OnShown() {
    adPending_ = adWatched_ = false;
    adRewardGold_ = 0;
    RefreshWatchAd();
    if (TrackingSenderBase* t = Tracking(world())) {
        const int level = LevelID();
        t->EventLevelCheck(won ? NollenEventName::LEVEL_WIN : NollenEventName::LEVEL_LOSE, level, 0);
        t->EventLevelEnd(level, 0, won ? "win" : "lose");
    }
}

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
    if (!ads || adPending_ || adWatched_) return;
    engine::Ref<ClaimPopup> self(this);
    adPending_ = ads->HaveAds();
    ads->ShowRewardVideo(
        AdvertisementManager::ADS_PLACE::ADS_ENDGAME, NollenButtonName::ENDGAME_WATCH_ADS_BUTTON,
        [self] {
            if (!self) return;
            self->adPending_ = false;
            self->adWatched_ = true;
            if (payRewardAgain) self->adRewardGold_ = payRewardAgain(*self);
        },
        [self] {
            if (self) self->adPending_ = false;  // skipped or failed: the offer stays
        });
    RefreshWatchAd();
}

void ClaimPopup::Claim() {
    Controller(world())->ShowMainPanel();
    Close();
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->ShowInterstitialAds(AdvertisementManager::ADS_PLACE::ADS_ENDGAME,
                                 NollenButtonName::GAMEPLAY_COMPLETE_BUTTON);
}

void ClaimPopup::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("claimBtn", claimBtn);
    v("watchAdBtn", watchAdBtn);
    v("won", won);
}

}  // namespace game
