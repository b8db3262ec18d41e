// Temporary minimal definitions so that the engine core links before input, physics, camera,
// resources, registry, scenes and preferences land. Each block is deleted as its real file lands.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace engine {
void Input::BeginFrame(float) { queue_.clear(); }
void Physics::RoutePointer() {}
void Physics::ResetPointer() {}
ComponentRegistry::ComponentRegistry() = default;
Resources::Resources(World& world, std::string dataDir) : world_(world), dataDir_(std::move(dataDir)) {}
Resources::~Resources() = default;
Preferences::Preferences(std::string path) : path_(std::move(path)) {}
Preferences::~Preferences() = default;
void SceneManager::Poll() {}
}  // namespace engine
