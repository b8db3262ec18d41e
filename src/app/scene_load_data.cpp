/*
 * Boots the game from the loading scene. Awake settles the language first, then starts a coroutine
 * that initialises the managers in a fixed order, waits one frame and moves on to the battle
 * scene. The game manager is the one part the coroutine insists on: without it, it logs an error
 * and stops, while absent tracking or advertising managers are passed over. UpdateSlider stands
 * apart from that path; it shares only the progress value, which the coroutine resets to 0.
 */
#include "app/scene_load_data.h"

#include <chrono>
#include <string>

#include "app/game_manager.h"
#include "battle/event_dispatcher.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/remote_config.h"

namespace game {

using engine::Locale;
using engine::Localization;

void SceneLoadData::Awake() {
    SetupLanguage();
    StartRoutine(LoadResource());
}

void SceneLoadData::SetupLanguage() {
    std::string setting = world().prefs().GetString("LanguageSetting");
    Localization& context = Localization::Current();
    context.SetDataFolder(world().resources().dataDir());
    if (GameManager* gm = GameManager::Instance(world())) {
        gm->localization = &context;
        context.SetFallbackCulture(gm->fallbackCulture);
    }
    // An empty setting means no choice is stored, so the device culture applies quietly; a setting
    // that cannot be parsed ends the same way but leaves a warning.
    if (setting.empty()) {
        context.SetLocalCultureInfo(Locale::GetCultureInfo());
        return;
    }
    auto language = Locale::ParseLanguage(setting);
    if (!language) {
        engine::log::Warningf("LanguageSetting \"{}\" names no language; using the device language",
                              setting);
        context.SetLocalCultureInfo(Locale::GetCultureInfo());
        return;
    }
    context.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(*language));
}

engine::Routine SceneLoadData::LoadResource() {
    engine::World& w = world();
    process = 0;
    GameManager* gm = GameManager::Instance(w);
    if (!gm) {
        engine::log::Error(
            "The boot needs the template Managers/GameManager; the game cannot start");
        co_return;
    }
    gm->Init();
    // The remote values are asked for first, so that they can arrive before the first
    // advertisement cooldown is read.
    RemoteConfigHandler::CheckApp(w);
    if (BaseTracking* tracking = BaseTracking::Instance(w)) tracking->Init();
    gm->LoadPlayerCreated();
    if (AdvertisementManager* ads = AdvertisementManager::Instance(w)) {
        ads->Init();
        ads->LoadAds();
    }
    if (AdsManager* placement = AdsManager::Instance(w)) placement->Init();
    co_await engine::NextFrame();

    // Looked up again because the manager may have gone during the frame the coroutine was
    // suspended.
    gm = GameManager::Instance(w);
    if (!gm) co_return;
    DataCreatePlayer& profile = gm->dataCreatePlayer;
    // A timestamp of 0 or less marks a profile not yet created. Stamping it keeps this branch, and
    // its tower, from running again for the same profile.
    if (profile.createdTimestamp <= 0) {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        profile.SetCreatedTimestamp(std::chrono::duration_cast<std::chrono::seconds>(now).count());
        profile.unitTowerOnGamePlay.push_back({{1, 0}, 0});
    }
    gm->LoadScene(kFirstScene);
}

void SceneLoadData::UpdateSlider() {
    if (process >= 1) return;
    process += 0.03f;
    // The parameter travels as a float inside std::any, so a listener has to cast it to exactly
    // that type.
    EventDispatcher::Instance(world())->PostEvent(EventID::UpdateSlideLoading, this, process);
}

}  // namespace game
