/*
 * Fills a map from type name to factory function while the registry is built; each later creation
 * looks the name up there and runs its factory.
 */
#include "platform/registry.h"

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_registry.h"

namespace engine {

// A name registered twice keeps the later factory, so call order matters.
ComponentRegistry::ComponentRegistry() {
    Register<SphereCollider>();
    Register<BoxCollider>();
    Register<Camera>();
    Register<Animator>();
    RegisterUiComponents(*this);
    RegisterRenderComponents(*this);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return factories_.contains(typeName);
}

}  // namespace engine
