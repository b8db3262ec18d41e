#pragma once
// GameSession: one run of the game program. It makes the World from the launch options (data
// folder, preference store, seed), opens the window or runs headless, boots into the loading
// scene, lets the player or the autoplay bot play, and reports the battles at the end.
#include <csignal>
#include <memory>
#include <string>

#include "app/launch_options.h"
#include "app/run_summary.h"

namespace engine {
class World;
class WindowTarget;
}  // namespace engine

namespace game {

class GameSession {
public:
    static constexpr float kHeadlessFrameSeconds = 1.f / 20.f;  // fixed frame length headless
    static constexpr double kMaxBattleSeconds = 3600;           // a battle longer than this is cut
    // Exit codes besides 0: 1 the game data cannot be loaded, 2 the autoplay bot got stuck,
    // 3 a save of the progress failed, 64 a bad option.
    static constexpr int kExitSaveFailed = 3;

    explicit GameSession(LaunchOptions options);
    ~GameSession();

    // Runs to the end; the program's exit code.
    int Run();
    const RunSummary& summary() const { return summary_; }
    // Asks the running session to end as if the window were closed (the profile is saved). Safe
    // to call from a signal handler.
    static void RequestStop() { stopRequested_ = 1; }
    // Prints nothing on stdout (no lines, no JSON): for benchmarks and tools that read summary().
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    // Whether a window could be seen: a display server is named and SDL is not told to use a
    // stand-in video driver.
    static bool HasDisplay();
    // The preference file of a profile folder.
    static std::string PreferencesPath(const std::string& profileDir);
    // Loads the loading scene of the game into `world` (registering the game's components).
    static bool Boot(engine::World& world);
    // Stores a language of the table (by its code) as the language setting the boot reads.
    static void StoreLanguageSetting(engine::World& world, const std::string& code);

private:
    int RunHeadless(engine::World& world);
    int RunWindowed(engine::World& world, engine::WindowTarget& window);
    void Print(const std::string& line) const;
    // Switches the battle HUD's overlays off once the scene is there; true when it was.
    static bool SwitchOffOverlays(engine::World& world);
    // True (with one line on stderr) once the game has found it cannot go on, e.g. its battle
    // scene failed to load.
    static bool CannotGoOn(engine::World& world);
    bool ShotIsDue(const engine::World& world) const;
    // The picture of this frame, world and interface, into the --screenshot file.
    bool TakeScreenshot(engine::World& world);

    LaunchOptions options_;
    RunSummary summary_;
    bool quiet_ = false;
    static inline volatile std::sig_atomic_t stopRequested_ = 0;  // Ctrl-C or a kill request
};

}  // namespace game
