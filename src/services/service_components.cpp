/*
 * Hands six component types to the registry the caller supplies and keeps no state of its own; a
 * further service component that data files are to name needs its own Register line here.
 */
#include "services/service_components.h"

#include "platform/registry.h"
#include "services/ads_manager.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/house_ads.h"
#include "services/remote_config.h"
#include "services/resources_util.h"

namespace game {

void RegisterServiceComponents(engine::ComponentRegistry& registry) {
    registry.Register<BaseTracking>();
    registry.Register<AdvertisementService>();
    registry.Register<AdsManager>();
    registry.Register<RemoteConfigHandler>();
    registry.Register<HouseAdView>();
    registry.Register<ResourcesUtil>();
}

}  // namespace game
