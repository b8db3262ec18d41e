#pragma once
// The one registry mapping component type names (as written in data files) to C++ types.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace engine {

class ComponentRegistry {
public:
    ComponentRegistry();  // registers the engine's own components
    template <class T>
    void Register() {
        factories_[std::string(FieldVisitor::TypeNameOf<T>())] = [] { return std::make_unique<T>(); };
    }
    // A new component of that type, or nullptr when the name is unknown.
    std::unique_ptr<Component> Create(std::string_view typeName) const;
    bool Has(std::string_view typeName) const;

private:
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> factories_;
};

}  // namespace engine
