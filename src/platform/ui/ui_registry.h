#pragma once
// Makes the interface components known to data files by their type names.
namespace engine {
class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace engine
