#pragma once
// GameManager: the app-wide manager that lives for the whole run. It owns the player profile,
// the table of supported languages and the shared localisation context, loads scenes, and
// saves the profile as progress is made: at the end of every battle, when asked (leaving the
// merge bench, a Buy), when the app goes to the background and when it quits.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/type_scene.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "profile/data_create_player.h"
#include "runtime/hook_owner.h"
#include "runtime/singleton.h"

namespace game {

// A supported display language.
struct Language {
    std::string prefix;                     // short code ("en", "zhcn", "sp")
    std::string name;                       // the language's own name, for display
    engine::SystemLanguage systemLanguage;  // the device language that selects it
};

class GameManager : public engine::ComponentOf<GameManager, SingletonMonoDontDestroy<GameManager>> {
public:
    // The languages the game is translated to, in list order.
    static const std::vector<Language>& LanguageTable();
    // A language of the table by its culture ("zh-CN") or prefix ("zhcn", "sp"), in any case.
    static std::optional<Language> FindLanguage(std::string_view code);

    static constexpr std::string_view SCENE_HOME = "Home";
    static constexpr std::string_view SCENE_MODE_PLAY = "ModePlay";

    // ---- set-up ----
    void Awake() override;
    void Init();
    bool IsEditor() const { return false; }
    void SetCheat();

    // ---- profile ----
    void LoadPlayerCreated();
    // Writes the profile to the preference store and flushes it in one transaction; false when
    // that failed: the stored profile is then the previous one, and the failure is counted and
    // shown.
    bool SaveDataCreatePlayer();
    int saves() const { return saves_; }  // attempts, failed ones included
    int failedSaves() const { return failedSaves_; }

    // ---- scenes ----
    void LoadScene(TypeScene typeScene);
    void LoadScene(const std::string& nameScene);
    engine::Routine LoadYourAsyncScene(std::string sceneName);

    // ---- component ----
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // ---- state ----
    DataCreatePlayer dataCreatePlayer;             // the loaded profile
    bool isTest = false;                           // test mode: no interstitials
    engine::Ref<engine::GameObject> reporter;      // on-screen log viewer, shown by SetCheat
    engine::Localization* localization = nullptr;  // the shared context, set by the boot
    // The culture whose tables stand in where the player's language has none (a device in a
    // language the game is not translated to); empty: such texts stay untranslated.
    std::string fallbackCulture;
    std::string
        fatalProblem;  // why the run cannot go on (the first scene failed); empty while it can
    std::vector<Language> systemLanguages;  // built by Init

private:
    int saves_ = 0;
    int failedSaves_ = 0;
    // The manager whose service hooks are connected (see Awake).
    static inline HookOwner<GameManager> serviceHooks_;
};

}  // namespace game
