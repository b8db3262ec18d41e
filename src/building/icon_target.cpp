/*
 * Places a marker by its target each frame, turned to the camera, and replays a shrinking pop
 * whenever the target is set.
 */
#include "building/icon_target.h"

#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/tween/tweens.h"
#include "platform/world.h"

namespace game {

void IconTarget::SetTarget(engine::GameObject* newTarget) {
    // Ends the running tween first, or two would drive the same scale.
    s.Kill();
    transform().SetLocalScale(engine::Vec3(1.5f, 1.5f, 1.5f));
    s = engine::Tweens::Of(world()).Scale(&gameObject(), 1.f, 0.5f);
    target = newTarget;
}

void IconTarget::LateUpdate() {
    if (!_camera) _camera = world().mainCamera();
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    engine::Transform& cam = camera->transform();
    if (engine::GameObject* t = target.Get()) {
        engine::Vec3 pos = t->transform().position();
        // Normalized, so the marker sits one unit nearer the camera at whatever distance.
        engine::Vec3 toCamera = (cam.position() - pos).Normalized();
        transform().SetPosition(pos + toCamera + engine::Vec3(0, 0.2f, 0));
    }
    // Uses the camera's direction, not its position, which keeps the marker parallel to the
    // screen.
    transform().LookAt(transform().position() + cam.forward(), cam.up());
}

}  // namespace game
