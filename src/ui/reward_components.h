#pragma once
// Registers the component types of the reward effects and the Gold display.
namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterRewardComponents(engine::ComponentRegistry& registry);
}
