#include "app/game_manager.h"

#include <limits>

#include "app/battle_wiring.h"
#include "app/scene_load_data.h"
#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "profile/utility_game.h"
#include "runtime/r.h"
#include "services/ads_manager.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/resources_util.h"

namespace game {

const std::vector<Language>& GameManager::LanguageTable() {
    static const std::vector<Language> table = {
        {"en", "English", engine::SystemLanguage::English},
        {"fr", "Français", engine::SystemLanguage::French},
        {"ja", "日本語", engine::SystemLanguage::Japanese},
        {"ko", "한국어", engine::SystemLanguage::Korean},
        {"zhcn", "简体中文", engine::SystemLanguage::ChineseSimplified},
        {"zhtw", "繁體中文", engine::SystemLanguage::ChineseTraditional},
        {"ru", "Русский", engine::SystemLanguage::Russian},
        {"pt", "Português", engine::SystemLanguage::Portuguese},
        {"id", "Indonesia", engine::SystemLanguage::Indonesian},
        {"sp", "Español", engine::SystemLanguage::Spanish},
        {"vi", "Tiếng Việt", engine::SystemLanguage::Vietnamese},
        {"th", "ไทย", engine::SystemLanguage::Thai},
    };
    return table;
}

std::optional<Language> GameManager::FindLanguage(std::string_view code) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return out;
    };
    std::string wanted = lower(code);
    for (const Language& language : LanguageTable()) {
        std::string culture(engine::Locale::CultureOf(language.systemLanguage));
        if (wanted == lower(culture) || wanted == language.prefix) return language;
    }
    return std::nullopt;
}

void GameManager::Init() {
    systemLanguages = LanguageTable();
}

// The services, the towers and the HUD ask the manager through process-wide hooks. They are the
// manager's for as long as it lives: connected by the first manager to wake and taken down when
// it goes, so that a later World in the same process (the next run of a batch, the next test)
// never has a manager of its own built from a template its registry may not know, nor asks a
// World that is gone for its profile.
void GameManager::Awake() {
    SingletonMonoDontDestroy<GameManager>::Awake();
    if (!serviceHooks_.Claim(*this)) return;
    ConnectManagerHooks(world());
    AdsManager::isTestMode = [](engine::World& w) {
        GameManager* gm = GameManager::Instance(w);
        return gm && gm->isTest;
    };
    AdsManager::profile = [](engine::World& w) -> DataCreatePlayer* {
        GameManager* gm = GameManager::Instance(w);
        return gm ? &gm->dataCreatePlayer : nullptr;
    };
    BaseTracking::isEditor = [](engine::World& w) {
        GameManager* gm = GameManager::Instance(w);
        return gm && gm->IsEditor();
    };
}

void GameManager::SetCheat() {
    isTest = true;
    if (reporter) reporter->SetActive(true);
}

void GameManager::LoadPlayerCreated() {
    dataCreatePlayer = UtilityGame::LoadDataCreatePlayer(world().prefs());
    // The meta resource views work on this very profile and store it after each change.
    engine::Ref<GameManager> self(this);
    if (ResourcesUtil* resources = ResourcesUtil::Instance(world()))
        resources->InitResources(dataCreatePlayer, [self] {
            if (self) self->SaveDataCreatePlayer();
        });
}

bool GameManager::SaveDataCreatePlayer() {
    UtilityGame::SaveUserData(world().prefs(), dataCreatePlayer);
    ++saves_;
    if (world().prefs().Save()) return true;
    // The store has logged why; the player sees it too, since the progress since the last good
    // save would be lost with the app.
    ++failedSaves_;
    Kestrom::PopupMessage(R::Text("progress_not_saved"));
    return false;
}

void GameManager::LoadScene(TypeScene typeScene) {
    switch (typeScene) {
        case TypeScene::Home:
            LoadScene(std::string(SCENE_HOME));
            break;
        case TypeScene::ModePlay:
            LoadScene(std::string(SCENE_MODE_PLAY));
            break;
        default:
            break;
    }
}

void GameManager::LoadScene(const std::string& nameScene) {
    StartRoutine(LoadYourAsyncScene(nameScene));
}

engine::Routine GameManager::LoadYourAsyncScene(std::string sceneName) {
    auto op = world().scenes().LoadSceneAsync(sceneName);
    while (!op->isDone) co_await engine::NextFrame();
    if (!op->failed) co_return;
    // Elsewhere the current scene stays and play goes on; from the loading screen there is
    // nothing to play, so the run ends (the reason was logged).
    if (world().FindObjectOfType<SceneLoadData>())
        fatalProblem = "the scene \"" + sceneName + "\" could not be loaded";
    else
        engine::log::Errorf("Scene \"{}\" could not be loaded", sceneName);
}

// A battle's result is progress: it is stored as soon as the battle ends, so that a killed app
// loses at most the battle in progress. A win also raises the stage of the next battle.
void GameManager::Start() {
    Kestrom::onGameOverE.Subscribe(*this, [this](bool won) {
        ++dataCreatePlayer.battlesPlayed;
        if (won && dataCreatePlayer.battlesWon < std::numeric_limits<int>::max())
            ++dataCreatePlayer.battlesWon;
        SaveDataCreatePlayer();
    });
}

void GameManager::Fields(engine::FieldVisitor& v) {
    v("isTest", isTest);
    v("reporter", reporter);
    v("fallbackCulture", fallbackCulture);
}

// A tower in the air is in no list of the profile: it goes back to where it came from before
// the profile is stored, since the app may be ended while it is away.
void GameManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    TowerManager::ExitDragNDropPhase();
    SaveDataCreatePlayer();
}

// The base marks the manager as going: from then on Instance() gives nothing, so the tower
// sent back would find no profile to be recorded in. The quit work comes first.
void GameManager::OnApplicationQuit() {
    TowerManager::ExitDragNDropPhase();
    SaveDataCreatePlayer();
    SingletonMonoDontDestroy::OnApplicationQuit();
}

void GameManager::OnDestroy() {
    SingletonMonoDontDestroy::OnDestroy();
    if (!serviceHooks_.Release(*this)) return;
    DisconnectManagerHooks();
    AdsManager::isTestMode = nullptr;
    AdsManager::profile = nullptr;
    BaseTracking::isEditor = nullptr;
}

}  // namespace game
