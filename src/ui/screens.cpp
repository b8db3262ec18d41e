#include "ui/screens.h"

#include "building/tower_manager.h"
#include "platform/gameobject.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "powers/perk_manager.h"
#include "ui/camera_control.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"
#include "ui/turret_page.h"
#include "ui/ui_controller.h"
#include "units/tower_links.h"

namespace game {

namespace {

UIController* Controller(engine::World& world) {
    return UIController::Instance(world);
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
    ButtonCallBack::AddListener(perkBtn.Get(), [this] { Perks(); });
    if (perkBtn) perkBtn->gameObject().SetActive(PerkManager::IsEnabled());
}

void MainPanel::Perks() {
    UIPerkScreen::Show(world());
}

void MainPanel::Battle() {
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

void MainPanel::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("battleBtn", battleBtn);
    v("editBtn", editBtn);
    v("perkBtn", perkBtn);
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

void ClaimPopup::Start() {
    ButtonCallBack::AddListener(claimBtn.Get(), [this] { Claim(); });
}

void ClaimPopup::Claim() {
    Controller(world())->ShowMainPanel();
    Close();
}

void ClaimPopup::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("claimBtn", claimBtn);
}

}  // namespace game
