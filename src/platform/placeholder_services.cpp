// Temporary minimal definitions so that the engine core links before input, physics, camera,
// resources, registry, scenes and preferences land. Each block is deleted as its real file lands.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace engine {
void Input::BeginFrame(float) { queue_.clear(); }
void Physics::RoutePointer() {}
void Physics::ResetPointer() {}
}  // namespace engine
