/*
 * Gathers one BattleRecord per battle from hub events and from a look at the game after each
 * frame. Handlers add to current_ between BattleStarted and BattleEnded. BattleEnded takes what
 * the field and managers hold at that moment and sets finishPending_; the next AfterFrame or Flush
 * adds economy, advertising and guide data and appends the record to battles_. Until another
 * battle starts, AfterFrame keeps updating that last record through FillAds. Purchases, saves and
 * missing texts are running totals elsewhere, so earlier values are kept here to compare with.
 */
#include "app/battle_recorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "app/game_manager.h"
#include "app/scene_load_data.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/scene.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "powers/perk_manager.h"
#include "services/resources_util.h"
#include "ui/guide/first_battle_guide.h"
#include "ui/hud/ui_hud.h"
#include "ui/screen_ids.h"
#include "ui/screens.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace game {

BattleRecorder::BattleRecorder(engine::World& world, LineSink lines)
    : world_(world), lines_(std::move(lines)) {
    // Wave 1 opens a battle when none is running; later waves, or wave 1 announced again during a
    // battle, leave the counts alone.
    waveToken_ = Kestrom::onNewWaveE.Subscribe([this](int wave) {
        if (!inBattle_ && wave == 1) BattleStarted();
    });
    overToken_ = Kestrom::onGameOverE.Subscribe([this](bool won) { BattleEnded(won); });
    rscToken_ = Kestrom::onRscChangedE.Subscribe(
        [this](const std::vector<int>& list) { CountSpending(list); });
    constructToken_ =
        Kestrom::onTowerConstructingE.Subscribe([this](UnitTower* t) { CountConstruction(t); });
    leftToken_ = Kestrom::onCreepLeftE.Subscribe([this](UnitCreep* creep, bool reachDest) {
        CreepLeft(reachDest, SpawnManager::IsClearingField(), creep->waveIdx, creep->GetFullHP());
    });
    abilityToken_ = Kestrom::onActivateAbilityE.Subscribe([this](Ability*) {
        if (inBattle_) ++current_.abilitiesUsed;
    });
    abilityKillToken_ = Kestrom::onAbilityKillE.Subscribe([this](Ability*, Unit*) {
        if (inBattle_) ++current_.creepsDestroyedByAbilities;
    });
}

// The handlers capture this, so they have to be off the hub before the recorder's memory goes.
BattleRecorder::~BattleRecorder() {
    Kestrom::onNewWaveE.Unsubscribe(waveToken_);
    Kestrom::onGameOverE.Unsubscribe(overToken_);
    Kestrom::onRscChangedE.Unsubscribe(rscToken_);
    Kestrom::onTowerConstructingE.Unsubscribe(constructToken_);
    Kestrom::onCreepLeftE.Unsubscribe(leftToken_);
    Kestrom::onActivateAbilityE.Unsubscribe(abilityToken_);
    Kestrom::onAbilityKillE.Unsubscribe(abilityKillToken_);
}

// The number on the battle bar's stage element, as a player reads it; 0 while it is hidden.
int BattleRecorder::StageShown() {
    const std::string text = UIHUD::StageShown();
    // from_chars leaves this 0 in place when the text does not begin with a number, and it stops
    // at the first other character.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void BattleRecorder::BattleStarted() {
    // A Retry starts the next battle from the window before a frame has passed.
    if (!battles_.empty()) FillAds(battles_.back());
    inBattle_ = true;
    current_ = {};
    reportedCleared_ = 0;
    startTime_ = world_.time().time;
    current_.wavesTotal = SpawnManager::GetTotalWaveCount();
    current_.language = engine::Localization::Current().localCultureInfo();
    // A running total that BattleEnded subtracts: 5 here and 7 at the end records 2 missing texts.
    missingAtStart_ = engine::Localization::Current().missingCount();
    lastResources_ = RscManager::GetResourceList();
    const StageFactors stage = SpawnManager::GetStageFactors();
    current_.stage = stage.stage + 1;
    current_.hpScale = stage.hp;
    current_.countScale = stage.count;
    current_.hudStage = StageShown();
    firstWaveHPSum_ = 0;
    firstWaveCreeps_ = 0;
}

// Coins (the first resource) that went down were paid: gains only ever raise them.
void BattleRecorder::CountSpending(const std::vector<int>& resources) {
    if (inBattle_ && !resources.empty() && !lastResources_.empty() &&
        resources[0] < lastResources_[0])
        current_.coinsSpent += lastResources_[0] - resources[0];
    // Kept after gains and outside a battle too, so the next comparison uses the newest amounts:
    // 100, 130, 90 counts 40 paid, not 10.
    lastResources_ = resources;
}

void BattleRecorder::CountConstruction(UnitTower* tower) {
    if (!inBattle_ || !tower) return;
    if (tower->constructState == UnitTower::_ConstructState::Upgrade) ++current_.upgrades;
    if (tower->constructState == UnitTower::_ConstructState::Sell) ++current_.sells;
}

void BattleRecorder::CreepLeft(bool reachedDestination, bool fieldClearing, int waveIdx,
                               float fullHP) {
    if (!inBattle_) return;
    // Runs before the field-clearing test, so first-wave creeps swept away at the end still enter
    // the average, though they count as neither arrived nor destroyed. Hit points of 10 and then
    // 20 give 10, then 15. The default waveIdx of -1 skips this.
    if (waveIdx == 0) {
        firstWaveHPSum_ += fullHP;
        ++firstWaveCreeps_;
        current_.firstWaveHP = firstWaveHPSum_ / firstWaveCreeps_;
    }
    if (fieldClearing) return;
    (reachedDestination ? current_.creepsArrived : current_.creepsDestroyed)++;
}

void BattleRecorder::AfterFrame() {
    GameManager* gm = GameManager::Instance(world_);
    // Taken while the count is still -1, in the first scene, so purchases made before the first
    // battle count toward it. Later values come from FillEconomy.
    if (boughtBefore_ < 0 && gm && world_.scenes().activeSceneName() == SceneLoadData::kFirstScene)
        boughtBefore_ = gm->dataCreatePlayer.towersBought;
    if (finishPending_) FinishBattle();
    if (inBattle_)
        ReportClearedWaves();
    else if (!battles_.empty())
        FillAds(battles_.back());
}

// The loop catches up when several waves clear between two looks: 2 reported and 4 cleared prints
// waves 3 and 4, both with the present life and creep counts. Without a line sink the count still
// advances.
void BattleRecorder::ReportClearedWaves() {
    int cleared = ClearedWaveCount();
    while (reportedCleared_ < cleared) {
        ++reportedCleared_;
        if (lines_)
            lines_(fmt::format(
                "Battle {}, wave {}/{} cleared: life {}, {} creeps destroyed, {} arrived",
                battles_.size() + 1, reportedCleared_, current_.wavesTotal, GameControl::GetLife(),
                current_.creepsDestroyed, current_.creepsArrived));
    }
}

// Projects both ends of a one-unit segment centred on the world origin and measures their distance
// on screen: x at 900 and 960, at one height, gives 60. Without a main camera it is 0.
double BattleRecorder::ViewPixelsPerUnit() const {
    engine::Camera* camera = world_.mainCamera();
    if (!camera) return 0;
    const engine::Vec3 a = camera->WorldToScreenPoint({-0.5f, 0, 0});
    const engine::Vec3 b = camera->WorldToScreenPoint({0.5f, 0, 0});
    return engine::Vec2::Distance({a.x, a.y}, {b.x, b.y});
}

void BattleRecorder::BattleEnded(bool won) {
    if (!inBattle_) return;
    // AfterFrame stops looking once inBattle_ is false, so waves cleared in the ending frame must
    // be reported now.
    ReportClearedWaves();
    current_.won = won;
    current_.wavesCleared = ClearedWaveCount();
    current_.life = GameControl::GetLife();
    current_.gameSeconds = world_.time().time - startTime_;
    current_.missingTexts = engine::Localization::Current().missingCount() - missingAtStart_;
    FillTowers(current_);
    current_.perkPoints = PerkManager::GetRsc();
    current_.perksOwned = PerkManager::GetPurchasedPerkCount();
    current_.viewPixelsPerUnit = ViewPixelsPerUnit();
    inBattle_ = false;
    finishPending_ = true;  // the result window pays its reward as it opens
    // Baseline for the saved flag: after 4 saves and 0 failures here, FinishBattle sets it on
    // finding 5 and 0, but not on 5 and 1.
    if (GameManager* gm = GameManager::Instance(world_)) {
        savesAtEnd_ = gm->saves();
        failedSavesAtEnd_ = gm->failedSaves();
    }
}

void BattleRecorder::FinishBattle() {
    finishPending_ = false;
    // Has to come before FillAds: it overwrites record.gold with the profile's amount, which would
    // wipe out advertising Gold already added.
    FillEconomy(current_);
    FillAds(current_);
    FillGuide(current_);
    // The game manager stores the end of a battle after this recorder hears of it.
    if (GameManager* gm = GameManager::Instance(world_))
        current_.saved = gm->saves() > savesAtEnd_ && gm->failedSaves() == failedSavesAtEnd_;
    battles_.push_back(current_);
    if (lines_) lines_(RunSummary::DescribeBattle(int(battles_.size()), current_));
}

void BattleRecorder::FillEconomy(BattleRecord& record) {
    GameManager* gm = GameManager::Instance(world_);
    if (!gm) return;
    const DataCreatePlayer& profile = gm->dataCreatePlayer;
    if (ResourcesUtil* resources = ResourcesUtil::Instance(world_))
        record.gold = resources->GetResourceGold();
    // The difference since the last record: 12 before and 15 now gives 3. With no baseline yet
    // this battle gets 0, and the next line sets one for the following battle.
    record.buys = boughtBefore_ < 0 ? 0 : profile.towersBought - boughtBefore_;
    boughtBefore_ = profile.towersBought;
    std::set<int> kinds;
    for (const auto* list : {&profile.unitTowerOnGamePlay, &profile.unitTowerOnUI})
        for (const UnitTowerIndexData& e : *list) kinds.insert(e.data.unitId);
    record.towerKinds = int(kinds.size());
}

void BattleRecorder::FillGuide(BattleRecord& record) {
    if (GameManager* gm = GameManager::Instance(world_))
        record.guideDone = gm->dataCreatePlayer.guideDone > 0;
    record.guideSteps.clear();
    FirstBattleGuide* guide = FirstBattleGuide::instance.Get();
    if (!guide) return;
    // The recorded count is an index into one guide's list, so it means nothing for another guide
    // and restarts at 0.
    if (guide != guide_) guide_ = guide, guideStepsRecorded_ = 0;  // a new battle scene
    const std::vector<std::string>& done = guide->stepsDone();
    // Copies just the steps added since the last record: with 3 recorded and 5 done, entries 3 and
    // 4.
    for (size_t i = guideStepsRecorded_; i < done.size(); ++i) record.guideSteps.push_back(done[i]);
    guideStepsRecorded_ = done.size();
    record.guideSkipped = guide->skipped();
}

// Counts cleared waves wherever they stand in the list, so an uncleared wave between them does not
// end the count; 0 without a spawner.
int BattleRecorder::ClearedWaveCount() const {
    SpawnManager* sm = SpawnManager::instance.Get();
    if (!sm) return 0;
    return int(std::count_if(sm->waveList.begin(), sm->waveList.end(),
                             [](const Wave& w) { return w.IsCleared(); }));
}

// The window's rewarded video pays after the record was taken: its Gold is added to the Gold
// after the battle as it arrives; what the window shows as reward, and a Retry pressed on it,
// are read the same way.
void BattleRecorder::FillAds(BattleRecord& record) const {
    if (GameManager* gm = GameManager::Instance(world_)) {
        record.rvWatched = gm->dataCreatePlayer.NumberAds();
        record.interWatched = gm->dataCreatePlayer.InterstititialAdsCount();
    }
    bool watched = false;
    int64_t adGold = 0;
    // Read every frame after a battle: the windows are asked of the frame, not searched for.
    engine::UiFrame* frame = Frame();
    for (const std::string* id : {&ScreenIds::WinPopup, &ScreenIds::LosePopup}) {
        auto* popup = frame ? dynamic_cast<ClaimPopup*>(frame->LoadedScreen(*id)) : nullptr;
        if (!popup) continue;
        // Only this battle's window: the other one keeps what its last showing paid.
        if ((dynamic_cast<WinPopup*>(popup) != nullptr) != record.won) continue;
        watched = watched || popup->adWatched();
        adGold += popup->adRewardGold();
        if (popup->won != record.won) continue;  // the other result's window
        record.reward = popup->rewardShown();
        record.retried = popup->retried();
    }
    // Adds just the change since the last call, so repeated calls do not count a payment twice: 0
    // then 50 adds 50, and 50 again adds 0. record.adGold must therefore be updated after this
    // line, not before.
    record.gold += adGold - record.adGold;
    record.adWatched = watched;
    record.adGold = adGold;
}

engine::UiFrame* BattleRecorder::Frame() const {
    // A new search is made when the cached reference is empty or its frame is being destroyed;
    // while none is found, null is returned and the next call searches again.
    engine::UiFrame* frame = frame_.Get();
    if (!frame || frame->IsBeingDestroyed())
        frame_ = frame = world_.FindObjectOfType<engine::UiFrame>();
    return frame;
}

// Levels are reported as a player counts them: a new tower is level 1.
void BattleRecorder::FillTowers(BattleRecord& record) const {
    // Stands for no tower at all, so the final +1 gives 0 then, and 1 for a tower of level 0.
    int highest = -1;
    record.towers = 0;
    record.strongestTargeting = 0;
    for (UnitTower* t : TowerManager::GetActiveTowerList()) {
        if (!t) continue;
        ++record.towers;
        if (t->targetMode == Unit::_TargetMode::MostHP) ++record.strongestTargeting;
        highest = std::max(highest, t->level);
    }
    if (GameManager* gm = GameManager::Instance(world_))
        for (const UnitTowerIndexData& e : gm->dataCreatePlayer.unitTowerOnUI)
            highest = std::max(highest, e.data.unitLevel);
    record.highestTowerLevel = highest + 1;
}

}  // namespace game
