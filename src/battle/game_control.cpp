/*
 * Runs a battle's life total, outcome and scene changes through static calls that find the current
 * controller with Live. GainLife and LostLife change the life and announce it through Kestrom;
 * when LostLife reaches 0 it calls EndGame, which judges the result from the life left, pays out a
 * win and raises game over. Regeneration feeds the same path, collecting fractions each fixed step
 * until whole points can go to GainLife. Awake must publish the instance before these calls can
 * reach the controller.
 */
#include "battle/game_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "runtime/audio_manager.h"
#include "runtime/live_instance.h"
#include "runtime/object_pool.h"

namespace game {

namespace {

const char* StateName(GameControl::_GameState s) {
    switch (s) {
        case GameControl::_GameState::Init:
            return "Init";
        case GameControl::_GameState::Playing:
            return "Playing";
        case GameControl::_GameState::Paused:
            return "Paused";
        case GameControl::_GameState::Over:
            return "Over";
    }
    return "?";
}

}  // namespace

GameControl::GameControl() {
    // Asks for the fixed-update tick, which drives life regeneration.
    SetTicks(engine::kTickFixedUpdate);
}

GameControl* GameControl::Live(const char* operation) {
    // A null operation name marks a query, which falls back silently to a default such as 0, false
    // or Init; a command passes its name, so that being ignored leaves a warning.
    GameControl* gc = LiveInstance(instance);
    if (!gc && operation)
        engine::log::Warningf("GameControl.{}: no GameControl in the scene", operation);
    return gc;
}

// ---- queries ----

bool GameControl::HasGameStarted() {
    GameControl* gc = Live(nullptr);
    return gc && gc->gameState != _GameState::Init;
}
bool GameControl::IsGamePlaying() {
    GameControl* gc = Live(nullptr);
    return gc && gc->gameState == _GameState::Playing;
}
bool GameControl::IsGameOver() {
    GameControl* gc = Live(nullptr);
    return gc && gc->gameState == _GameState::Over;
}
bool GameControl::IsGamePaused() {
    GameControl* gc = Live(nullptr);
    return gc && gc->gameState == _GameState::Paused;
}
bool GameControl::HasPlayerWon() {
    GameControl* gc = Live(nullptr);
    return gc && gc->playerWon;
}
int GameControl::GetLife() {
    GameControl* gc = Live(nullptr);
    return gc ? gc->life : 0;
}
int GameControl::GetLifeCap() {
    GameControl* gc = Live(nullptr);
    return gc ? gc->lifeCap : 0;
}
bool GameControl::CapLife() {
    GameControl* gc = Live(nullptr);
    return gc && gc->capLife;
}
GameControl::_GameState GameControl::GetGameState() {
    GameControl* gc = Live(nullptr);
    return gc ? gc->gameState : _GameState::Init;
}

// ---- commands ----

void GameControl::StartGame() {
    if (GameControl* gc = Live("StartGame")) gc->gameState = _GameState::Playing;
}

void GameControl::SetGameState(_GameState state) {
    GameControl* gc = Live("SetGameState");
    if (!gc) return;
    // Worked out before the assignment below overwrites the old state. The reset is raised after
    // it, so handlers already see Init, and setting Init twice raises it once.
    const bool reset = state == _GameState::Init && gc->gameState != _GameState::Init;
    gc->gameState = state;
    if (reset) Kestrom::OnBattleReset();
}

void GameControl::EndGame() {
    GameControl* gc = Live("EndGame");
    if (!gc || gc->gameState == _GameState::Over) return;  // the first ending wins
    // Wins and losses both end here; life left, not the caller, decides which. Life 1 is a win,
    // life 0 a loss.
    gc->playerWon = gc->life > 0;
    // Set before the rewards and announcements, so a nested EndGame call from any of them returns
    // at the check above and cannot pay twice.
    gc->gameState = _GameState::Over;
    if (gc->playerWon) {
        RscManager::GainRsc(gc->rscGainOnWin, RscManager::_GainType::Generic);
        if (seams.perkGainRsc) seams.perkGainRsc(gc->perkRscGainOnWin);
        // Follows the gain, so the reward is already in when this runs; the perk calls below and
        // above keep the same order.
        RscManager::CachedRsc();
        if (seams.perkCachedProgress) seams.perkCachedProgress();
        AudioManager::OnPlayerWon();
    } else {
        AudioManager::OnPlayerLost();
    }
    engine::log::Info(std::string("Game Over ") + (gc->playerWon ? "True" : "False") + "    " +
                      StateName(gc->gameState));
    Kestrom::OnGameOver(gc->playerWon);
}

void GameControl::LoseGame() {
    GameControl* gc = Live("LoseGame");
    if (!gc || gc->gameState == _GameState::Over) return;
    gc->gameState = _GameState::Over;
    Kestrom::OnGameOver(false);
}

// A negative gain (a wave or perk authored with a cost) takes life the way a loss does: never
// below 0, and the battle is lost when it reaches 0.
void GameControl::GainLife(int value) {
    GameControl* gc = Live("GainLife");
    if (!gc || value == 0) return;
    if (value < 0)
        return LostLife(value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                 : -value);
    if (gc->capLife) {
        if (gc->life >= gc->lifeCap) return;
        // Only the room under the cap is added: with life 8, cap 10 and a gain of 5, the value
        // becomes 2.
        value = std::min(value, gc->lifeCap - gc->life);
    }
    // The sum is made in 64 bits and clipped to the int maximum, because without a cap repeated
    // gains could overflow an int.
    gc->life = int(std::min<int64_t>(int64_t(gc->life) + value, std::numeric_limits<int>::max()));
    Kestrom::OnLifeChanged(gc->life);
}

void GameControl::LostLife(int value) {
    GameControl* gc = Live("LostLife");
    if (!gc || value == 0) return;
    gc->life =
        int(std::clamp<int64_t>(int64_t(gc->life) - value, 0, std::numeric_limits<int>::max()));
    // Listeners hear of the final life value, 0 included, before the game-over announcement that
    // EndGame may raise.
    Kestrom::OnLifeChanged(gc->life);
    if (gc->life <= 0)
        EndGame();
    else
        AudioManager::OnLostLife();
}

void GameControl::ModifyLifeCap(int value) {
    GameControl* gc = Live("ModifyLifeCap");
    if (!gc || value == 0 || !gc->capLife) return;
    // Raising the cap raises life by the same amount, while lowering it only trims the excess.
    // From life 8 and cap 10, +5 gives 13 of 15, whereas -4 gives 6 of 6. Without capLife the call
    // has no effect.
    gc->lifeCap += value;
    if (value > 0) gc->life += value;
    gc->life = std::min(gc->life, gc->lifeCap);
    Kestrom::OnLifeChanged(gc->life);
}

void GameControl::ModifyLifeRegen(float value) {
    if (GameControl* gc = Live("ModifyLifeRegen")) gc->lifeRegen += value;
}

void GameControl::ModifyLifeRegenMultiplier(float value) {
    // Changes add up rather than compound: from 1, two calls with 0.25 give 1.5.
    if (GameControl* gc = Live("ModifyLifeRegenMultiplier")) gc->lifeRegenMul += value;
}

void GameControl::InvalidAction(const std::string& msg) {
    Kestrom::PopupMessage(msg);
    AudioManager::OnInvalidAction();
}

// ---- scene transitions ----

void GameControl::RestartLevel() {
    GameControl* gc = Live("RestartLevel");
    if (!gc) return;
    engine::log::Info("Restart level");
    gc->LoadScene(gc->world().scenes().activeSceneName());
}

void GameControl::NextLevel() {
    GameControl* gc = Live("NextLevel");
    if (!gc) return;
    engine::log::Info("load next level");
    gc->LoadScene(gc->nextLevelName);
}

void GameControl::MainMenu() {
    GameControl* gc = Live("MainMenu");
    if (!gc) return;
    engine::log::Info("load main menu");
    gc->LoadScene(gc->mainMenuName);
}

bool GameControl::HasNextLevel() {
    GameControl* gc = Live(nullptr);
    // The name is tested first, so an unset next level gives false without asking the scene list.
    return gc && !gc->nextLevelName.empty() && gc->world().scenes().Exists(gc->nextLevelName);
}

bool GameControl::HasMainMenu() {
    GameControl* gc = Live(nullptr);
    return gc && !gc->mainMenuName.empty() && gc->world().scenes().Exists(gc->mainMenuName);
}

void GameControl::LoadScene(const std::string& name) {
    engine::World& w = world();  // this object may go with the scene it leaves
    w.scenes().LoadScene(name);
    // Put back to normal speed so that a time scale changed during the battle does not carry over
    // into the next scene.
    w.SetTimeScale(1);
}

// ---- component ----

void GameControl::Awake() {
    // Published before the managers below are initialised, so that static calls made from their
    // hooks have a controller to find.
    instance = this;
    engine::World& w = world();
    ObjectPoolManager::Init(w);
    if (seams.initTowerManager) seams.initTowerManager(w);
    if (seams.initPaths) seams.initPaths(w);
    if (seams.initSpawner) seams.initSpawner(w);
    // The maximum is static, so it survives scene changes and does not drop when a lower level is
    // replayed.
    if (highestLevelID < levelID) highestLevelID = levelID;
}

void GameControl::Start() {
    Rsc_DB::Init(world());
    RscManager::MatchRscList(rscGainOnWin, 0.f);
}

void GameControl::FixedUpdate() {
    // GainLife acts on the published instance, not on this object, so a controller replaced by a
    // later one must not go on regenerating into it.
    if (instance.Get() == this) RegenerateLife(world().time().fixedDeltaTime);
}

void GameControl::RegenerateLife(float stepSeconds) {
    // At the cap nothing accumulates, but a fraction collected earlier is kept and counts once
    // life drops again.
    if (!regenLife || lifeRegen == 0 || (capLife && life >= lifeCap)) return;
    lifeRegenCached += lifeRegen * lifeRegenMul * stepSeconds;
    if (lifeRegenCached > 1) {
        // Whole points are paid out and the fraction stays. With 0.4 cached, a regeneration of 3,
        // multiplier 2 and a step of 0.5 s add 3, so 3.4 gives 3 life and leaves 0.4.
        float whole = std::floor(lifeRegenCached);
        GainLife(int(whole));  // the whole amount is spent even when the cap clips the gain
        lifeRegenCached -= whole;
    }
}

// Lists the authored level values; the running state, such as gameState, playerWon and
// lifeRegenCached, is left out and starts from its defaults.
void GameControl::Fields(engine::FieldVisitor& v) {
    v("levelID", levelID);
    v("capLife", capLife);
    v("life", life);
    v("lifeCap", lifeCap);
    v("regenLife", regenLife);
    v("lifeRegen", lifeRegen);
    v("lifeRegenMul", lifeRegenMul);
    v("rscGainOnWin", rscGainOnWin);
    v("perkRscGainOnWin", perkRscGainOnWin);
    v("nextLevelName", nextLevelName);
    v("mainMenuName", mainMenuName);
}

}  // namespace game
