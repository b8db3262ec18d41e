#include "ui/ui_controller.h"

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_screen.h"
#include "platform/world.h"
#include "ui/camera_control.h"
#include "ui/hud/hud_seams.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"
#include "ui/ui_turret_item.h"
#include "units/tower_links.h"

namespace game {

namespace {

void CameraZoomRotate(bool enabled) {
    if (CameraControl* camera = CameraControl::instance) {
        camera->enableZoom = enabled;
        camera->enableRotate = enabled;
    }
}

}  // namespace

void UIController::Awake() {
    SingletonMono<UIController>::Awake();
    if (!UiFrame) UiFrame = world().FindObjectOfType<engine::UiFrame>();
    ConnectTowerLinks();
    GetHudSeams().battleBarCovered = [self = engine::Ref<UIController>(this)] {
        UIController* controller = self.Get();
        return controller && controller->BattleBarCovered();
    };
    GetHudSeams().fullWindowUp = [self = engine::Ref<UIController>(this)] {
        UIController* controller = self.Get();
        return controller && controller->FullWindowUp();
    };
}

// The perk screen and the result windows cover the whole field.
bool UIController::FullWindowUp() const {
    if (UIPerkScreen::IsShown()) return true;
    const engine::UiFrame* frame = UiFrame.Get();
    return frame &&
           (frame->IsWindowOpen(ScreenIds::WinPopup) || frame->IsWindowOpen(ScreenIds::LosePopup));
}

// The merge bench and the perk screen show counters of their own, and a result window tells
// the battle's outcome: the battle bar would only lie over them.
bool UIController::BattleBarCovered() const {
    if (FullWindowUp()) return true;
    const engine::UiFrame* frame = UiFrame.Get();
    return frame && frame->IsPanelVisible(ScreenIds::UnitMergePanel);
}

// The tower manager asks for the panels, the drag permission and the bench through these.
void UIController::ConnectTowerLinks() {
    TowerLinks::showMainPanel = [](engine::World& w) { ShowPanelIn(w, ScreenIds::MainPanel); };
    TowerLinks::showMergePanel = [](engine::World& w) {
        ShowPanelIn(w, ScreenIds::UnitMergePanel);
    };
    TowerLinks::pedestalDragAllowed = [](engine::World& w) { return PedestalDragAllowed(w); };
    TowerLinks::returnToBench = [](engine::World& w, const UnitTower& t) {
        return UITurretItem::ReturnToAnySlot(w, t);
    };
}

void UIController::Start() {
    gameOverToken_ = Kestrom::onGameOverE.Subscribe(*this, [this](bool won) { OnGameOver(won); });
}

void UIController::OnDestroy() {
    Kestrom::onGameOverE.Unsubscribe(gameOverToken_);
    gameOverToken_ = 0;
}

engine::UiFrame* UIController::Frame() {
    if (!UiFrame) UiFrame = world().FindObjectOfType<engine::UiFrame>();
    if (!UiFrame) engine::log::Warning("UIController: no screen frame in the scene");
    return UiFrame.Get();
}

// ---- screens ----

void UIController::ShowPanel(const std::string& screenId) {
    if (engine::UiFrame* frame = Frame()) frame->ShowPanel(screenId);
    LeadBackFromStandIn(screenId, false);
    if (screenId == ScreenIds::UnitMergePanel) {
        dragManageTower = DragManageTower::DragAble;
        CameraZoomRotate(false);
    } else if (screenId == ScreenIds::MainPanel) {
        dragManageTower = DragManageTower::Locked;
        CameraZoomRotate(true);
    }
}

void UIController::HidePanel(const std::string& screenId) {
    if (engine::UiFrame* frame = Frame()) frame->HidePanel(screenId);
}

void UIController::OpenWinDow(const std::string& screenId) {
    if (engine::UiFrame* frame = Frame()) frame->OpenWindow(screenId);
    LeadBackFromStandIn(screenId, true);
}

void UIController::LeadBackFromStandIn(const std::string& screenId, bool window) {
    if (screenId == ScreenIds::MainPanel || standInsLeadingBack_.contains(screenId)) return;
    engine::UiFrame* frame = UiFrame.Get();
    engine::UiScreen* screen = frame ? frame->GetScreen(screenId, window) : nullptr;
    if (!screen || !screen->isPlaceholder()) return;
    // A window's stand-in already closes when clicked; the click also ends what the screen
    // was for (a battle's result, the merge panel's editing) as its own button would.
    auto* button = screen->gameObject().GetComponent<engine::Button>();
    if (!button) button = screen->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener([self = engine::Ref<UIController>(this)] {
        if (UIController* controller = self.Get()) controller->ShowMainPanel();
    });
    standInsLeadingBack_.insert(screenId);
}

void UIController::ShowMainPanel() {
    if (engine::UiFrame* frame = Frame()) frame->HideAllPanels(true);
    ShowPanel(ScreenIds::MainPanel);
    GameControl::SetGameState(GameControl::_GameState::Init);
}

void UIController::OnGameOver(bool playerWon) {
    // A drag still running when the battle ends goes back before the towers are restored.
    TowerManager::ExitDragNDropPhase();
    OpenWinDow(playerWon ? ScreenIds::WinPopup : ScreenIds::LosePopup);
    if (TowerManager* m = TowerManager::GetInstance()) m->ResetTowers(false);
    if (TowerLinks::clearAllCreep) TowerLinks::clearAllCreep();
}

// ---- for the battle parts ----

void UIController::ShowPanelIn(engine::World& world, const std::string& screenId) {
    if (IsNull() && !world.FindObjectOfType<UIController>()) return;
    Instance(world)->ShowPanel(screenId);
}

bool UIController::PedestalDragAllowed(engine::World& world) {
    if (IsNull() && !world.FindObjectOfType<UIController>()) return false;
    return Instance(world)->dragManageTower == DragManageTower::DragAble;
}

void UIController::Fields(engine::FieldVisitor& v) {
    v("UiFrame", UiFrame);
    v("dragManageTower", dragManageTower);
}

}  // namespace game
