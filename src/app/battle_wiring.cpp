/*
 * Fills the function slots through which the HUD, the input code and the towers reach the battle
 * managers, and restores the starting life between battles of one scene. ConnectBattleSeams sets
 * the battle and HUD slots, ConnectManagerHooks those that need the world's game manager.
 * DisconnectBattleSeams replaces whole tables, so it also empties openPerkScreen, which
 * ConnectManagerHooks set; both connect calls are needed again after it.
 */
#include "app/battle_wiring.h"

#include <memory>

#include "app/game_manager.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/tower_manager.h"
#include "paths/path.h"
#include "powers/ability_db.h"
#include "powers/ability_manager.h"
#include "powers/ability_seams.h"
#include "powers/perk_db.h"
#include "powers/perk_manager.h"
#include "runtime/object_pool.h"
#include "runtime/r.h"
#include "ui/hud/hud_seams.h"
#include "ui/input/ability_input.h"
#include "ui/input/ui_ability_button.h"
#include "ui/perk_screen.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"
#include "waves/wave.h"

namespace game {

// The first call for a GameControl records its life; later calls put that value back. With 20
// recorded and 7 left, life returns to 20 and the change is announced; at 20 nothing is announced.
// A new GameControl is recorded afresh, not given the old one's life.
void StartingLife::Restore() {
    GameControl* gc = GameControl::instance.Get();
    if (!gc) return;
    if (control.Get() != gc) {
        control = gc;  // the first battle of this scene visit starts as authored
        life = gc->life;
        return;
    }
    if (gc->life == life) return;
    gc->life = life;
    gc->lifeRegenCached = 0;
    Kestrom::OnLifeChanged(gc->life);
}

void ConnectBattleSeams(engine::World& /*world*/) {
    GameControl::seams.initPaths = [](engine::World& w) { Path::Init(w); };
    SpawnManager::ConnectSeams();

    // Both lambdas share one StartingLife, so the life recorded through either is what the other
    // restores; it lives as long as one of them is held.
    auto startingLife = std::make_shared<StartingLife>();
    TowerLinks::spawn = [startingLife] {
        // Once the game has started, a spawn must leave life alone, or a further wave would undo
        // the damage taken.
        if (!GameControl::HasGameStarted()) startingLife->Restore();
        SpawnManager::Spawn();
    };
    // Shown as soon as the result is claimed, not only once the next battle begins.
    Kestrom::onBattleResetE.Subscribe([startingLife] { startingLife->Restore(); });
    TowerLinks::clearAllCreep = [] { SpawnManager::ClearAllCreep(); };
    ConnectHud();
    ConnectPerkHud();
}

void ConnectManagerHooks(engine::World& world) {
    // Through Instance, not the manager itself: once the app quits it gives nothing.
    engine::World* w = &world;
    // Callers must expect null. The pointer leads into the manager itself, so it must not be used
    // after the manager is gone.
    TowerLinks::profile = [w]() -> DataCreatePlayer* {
        GameManager* gm = GameManager::Instance(*w);
        return gm ? &gm->dataCreatePlayer : nullptr;
    };
    TowerLinks::saveProfile = [w] {
        GameManager* gm = GameManager::Instance(*w);
        return gm && gm->SaveDataCreatePlayer();
    };
    GetHudSeams().openPerkScreen = [w] { UIPerkScreen::Show(*w); };
}

// The three lambdas hold the world's address, so they have to be emptied before that world goes.
void DisconnectManagerHooks() {
    TowerLinks::profile = nullptr;
    TowerLinks::saveProfile = nullptr;
    GetHudSeams().openPerkScreen = nullptr;
}

void ConnectHud() {
    HudSeams& h = GetHudSeams();
    h.towerAsUnit = [](UnitTower* t) -> Unit* { return t; };
    h.draggedTower = []() -> Unit* { return TowerManager::GetDragNDropTower(); };
    h.dndHasValidPos = [] { return TowerManager::DnDHasValidPos(); };
    ConnectAbilityHud();
    ConnectAbilityInput();
}

void ConnectAbilityInput() {
    AbilityInput& s = GetAbilityInput();
    s.inTargetSelection = [] { return AbilityManager::InTargetSelectionMode(); };
    s.pendingTargetIdx = [] { return AbilityManager::pendingTgtAbilityIdx; };
    s.selectAbility = [](int idx) { AbilityManager::SelectAbility(idx); };
    s.clearTargetSelection = [] { AbilityManager::ClearSelect(); };
    // pos is written even when the target is invalid; the returned flag tells whether it may be
    // used.
    s.targetAt = [](engine::Vec2 pointer, int idx, engine::Vec3& pos) {
        TargetingInfo info = AbilityManager::OnCursorDown(pointer, idx);
        pos = info.pos;
        return info.valid;
    };
    s.activate = [](int idx, engine::Vec3 pos) { AbilityManager::ActivateAbility(idx, pos); };
    s.clearBarSelection = [] { UIAbilityButton::ClearSelect(); };
    s.newAbility = [](Ability* a) { UIAbilityButton::NewAbility(a); };
}

void ConnectPerkHud() {
    HudSeams& h = GetHudSeams();
    // The perk currency applies when perks are enabled and not paid from battle resources;
    // perksCostBattleRsc reports the latter case.
    h.usesPerkRsc = [] { return PerkManager::IsEnabled() && !PerkManager::UseRscManagerForCost(); };
    h.perkRsc = [] { return PerkManager::GetRsc(); };
    h.perkRscIcon = []() -> std::string {
        PerkManager* m = PerkManager::instance.Get();
        auto db = m ? Perk_DB::Load(m->world()) : nullptr;
        return db ? db->rscIcon : std::string();
    };
    h.perksCostBattleRsc = [] { return PerkManager::UseRscManagerForCost(); };
}

void ConnectAbilityHud() {
    HudSeams& h = GetHudSeams();
    h.usesAbilityRsc = [] {
        return AbilityManager::IsEnabled() && !AbilityManager::UseRscManagerForCost();
    };
    h.abilityRsc = [] { return AbilityManager::GetRsc(); };
    h.abilityRscCap = [] { return AbilityManager::GetRscCap(); };
    h.abilityRscIcon = []() -> std::string {
        AbilityManager* m = AbilityManager::instance.Get();
        auto db = m ? Ability_DB::Load(m->world()) : nullptr;
        return db ? db->rscIcon : std::string();
    };
    h.abilityTooltip = [](Ability* a) {
        TooltipInfo info;
        info.name = R::ItemName("powers", a->textKey, a->name);
        info.desp = R::ItemDesp("powers", a->textKey, a->desp);
        // Battle resources give a cost list as it is; otherwise the ability's single cost becomes
        // a list of one, 25 as {25}, and energyCost marks it.
        if (AbilityManager::UseRscManagerForCost()) {
            info.cost = a->GetCostRsc();
        } else {
            info.cost = {float(a->GetCost())};
            info.energyCost = true;
        }
        return info;
    };
}

void DisconnectBattleSeams() {
    GameControl::seams = {};
    TowerLinks::Reset();
    GetHudSeams() = {};
    GetAbilityInput() = {};
    CombatSeams::Reset();
    AbilityPerkHooks::Reset();
    DisconnectPerkSeams();
    PerkManager::ResetProcessState();
    Wave::rewardHooks = {};
    // Also ends the battle-reset subscription, whose token ConnectBattleSeams does not keep.
    Kestrom::ClearAll();
}

}  // namespace game
