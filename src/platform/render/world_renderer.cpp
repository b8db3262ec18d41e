/*
 * Gathers draw primitives by walking the scene's object trees from the roots down, then paints the
 * collected list in one pass.
 */
#include "platform/render/world_renderer.h"

#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace engine {

void WorldRenderer::Draw(World& world, Painter& painter) {
    Camera* camera = world.mainCamera();
    painter.Clear(camera ? camera->backgroundColor : Color::Black());
    // Cleared before the camera check, so a frame without a main camera paints nothing instead of
    // repeating the previous frame's list.
    list_.Clear();
    if (camera) {
        WorldView view(*camera, painter.width(), painter.height());
        for (GameObject* root : world.SceneRoots()) CollectTree(*root, view);
    }
    list_.Paint(painter);
    lastCount_ = list_.size();
}

void WorldRenderer::CollectTree(GameObject& object, const WorldView& view) {
    // Returning here skips the whole subtree, so active children of an inactive parent are not
    // drawn either.
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled() || component->IsBeingDestroyed()) continue;
        if (auto* renderer = dynamic_cast<Renderer*>(component.get()))
            renderer->Collect(view, list_);
    }
    for (Transform* child : object.transform().children()) CollectTree(child->gameObject(), view);
}

}  // namespace engine
