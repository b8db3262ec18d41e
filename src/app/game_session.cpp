#include "app/game_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "app/autoplay_bot.h"
#include "app/battle_recorder.h"
#include "app/battle_wiring.h"
#include "app/build_info.h"
#include "app/game_components.h"
#include "app/game_manager.h"
#include "app/scene_load_data.h"
#include "battle/kestrom.h"
#include "platform/audio.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/ui_overlay.h"
#include "platform/render/window_target.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "ui/hud/ui_overlays.h"
#include "units/tower_db.h"
#include "units/unit_tower.h"

namespace game {

namespace {
constexpr const char* kBootScene = "Boot";
}  // namespace

GameSession::GameSession(LaunchOptions options) : options_(std::move(options)) {}
GameSession::~GameSession() = default;

bool GameSession::HasDisplay() {
    // SDL's stand-in drivers make windows nobody sees.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
        std::string_view d(driver);
        if (d == "dummy" || d == "offscreen") return false;
        if (!d.empty()) return true;  // an explicit driver (e.g. kmsdrm) is tried as asked
    }
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::string GameSession::PreferencesPath(const std::string& profileDir) {
    std::string dir = profileDir.empty() ? engine::Preferences::DefaultDirectory() : profileDir;
    return dir + "/preferences.db";
}

void GameSession::StoreLanguageSetting(engine::World& world, const std::string& code) {
    if (auto language = GameManager::FindLanguage(code)) {
        world.prefs().SetString(
            "LanguageSetting", std::string(engine::Locale::LanguageName(language->systemLanguage)));
    }
}

bool GameSession::Boot(engine::World& world) {
    DisconnectBattleSeams();
    RegisterGameComponents(world);
    ConnectBattleSeams(world);
    return world.scenes().LoadScene(kBootScene);
}

bool GameSession::CannotGoOn(engine::World& world) {
    GameManager* gm = GameManager::Instance(world);
    if (!gm || gm->fatalProblem.empty()) return false;
    std::fprintf(stderr, "The game stops: %s (data folder %s).\n", gm->fatalProblem.c_str(),
                 world.resources().dataDir().c_str());
    return true;
}

void GameSession::Print(const std::string& line) const {
    if (options_.json || quiet_) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int GameSession::Run() {
    auto wallStart = std::chrono::steady_clock::now();
    engine::WorldOptions worldOptions;
    if (!options_.dataDir.empty()) worldOptions.dataDir = options_.dataDir;
    worldOptions.preferencesPath = PreferencesPath(options_.profileDir);
    worldOptions.seed = options_.seed;

    std::unique_ptr<engine::WindowTarget> window;
    if (!options_.headless && HasDisplay()) {
        engine::log::SetConsoleEnabled(false);  // a failed window start is told in one line below
        engine::WindowOptions windowOptions;
        windowOptions.title = std::string(GameTitle());
        window = engine::WindowTarget::Open(windowOptions);
        engine::log::SetConsoleEnabled(true);
    }
    if (!options_.headless && !window) {
        std::printf("No display found: running headless, the autoplay bot plays.\n");
        std::fflush(stdout);
        options_.headless = true;
        options_.autoplay = true;
    }
    // Headless runs are silent: no sound device is opened at all (so nothing waits for a mixing
    // thread at exit), unless a sound driver is asked for by name.
    if (options_.headless && !std::getenv("SDL_AUDIODRIVER")) engine::AudioDevice::KeepClosed();
    // Headless, the console shows warnings and errors only, unless RINGHOLD_LOG=info asks
    // for every line.
    // RINGHOLD_CHECK_ROUTES=1 has the interface check that every pointer routing it skips
    // would have found the same (a test of the change signal; it costs speed).
    if (const char* check = std::getenv("RINGHOLD_CHECK_ROUTES"))
        engine::UiSystem::checkSkippedRoutes = std::string_view(check) == "1";
    const char* level = std::getenv("RINGHOLD_LOG");
    bool verbose = level && std::string_view(level) == "info";
    // The JSON summary owns stdout; warnings and errors still go to stderr.
    if ((options_.json || options_.headless) && !verbose)
        engine::log::SetConsoleLevel(engine::LogLevel::Warning);

    summary_ = {};
    summary_.seed = options_.seed;
    summary_.bot = std::string(BotModeName(options_.bot));
    int code;
    {
        engine::World world(worldOptions);
        if (!options_.language.empty()) StoreLanguageSetting(world, options_.language);
        // The towers are the game: without their table (and every tower template it names)
        // there is nothing to buy or place. The run ends before anything is saved.
        if (!Boot(world) || !Tower_DB::Load(world)) {
            std::fprintf(stderr, "The game data in %s could not be loaded.\n",
                         world.resources().dataDir().c_str());
            return 1;
        }
        // Held across the quit, after which the manager is no longer handed out.
        engine::Ref<GameManager> manager(GameManager::Instance(world));
        engine::UiOverlay ui;
        if (window) {
            window->AddOverlayDrawer(&ui);
            window->Attach(world);
            code = RunWindowed(world, *window);
            window->Detach();
            window->RemoveOverlayDrawer(&ui);
        } else {
            code = RunHeadless(world);
        }
        summary_.gameSeconds = world.time().time;
        if (manager && manager->failedSaves() > 0) {
            std::fprintf(stderr,
                         "The progress could not be saved (%d saves failed); the stored profile "
                         "is the one of the last save that worked.\n",
                         manager->failedSaves());
            if (code == 0) code = kExitSaveFailed;
        }
    }
    DisconnectBattleSeams();
    summary_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options_.json && !quiet_) std::printf("%s\n", summary_.ToJson().c_str());
    return code;
}

namespace {

template <class Overlay>
void SwitchOff(engine::World& world) {
    for (Overlay* overlay : world.FindObjectsOfType<Overlay>())
        overlay->gameObject().SetActive(false);
}

}  // namespace

int GameSession::RunHeadless(engine::World& world) {
    BattleRecorder recorder(world, [this](const std::string& line) { Print(line); });
    std::unique_ptr<AutoplayBot> bot;
    if (options_.autoplay) {
        bot =
            std::make_unique<AutoplayBot>(world, options_.battles, !options_.noPerks, options_.bot);
        bot->SetSkipGuide(options_.skipGuide);
        bot->retryOnDefeat = options_.retryOnDefeat;
    }
    bool wantShot = !options_.screenshotPath.empty();
    // Without the bot nobody plays: the scene runs to the screenshot time, or a moment.
    double endWithoutBot = wantShot ? options_.screenshotAt : 1.0;
    if (!bot && !wantShot)
        Print("Headless without --autoplay nobody plays: the game starts and ends at once.");
    double battleStart = 0;
    int code = 0;
    // Nothing is drawn headless unless a picture is asked for: the HUD's world-anchored
    // overlays, which only show, are switched off (they cost more per frame than the battle
    // itself). Its buttons, screens and the tower panel stay: the bot plays through them.
    bool hudHidden = wantShot;
    while (!stopRequested_) {
        if (bot) bot->Tick();
        world.Frame(kHeadlessFrameSeconds);
        recorder.AfterFrame();
        if (CannotGoOn(world)) {
            code = 1;
            break;
        }
        if (!hudHidden) hudHidden = SwitchOffOverlays(world);
        double now = world.time().time;
        if (wantShot && ShotIsDue(world)) {
            if (!TakeScreenshot(world)) code = 1;
            break;  // the picture was what this run was for
        }
        if (bot) {
            if (bot->done()) break;
            if (!recorder.inBattle()) battleStart = now;
            if (now - battleStart > kMaxBattleSeconds || bot->stuck()) {
                engine::log::Errorf("The autoplay bot stopped: {}",
                                    bot->stuck() ? bot->stuckReason() : "the battle never ended");
                code = 2;
                break;
            }
        } else if (now >= endWithoutBot) {
            break;
        }
    }
    recorder.Flush();
    summary_.battles = recorder.battles();
    world.ApplicationQuit();
    return code;
}

bool GameSession::SwitchOffOverlays(engine::World& world) {
    if (world.scenes().activeSceneName() != SceneLoadData::kFirstScene) return false;
    SwitchOff<UIOverlayHP>(world);
    SwitchOff<UIOverlayText>(world);
    SwitchOff<UIOverlayConstruct>(world);
    SwitchOff<UIDnDStatusOverlay>(world);
    return true;
}

// The picture is of the asked second of play; while a screen pauses the game (game time
// stands still) it is taken when that much real time has passed.
bool GameSession::ShotIsDue(const engine::World& world) const {
    const auto& t = world.time();
    return t.time >= options_.screenshotAt ||
           (t.timeScale == 0 && t.unscaledTime >= options_.screenshotAt);
}

bool GameSession::TakeScreenshot(engine::World& world) {
    engine::UiOverlay ui;
    engine::OverlayDrawer* overlays[] = {&ui};
    if (!engine::SaveScreenshot(world, options_.screenshotPath, world.screenWidth(),
                                world.screenHeight(), overlays))
        return false;
    Print("Screenshot written to " + options_.screenshotPath);
    return true;
}

int GameSession::RunWindowed(engine::World& world, engine::WindowTarget& window) {
    BattleRecorder recorder(world, [this](const std::string& line) { Print(line); });
    std::unique_ptr<AutoplayBot> bot;
    if (options_.autoplay) {
        bot =
            std::make_unique<AutoplayBot>(world, options_.battles, !options_.noPerks, options_.bot);
        bot->SetSkipGuide(options_.skipGuide);
        bot->retryOnDefeat = options_.retryOnDefeat;
    }
    bool wantShot = !options_.screenshotPath.empty();
    auto last = std::chrono::steady_clock::now();
    int code = 0;
    while (!window.quitRequested()) {
        if (stopRequested_) {
            world.ApplicationQuit();
            break;
        }
        window.PumpEvents(world);
        if (window.quitRequested()) break;  // the window sent the quit notice itself
        auto now = std::chrono::steady_clock::now();
        float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        if (bot) bot->Tick();
        world.Frame(seconds);
        recorder.AfterFrame();
        if (CannotGoOn(world)) {
            world.ApplicationQuit();
            code = 1;
            break;
        }
        if (wantShot && ShotIsDue(world)) {
            TakeScreenshot(world);
            world.ApplicationQuit();
            break;
        }
        if (bot && bot->done()) {
            world.ApplicationQuit();
            break;
        }
        if (seconds < 1.f / 240.f) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    recorder.Flush();
    summary_.battles = recorder.battles();
    return code;
}

}  // namespace game
