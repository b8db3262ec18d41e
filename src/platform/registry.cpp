#include "platform/registry.h"

#include "platform/camera.h"
#include "platform/physics.h"

namespace engine {

ComponentRegistry::ComponentRegistry() {
    Register<SphereCollider>();
    Register<BoxCollider>();
    Register<Camera>();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return factories_.contains(typeName);
}

}  // namespace engine
