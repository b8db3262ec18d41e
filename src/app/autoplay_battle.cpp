// The autoplay bot in battle: it looks at its towers one by one through the tower panel.
#include <cstdlib>
#include <string>

#include "app/autoplay_bot.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "runtime/live_instance.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/ui_tower_select.h"
#include "units/unit_tower.h"

namespace game {

namespace {

constexpr double kPanelRead = 1.5;  // seconds the bot reads an open panel before it acts
constexpr double kLookEvery = 4;    // seconds between looks at a tower
constexpr double kAfterPress = 0.35;
constexpr int kWavesToPayBack = 3;  // an upgrade later than this adds too little
// The target mode the bot wants on one turret: the strongest creep (as the panel shows it).
constexpr auto kWantedTargetMode = Unit::_TargetMode::MostHP;

std::string LabelText(const engine::Label* label) {
    return label ? label->plainText() : "";
}

// The number a label starts with (after any text before it), or -1.
int NumberIn(const std::string& text, size_t from = 0) {
    size_t i = text.find_first_of("0123456789", from);
    return i == std::string::npos ? -1 : std::atoi(text.c_str() + i);
}

}  // namespace

bool AutoplayBot::BattleStep() {
    const double now = world_.time().unscaledTime;
    UITowerSelect* panel = LiveInstance(UITowerSelect::instance);
    if (panel && UITowerSelect::IsShowing()) {
        if (now < panelReadUntil_) {
            settleUntil_ = panelReadUntil_;  // reading it
            return true;
        }
        return ActOnPanel(*panel);
    }
    if (now < nextLook_) return false;
    nextLook_ = now + kLookEvery;
    if (!LookAtNextTower()) return false;
    panelReadUntil_ = now + kPanelRead;
    settleUntil_ = now + kAfterPress;
    return true;
}

bool AutoplayBot::LookAtNextTower() {
    std::vector<UnitTower*> towers = TowerManager::GetActiveTowerList();
    for (size_t k = 0; k < towers.size(); ++k) {
        const size_t i = (nextTower_ + k) % towers.size();
        engine::Vec2 at;
        if (!towers[i] || towers[i]->InConstruction() || !TowerPoint(*towers[i], at)) continue;
        nextTower_ = i + 1;
        script_.Click(at);
        return true;
    }
    return false;
}

bool AutoplayBot::ActOnPanel(UITowerSelect& panel) {
    const double now = world_.time().unscaledTime;
    settleUntil_ = now + kAfterPress;
    const std::string name = LabelText(panel.lbTowerName.Get());
    // One turret a battle aims at the strongest creep.
    if (!targetModeSet_ && panel.targetModeObj && panel.targetModeObj->activeInHierarchy()) {
        if (panel.ShownTargetMode() != int(kWantedTargetMode) &&
            Click(panel.buttonTargetMode.Get()))
            return true;
        targetModeSet_ = true;
        engine::log::Infof("[bot] {} aims at the strongest creep", name);
    }
    const auto& upgrades = panel.UpgradeButtons();
    if (!upgrades.empty() && upgrades[0].IsActive()) {
        const int price = NumberIn(LabelText(upgrades[0].lbMain.Get()));
        if (price >= 0 && UpgradeWorthIt(price) && Click(upgrades[0].button.Get())) {
            engine::log::Infof("[bot] upgrades {} for {}", name, price);
            return true;
        }
    }
    // Done with it: a right click on the field closes the panel.
    script_.RightClick({float(world_.screenWidth()) * 0.1f, float(world_.screenHeight()) * 0.5f});
    return true;
}

bool AutoplayBot::UpgradeWorthIt(int price) const {
    const int coins = ReadCoins();
    if (coins < 0 || price > coins) return false;
    const int wavesLeft = ReadWavesLeft();
    return wavesLeft < 0 || wavesLeft >= kWavesToPayBack;
}

bool AutoplayBot::TowerPoint(const UnitTower& tower, engine::Vec2& out) const {
    engine::Camera* camera = world_.mainCamera();
    TowerManager* m = TowerManager::GetInstance();
    if (!camera || !m) return false;
    PedestalTurret* pedestal = m->GetPedestal(tower.nodeID);
    if (pedestal && pedestal->TowerOnNode() != &tower) pedestal = nullptr;
    // Its body first, then the foot of its pedestal: whichever the pointer reaches.
    std::vector<engine::Vec3> points;
    if (tower.cannonHolder) points.push_back(tower.cannonHolder->transform().position());
    if (pedestal) points.push_back(pedestal->transform().position() + engine::Vec3(0, 0.3f, 0));
    for (engine::Vec3 p : points) {
        engine::Vec3 s = camera->WorldToScreenPoint(p);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(world_.screenWidth()) ||
            s.y > float(world_.screenHeight()))
            continue;
        engine::Vec2 at{s.x, s.y};
        if (engine::UiSystem::Of(world_).Raycast(at)) continue;  // under the interface
        auto hit = world_.physics().Raycast(camera->ScreenPointToRay(at));
        if (!hit) continue;
        engine::GameObject* obj = hit->gameObject;
        bool onIt = (pedestal && obj == &pedestal->gameObject()) ||
                    obj->GetComponentInParent<UnitTower>() == &tower;
        if (!onIt) continue;
        out = at;
        return true;
    }
    return false;
}

int AutoplayBot::ReadCoins() const {
    UIHUD* hud = LiveInstance(UIHUD::instance);
    if (!hud || hud->RscItems().empty() || !hud->RscItems()[0].label) return -1;
    return NumberIn(LabelText(hud->RscItems()[0].label.Get()));
}

int AutoplayBot::ReadWavesLeft() const {
    UIHUD* hud = LiveInstance(UIHUD::instance);
    engine::GameObject* wave = hud ? hud->waveItem.Get() : nullptr;
    engine::Label* label = wave ? wave->GetComponentInChildren<engine::Label>(true) : nullptr;
    const std::string text = LabelText(label);
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return -1;
    const int current = NumberIn(text), total = NumberIn(text, slash);
    return current < 0 || total < 0 ? -1 : total - current;
}

}  // namespace game
