#pragma once
// The settings of the services' local back ends (data/Configuration/LocalServices.json) and the
// player's profile folder, where the back ends keep their files. The secrets of a vendor
// connection (the ad key, the ad unit ids) are not here: they are preference-store values.
#include <string>

#include "platform/fields.h"

namespace engine {
class World;
}

namespace game {

// The house advertisement network: how long a load takes, how often it fills, how a shown
// advertisement behaves.
struct HouseAdSettings {
    float initDelay = 0.5f;            // real seconds until the network is initialised
    float loadDelay = 2.f;             // real seconds for a load to fill or fail
    float fillRate = 1.f;              // share of loads that fill (0-1)
    float displayFailRate = 0.f;       // share of shows that fail to display (0-1)
    float interstitialSeconds = 3.f;   // an interstitial can be closed after this long
    float rewardedSeconds = 5.f;       // a rewarded video pays after this long
    float revenueDelay = 0.5f;         // real seconds from display to the paid revenue
    int seed = 20261224;               // the network's own generator (never the battle's)
    std::string viewTemplate = "Prefabs/UI/HouseAd";
    std::string bannerTemplate = "Prefabs/UI/HouseBanner";

    void Fields(engine::FieldVisitor& v);
};

// The analytics collector: when it answers ready, and the file it writes.
struct LocalAnalyticsSettings {
    float readyDelay = 0.5f;              // real seconds for the readiness check
    std::string readiness = "available";  // the check's answer
    std::string fileName = "analytics.jsonl";
    int maxFileBytes = 1 << 20;  // the file is rotated past this size
    int keepFiles = 3;           // rotated files kept
    int maxHeldEvents = 1000;    // events held while not ready; later ones are dropped

    void Fields(engine::FieldVisitor& v);
};

// The remote configuration: what the fetch of the values file in the profile folder ends with.
struct LocalRemoteConfigSettings {
    float checkDelay = 0.1f;               // real seconds for the readiness check
    std::string dependency = "available";  // the check's answer
    float fetchDelay = 1.f;                // real seconds for a fetch
    std::string outcome = "success";       // "success", "failure", "throttled" or "pending"
    float throttleSeconds = 3600;          // how long a throttled fetch stays throttled
    std::string fileName = "remote_config.json";

    void Fields(engine::FieldVisitor& v);
};

struct ServiceSettings {
    static constexpr const char* kPath = "Configuration/LocalServices";

    HouseAdSettings ads;
    LocalAnalyticsSettings analytics;
    LocalRemoteConfigSettings remoteConfig;

    void Fields(engine::FieldVisitor& v);
    // The settings file of the world's data, or the defaults when there is none (a bad file is
    // reported by the loader and the defaults hold).
    static ServiceSettings Of(engine::World& world);
};

// The folder of the world's preference store ("" when the store lives in memory only).
std::string ProfileFolder(engine::World& world);
// `fileName` inside the profile folder ("" when there is no folder).
std::string ProfileFile(engine::World& world, const std::string& fileName);

}  // namespace game
