#include "ui/reward_components.h"

#include "platform/registry.h"
#include "services/resources_util.h"
#include "ui/effect_tween.h"
#include "ui/ui_gold_counter.h"

namespace game {

void RegisterRewardComponents(engine::ComponentRegistry& registry) {
    registry.Register<EffectTween>();
    registry.Register<UIGoldCounter>();
    registry.Register<ResourcesUtil>();  // the Gold they show and spend
}

}  // namespace game
