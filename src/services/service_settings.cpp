/*
 * Binds the local service settings to their data keys and loads them, falling back to the defaults
 * in the structs. ServiceSettings::Fields passes the three nested groups to the visitor, whose own
 * Fields name the single values. The profile functions are separate from this: they derive paths
 * from where the preference store lives.
 */
#include "services/service_settings.h"

#include <filesystem>
#include <memory>

#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace game {

void HouseAdSettings::Fields(engine::FieldVisitor& v) {
    v("initDelay", initDelay);
    v("loadDelay", loadDelay);
    v("fillRate", fillRate);
    v("displayFailRate", displayFailRate);
    v("interstitialSeconds", interstitialSeconds);
    v("rewardedSeconds", rewardedSeconds);
    v("revenueDelay", revenueDelay);
    v("seed", seed);
    v("viewTemplate", viewTemplate);
    v("bannerTemplate", bannerTemplate);
}

void LocalAnalyticsSettings::Fields(engine::FieldVisitor& v) {
    v("readyDelay", readyDelay);
    v("readiness", readiness);
    v("fileName", fileName);
    v("maxFileBytes", maxFileBytes);
    v("keepFiles", keepFiles);
    v("maxHeldEvents", maxHeldEvents);
}

void LocalRemoteConfigSettings::Fields(engine::FieldVisitor& v) {
    v("checkDelay", checkDelay);
    v("dependency", dependency);
    v("fetchDelay", fetchDelay);
    v("outcome", outcome);
    v("throttleSeconds", throttleSeconds);
    v("fileName", fileName);
}

void ServiceSettings::Fields(engine::FieldVisitor& v) {
    v("ads", ads);
    v("analytics", analytics);
    v("remoteConfig", remoteConfig);
}

// Returns a copy, so a caller's settings stay as they were read. A null load ends in the same
// defaults as an absent file.
ServiceSettings ServiceSettings::Of(engine::World& world) {
    engine::Resources& resources = world.resources();
    if (!resources.Exists(kPath)) return {};
    std::shared_ptr<const ServiceSettings> loaded = resources.Load<ServiceSettings>(kPath);
    return loaded ? *loaded : ServiceSettings{};
}

std::string ProfileFolder(engine::World& world) {
    const std::string& path = world.prefs().path();
    if (path.empty()) return {};
    // A store at "save/prefs.json" gives "save"; a bare "prefs.json" has no parent and gives "",
    // like a store in memory.
    return std::filesystem::path(path).parent_path().string();
}

std::string ProfileFile(engine::World& world, const std::string& fileName) {
    std::string folder = ProfileFolder(world);
    if (folder.empty() || fileName.empty()) return {};
    // An absolute fileName would replace the folder here, since that is how path's / operator
    // joins.
    return (std::filesystem::path(folder) / fileName).string();
}

}  // namespace game
