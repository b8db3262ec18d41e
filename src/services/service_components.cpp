#include "services/service_components.h"

#include "platform/registry.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/resources_util.h"

namespace game {

void RegisterServiceComponents(engine::ComponentRegistry& registry) {
    registry.Register<BaseTracking>();
    registry.Register<AdvertisementManager>();
    registry.Register<AdsManager>();
    registry.Register<ResourcesUtil>();
}

}  // namespace game
