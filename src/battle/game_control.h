#pragma once
// GameControl: the controller of one battle. It holds the game state, the player's life with
// its cap and regeneration, the rewards of a win and the level's identity; it decides when the
// battle is won or lost and announces it on the hub. Every operation is static and acts on the
// live instance, so any part of the battle can call it without holding a reference.
//
// On creation it brings up the other battle managers in a fixed order: object pool, tower
// manager, paths, spawner. The three built elsewhere are reached through BattleSeams.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

// Calls into battle parts that connect themselves when they exist. An empty hook does nothing.
struct BattleSeams {
    std::function<void(engine::World&)> initTowerManager;  // TowerManager.Init
    std::function<void(engine::World&)> initPaths;         // Path.Init: every path of the scene
    std::function<void(engine::World&)> initSpawner;       // SpawnManager.Init
    std::function<void(int)> perkGainRsc;                  // PerkManager.GainRsc (perk currency)
    std::function<void()> perkCachedProgress;              // PerkManager.CachedProgress
};

class GameControl : public engine::ComponentOf<GameControl> {
public:
    enum class _GameState : int32_t { Init = 0, Playing = 1, Paused = 2, Over = 3 };

    GameControl();

    static inline engine::Ref<GameControl> instance;  // the live controller
    static inline int highestLevelID = 0;             // highest levelID seen in this process
    static inline BattleSeams seams;

    // ---- queries ----
    static bool HasGameStarted();
    static bool IsGamePlaying();
    static bool IsGameOver();
    static bool IsGamePaused();
    static bool HasPlayerWon();
    static int GetHighestLevelID() { return highestLevelID; }
    static int GetLife();
    static int GetLifeCap();
    static bool CapLife();
    static _GameState GetGameState();

    // ---- commands ----
    static void StartGame();
    static void EndGame();
    static void LoseGame();
    static void GainLife(int value);
    static void LostLife(int value);
    static void ModifyLifeCap(int value);
    static void ModifyLifeRegen(float value);
    static void ModifyLifeRegenMultiplier(float value);
    // Back to the main panel: the next battle of this scene visit starts from its first wave.
    // Going back to Init from another state raises the hub's battle reset.
    static void SetGameState(_GameState state);
    static void InvalidAction(const std::string& msg);

    // ---- scene transitions ----
    static void RestartLevel();
    static void NextLevel();
    static void MainMenu();
    // Whether the scene NextLevel / MainMenu would load is set and exists.
    static bool HasNextLevel();
    static bool HasMainMenu();

    // ---- component ----
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values and state ----
    _GameState gameState = _GameState::Init;
    bool playerWon = false;  // result of the last EndGame
    int levelID = -1;
    bool capLife = false;
    int life = 10;  // never below 0
    int lifeCap = 10;
    bool regenLife = false;
    float lifeRegen = 0;  // life per second, before the multiplier
    float lifeRegenMul = 1;
    float lifeRegenCached = 0;  // regenerated life not yet a whole point
    std::vector<float> rscGainOnWin;
    int perkRscGainOnWin = 0;
    std::string nextLevelName;
    std::string mainMenuName;

private:
    static GameControl* Live(const char* operation);
    void RegenerateLife(float stepSeconds);
    void LoadScene(const std::string& name);
};

// Process-wide game state record; nothing in the battle reads or writes it.
enum class GameState : int32_t { Playing = 0, Thief = 1, Win = 2, Lose = 3 };

}  // namespace game
