#include "app/autoplay_bot.h"

#include <fmt/format.h>

#include "battle/game_control.h"
#include "battle/rsc_manager.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_screen.h"
#include "platform/world.h"
#include "powers/perk_manager.h"
#include "services/house_ads.h"
#include "ui/input/ui_tower_select.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"
#include "ui/screens.h"
#include "ui/turret_page.h"
#include "ui/ui_turret_item.h"
#include "units/unit_tower.h"

namespace game {

namespace {

constexpr double kAfterClick = 0.35;   // seconds for a screen fade or a drop cool-down
constexpr double kAfterLayout = 1.3;   // seconds for the towers to change height
constexpr double kBattleGlance = 0.5;  // seconds between looks for the end of a battle
constexpr double kRewardFlight = 1.5;  // seconds for a reward's coins to reach the counter
constexpr double kPerkLook = 2.5;      // seconds spent reading the perk tree the first time

template <class T>
T* Screen(engine::UiFrame& frame, const std::string& id, bool window) {
    bool shown = window ? frame.IsWindowOpen(id) : frame.IsPanelVisible(id);
    if (!shown) return nullptr;
    auto* screen = dynamic_cast<T*>(frame.GetScreen(id, window));
    return screen && screen->isVisible() ? screen : nullptr;
}

// The shown stand-in of a missing screen, or nullptr.
engine::Button* StandIn(engine::UiFrame& frame, const std::string& id, bool window) {
    bool shown = window ? frame.IsWindowOpen(id) : frame.IsPanelVisible(id);
    if (!shown) return nullptr;
    engine::UiScreen* screen = frame.GetScreen(id, window);
    if (!screen || !screen->isPlaceholder() || !screen->isVisible()) return nullptr;
    return screen->gameObject().GetComponent<engine::Button>();
}

// Whether a tower of that template and level can still merge into the next level.
bool CanMerge(int prefabID, int level) {
    TowerManager* m = TowerManager::GetInstance();
    UnitTower* tmpl = m ? m->GetBuildable(prefabID) : nullptr;
    return tmpl && level + 1 < tmpl->LevelCount();
}

struct Held {
    int prefabID = -1;
    int level = -1;
    bool operator==(const Held&) const = default;
};

// Whether the coins shown on the bar pay for putting that bench tower on the field.
bool CanField(const Held& a) {
    TowerManager* m = TowerManager::GetInstance();
    UnitTower* tmpl = m ? m->GetBuildable(a.prefabID) : nullptr;
    if (!tmpl) return false;
    return !m->fieldingPaysCost || RscManager::HasSufficientRsc(tmpl->GetCost(a.level));
}

Held OnSlot(const UITurretItem* slot) {
    if (!slot || slot->GetTurretItemType() != TurretItemType::ExistItem) return {};
    return {slot->GetUnitTowerData().unitId, slot->GetUnitTowerData().unitLevel};
}

Held OnPedestal(const PedestalTurret* pedestal) {
    UnitTower* t = pedestal ? pedestal->TowerOnNode() : nullptr;
    if (!t || t->IsPreview()) return {};
    return {t->prefabID, t->level};
}

}  // namespace

AutoplayBot::AutoplayBot(engine::World& world, int battles, bool usePerks, BotMode mode)
    : world_(world),
      abilities_(world),
      battles_(battles),
      usePerks_(usePerks && mode == BotMode::Full),
      idle_(mode == BotMode::Idle) {}

void AutoplayBot::Tick() {
    if (phase_ != Phase::Done && !stuck() && !script_.busy() &&
        world_.time().unscaledTime >= settleUntil_) {
        Decide();
        if (script_.busy()) {  // it acted: whatever it waited for is there
            waitingFor_.clear();
            idleFrames_ = 0;
        }
    }
    script_.Tick(world_);
}

void AutoplayBot::Waiting(const std::string& what) {
    if (what != waitingFor_) {
        waitingFor_ = what;
        idleFrames_ = 0;
    }
    if (++idleFrames_ > kStuckFrames) stuckReason_ = "waited too long for " + what;
}

void AutoplayBot::Decide() {
    if (!frame_) frame_ = world_.FindObjectOfType<engine::UiFrame>();
    engine::UiFrame* frame = frame_.Get();
    if (!frame) return Waiting("the battle scene's screens");
    if (DecideAdvertisement()) return;
    if (DecideGuide(*frame)) return;
    switch (phase_) {
        case Phase::MainPanel:
            DecideMainPanel(*frame);
            break;
        case Phase::Editing:
            DecideEditing(*frame);
            break;
        case Phase::Battle:
            DecideBattle(*frame);
            break;
        case Phase::Perks:
            DecidePerks();
            break;
        case Phase::Done:
            break;
    }
}

void AutoplayBot::DecideMainPanel(engine::UiFrame& frame) {
    auto* panel = Screen<MainPanel>(frame, ScreenIds::MainPanel, false);
    if (!panel) return Waiting("the main panel");
    // A tower's panel still open from the battle covers the screens: a right click on the
    // field closes it, as in battle (tried a few times, then the bot goes on).
    if (UITowerSelect::IsShowing() && closePanelTries_ < kClosePanelTries) {
        ++closePanelTries_;
        script_.RightClick(
            {float(world_.screenWidth()) * 0.1f, float(world_.screenHeight()) * 0.5f});
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    closePanelTries_ = 0;
    if (!idle_ && (perksPending_ || !lookedAtPerks_)) {
        // A player looks at the tree once before the first battle, and comes back after a win
        // when something there can be bought.
        bool look = !lookedAtPerks_;
        perksPending_ = false;
        lookedAtPerks_ = true;
        if ((look || PreferredPerkItem() >= 0) && Click(panel->perkBtn.Get())) {
            lookUntil_ = world_.time().unscaledTime + (look ? kPerkLook : 0);
            phase_ = Phase::Perks;
            settleUntil_ = world_.time().unscaledTime + kAfterClick;
            return;
        }
    }
    if (!idle_ && !editedThisRound_) {
        if (!Click(panel->editBtn.Get())) return Waiting("the Edit button");
        StartEditing();
        return;
    }
    if (!Click(panel->battleBtn.Get())) return Waiting("the Battle button");
    StartBattle();
}

void AutoplayBot::StartEditing() {
    editedThisRound_ = true;
    buys_ = 0;
    tried_.clear();
    phase_ = Phase::Editing;
    settleUntil_ = world_.time().unscaledTime + kAfterLayout;
}

void AutoplayBot::StartBattle() {
    editedThisRound_ = false;
    targetModeSet_ = false;
    nextLook_ = world_.time().unscaledTime + kBattleGlance;
    phase_ = Phase::Battle;
    settleUntil_ = world_.time().unscaledTime + kAfterClick;
}

void AutoplayBot::DecideEditing(engine::UiFrame& frame) {
    auto* panel = Screen<UnitMergePanel>(frame, ScreenIds::UnitMergePanel, false);
    if (!panel && Screen<MainPanel>(frame, ScreenIds::MainPanel, false)) {
        editedThisRound_ = false;  // the press on Edit did not take: press it again
        phase_ = Phase::MainPanel;
        return;
    }
    if (!panel) {
        // Without its template there is nothing to edit: the stand-in leads back.
        if (!Click(StandIn(frame, ScreenIds::UnitMergePanel, false)))
            return Waiting("the merge panel");
        phase_ = Phase::MainPanel;
        settleUntil_ = world_.time().unscaledTime + kAfterLayout;
        return;
    }
    TurretPage* page = panel->turretPage.Get();
    // Merges first; then a purchase when the Buy button can be pressed (a player sees it greyed
    // when the bench is full or the Gold is short); then the bench towers go onto pedestals.
    if (page && (MergeBenchOntoPedestal(*page) || MergeOnBench(*page))) {
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    engine::Button* buy = panel->purchaseBtn.Get();
    if (page && buys_ < kMaxBuysPerVisit && buy && buy->IsInteractable() && Click(buy)) {
        ++buys_;
        tried_.clear();  // a new tower: earlier gestures may fit again
        settleUntil_ = world_.time().unscaledTime + 0.1;
        return;
    }
    if (page && EditStep(*page)) {
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    if (!Click(panel->exitBtn.Get())) return Waiting("the Done button");
    phase_ = Phase::MainPanel;
    settleUntil_ = world_.time().unscaledTime + kAfterLayout;
}

void AutoplayBot::DecideBattle(engine::UiFrame& frame) {
    ClaimPopup* popup = Screen<WinPopup>(frame, ScreenIds::WinPopup, true);
    if (!popup) popup = Screen<LosePopup>(frame, ScreenIds::LosePopup, true);
    if (!popup) {
        // A missing result window shows a stand-in that closes, and ends the battle, on a click.
        engine::Button* standIn = StandIn(frame, ScreenIds::WinPopup, true);
        if (!standIn) standIn = StandIn(frame, ScreenIds::LosePopup, true);
        if (Click(standIn)) {
            claimPending_ = true;
            settleUntil_ = world_.time().unscaledTime + kAfterClick;
            return;
        }
    }
    if (!popup && retryPending_) {  // the window closed: the same battle runs again
        retryPending_ = false;
        ++claimed_;
        ++retries_;
        targetModeSet_ = false;
        nextLook_ = world_.time().unscaledTime + kBattleGlance;
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    if (!popup && claimPending_) {  // the window closed: that battle is done
        claimPending_ = false;
        adOfferTaken_ = false;
        ++claimed_;
        perksPending_ = usePerks_ && GameControl::HasPlayerWon();
        phase_ = claimed_ >= battles_ ? Phase::Done : Phase::MainPanel;
        // A player watches the reward's coins land before going on.
        settleUntil_ = world_.time().unscaledTime + kRewardFlight;
        return;
    }
    if (!popup && Screen<MainPanel>(frame, ScreenIds::MainPanel, false)) {
        phase_ = Phase::MainPanel;  // the press on Battle did not take: press it again
        return;
    }
    if (!popup) {
        // Idle, the bot only waits for the result window.
        if (!idle_ && !UITowerSelect::IsShowing() && abilities_.Decide(script_)) {
            settleUntil_ = world_.time().unscaledTime + kAfterClick;
            return;
        }
        if (!idle_ && BattleStep()) return;
        // A battle takes as long as it takes (the session limits it); look again in a while.
        settleUntil_ = world_.time().unscaledTime + kBattleGlance;
        return;
    }
    engine::Button* watchAd = popup->watchAdBtn.Get();
    if (!idle_ && !adOfferTaken_ && watchAd && watchAd->IsInteractable() && Click(watchAd)) {
        adOfferTaken_ = true;
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    engine::Button* retry = popup->retryBtn.Get();
    if (retryOnDefeat && !popup->won && claimed_ + 1 < battles_ && retry &&
        retry->IsInteractable() && Click(retry)) {
        engine::log::Infof("[bot] Retry pressed at {:.2f} game seconds", world_.time().time);
        retryPending_ = true;
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    if (!Click(popup->claimBtn.Get())) return Waiting("the Claim button");
    engine::log::Infof("[bot] Claim pressed at {:.2f} game seconds", world_.time().time);
    claimPending_ = true;  // counted once the window has closed; pressed again if it stays
    settleUntil_ = world_.time().unscaledTime + kAfterClick;
}

// ---- the perk screen ----

namespace {

// The bot's liking for a kind of perk: lower is bought first.
int Liking(_PerkType type) {
    switch (type) {
        case _PerkType::ModifyTower:
        case _PerkType::NewTower:
        case _PerkType::UnlockTowerUpgrade:
            return 0;
        case _PerkType::LifeCap:
        case _PerkType::GainLife:
        case _PerkType::LifeRegen:
        case _PerkType::LifeGainWaveCleared:
            return 1;
        case _PerkType::GainRsc:
        case _PerkType::RscRegen:
        case _PerkType::RscGain:
        case _PerkType::RscGainCreepDestroyed:
        case _PerkType::RscGainWaveCleared:
        case _PerkType::RscGainResourceTower:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

int AutoplayBot::PreferredPerkItem() {
    UIPerkScreen* screen = UIPerkScreen::instance.Get();
    std::vector<Perk*> perks = PerkManager::GetPerkList();
    int best = -1;
    std::pair<int, int> bestKey;
    // Before the screen was first opened, the perks themselves tell whether a visit pays.
    size_t count = screen ? screen->Items().size() : perks.size();
    for (size_t i = 0; i < count; ++i) {
        Perk* p =
            screen ? PerkManager::GetPerkFromList(screen->Items()[i].linkedPerkIdx) : perks[i];
        if (!p || !p->IsAvailable() || !p->HasSufficientRsc()) continue;
        std::pair<int, int> key{Liking(p->type), p->GetPurchaseCost()};
        if (best < 0 || key < bestKey) best = int(i), bestKey = key;
    }
    return best;
}

void AutoplayBot::DecidePerks() {
    UIPerkScreen* screen = UIPerkScreen::instance.Get();
    if (!screen || !screen->isVisible()) return Waiting("the perk screen");
    int want = usePerks_ ? PreferredPerkItem() : -1;
    if (want < 0 && world_.time().unscaledTime < lookUntil_) return;  // still reading the tree
    if (want < 0) {
        if (!Click(screen->buttonClose.Get())) return Waiting("the perk screen's Close button");
        phase_ = Phase::MainPanel;
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return;
    }
    const auto& item = screen->Items()[size_t(want)];
    if (screen->selectedIdx != want) {
        if (!Click(item.button.Get())) return Waiting("a perk on the perk screen");
    } else if (!Click(screen->buttonPurchase.Get())) {
        return Waiting("the Purchase button");
    }
    settleUntil_ = world_.time().unscaledTime + kAfterClick;
}

// ---- advertisements ----

// A player watches an advertisement to its end: the close button closes then (before, on a
// rewarded video, it skips, and pressing it gives up the reward). The view says which, in any
// language.
bool AutoplayBot::DecideAdvertisement() {
    HouseAdView* ad = HouseAdView::OnScreen(world_);
    if (!ad) return false;
    if (ad->closeShown() && !ad->closeSkips() && Click(ad->closeBtn.Get())) {
        settleUntil_ = world_.time().unscaledTime + kAfterClick;
        return true;
    }
    Waiting("the advertisement to end");
    return true;
}

// ---- the merge panel ----

bool AutoplayBot::EditStep(TurretPage& page) {
    // More towers first, then stronger ones: fill the pedestals, then merge what is left, and
    // merge placed towers only to make room for the bench.
    if (PlaceOnFreePedestal(page) || MergeBenchOntoPedestal(page) || MergeOnBench(page))
        return true;
    bool benchCanField = false;  // a pedestal made free would take a bench tower
    for (int i = 0; i < TurretPage::kSlotCount; ++i) {
        Held a = OnSlot(page.GetSlot(i));
        benchCanField = benchCanField || (a.prefabID >= 0 && CanField(a));
    }
    return benchCanField && MergePedestals();
}

bool AutoplayBot::MergeOnBench(TurretPage& page) {
    for (int i = 0; i < TurretPage::kSlotCount; ++i) {
        Held a = OnSlot(page.GetSlot(i));
        if (a.prefabID < 0 || !CanMerge(a.prefabID, a.level)) continue;
        for (int j = i + 1; j < TurretPage::kSlotCount; ++j) {
            if (!(OnSlot(page.GetSlot(j)) == a)) continue;
            if (!FirstTry(fmt::format("bench {} to bench {} at {}", j, i, a.level))) continue;
            script_.Drag(SlotPoint(*page.GetSlot(j)), SlotPoint(*page.GetSlot(i)));
            return true;
        }
    }
    return false;
}

bool AutoplayBot::MergeBenchOntoPedestal(TurretPage& page) {
    TowerManager* m = TowerManager::GetInstance();
    if (!m) return false;
    for (int i = 0; i < TurretPage::kSlotCount; ++i) {
        Held a = OnSlot(page.GetSlot(i));
        if (a.prefabID < 0 || !CanMerge(a.prefabID, a.level)) continue;
        for (const auto& ref : m->Pedestals()) {
            PedestalTurret* p = ref.Get();
            engine::Vec2 to;
            if (!p || !(OnPedestal(p) == a) || !PedestalPoint(*p, to)) continue;
            if (!FirstTry(fmt::format("bench {} to pedestal {} at {}", i, p->idNode, a.level)))
                continue;
            script_.Drag(SlotPoint(*page.GetSlot(i)), to);
            return true;
        }
    }
    return false;
}

bool AutoplayBot::MergePedestals() {
    TowerManager* m = TowerManager::GetInstance();
    if (!m) return false;
    const auto& pedestals = m->Pedestals();
    for (size_t i = 0; i < pedestals.size(); ++i) {
        Held a = OnPedestal(pedestals[i].Get());
        if (a.prefabID < 0 || !CanMerge(a.prefabID, a.level)) continue;
        for (size_t j = pedestals.size(); j-- > i + 1;) {
            PedestalTurret* from = pedestals[j].Get();
            engine::Vec2 p0, p1;
            if (!(OnPedestal(from) == a) || !PedestalPoint(*from, p0) ||
                !PedestalPoint(*pedestals[i], p1))
                continue;
            if (!FirstTry(fmt::format("pedestal {} to pedestal {} at {}", j, i, a.level))) continue;
            script_.Drag(p0, p1);
            return true;
        }
    }
    return false;
}

bool AutoplayBot::PlaceOnFreePedestal(TurretPage& page) {
    TowerManager* m = TowerManager::GetInstance();
    if (!m) return false;
    for (int i = 0; i < TurretPage::kSlotCount; ++i) {
        Held a = OnSlot(page.GetSlot(i));
        if (a.prefabID < 0 || !CanField(a)) continue;
        for (const auto& ref : m->Pedestals()) {
            PedestalTurret* p = ref.Get();
            engine::Vec2 to;
            if (!p || p->TowerOnNode() || !PedestalPoint(*p, to)) continue;
            if (!FirstTry(fmt::format("bench {} onto free pedestal {}", i, p->idNode))) continue;
            script_.Drag(SlotPoint(*page.GetSlot(i)), to);
            return true;
        }
    }
    return false;
}

// ---- the screen ----

bool AutoplayBot::FirstTry(const std::string& gesture) {
    return tried_.insert(gesture).second;
}

bool AutoplayBot::Click(engine::Button* button) {
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return false;
    script_.Click(rect->ScreenRect().center());
    return true;
}

engine::Vec2 AutoplayBot::SlotPoint(const UITurretItem& slot) const {
    auto* rect = slot.gameObject().GetComponent<engine::RectTransform>();
    return rect ? rect->ScreenRect().center() : engine::Vec2{};
}

bool AutoplayBot::PedestalPoint(const PedestalTurret& pedestal, engine::Vec2& out) const {
    engine::Camera* camera = world_.mainCamera();
    if (!camera) return false;
    engine::Vec3 p =
        camera->WorldToScreenPoint(pedestal.transform().position() + engine::Vec3(0, 1.6f, 0));
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > float(world_.screenWidth()) ||
        p.y > float(world_.screenHeight()))
        return false;
    out = {p.x, p.y};
    return true;
}

}  // namespace game
