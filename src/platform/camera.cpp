#include "platform/camera.h"

#include "platform/gameobject.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr float kMinDepth = 1e-6f;  // keeps points on the camera plane from dividing by 0

}  // namespace

void Camera::Fields(FieldVisitor& v) {
    v("orthographic", orthographic);
    v("fieldOfView", fieldOfView);
    v("orthographicSize", orthographicSize);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
    v("isMain", isMain);
}

void Camera::OnEnable() {
    if (isMain) world().SetMainCamera(this);
}

// Another enabled main camera takes over, as a designer who keeps two of them expects.
void Camera::OnDisable() {
    if (world().mainCamera() != this) return;
    Camera* next = nullptr;
    for (Camera* c : world().FindObjectsOfType<Camera>())
        if (c != this && c->isMain && c->isActiveAndEnabled() && !c->IsBeingDestroyed()) {
            next = c;
            break;
        }
    world().SetMainCamera(next);
}

float Camera::aspect() const {
    int w = world().screenWidth(), h = world().screenHeight();
    return (w > 0 && h > 0) ? float(w) / float(h) : 1.f;
}

// Half the view height at one unit in front (perspective) or in world units (orthographic).
float Camera::HalfHeight(float depth) const {
    if (orthographic) return orthographicSize;
    return std::tan(fieldOfView * 0.5f * kDeg2Rad) * depth;
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    const Transform& t = transform();
    Vec3 local = t.rotation().Inverse() * (worldPoint - t.position());
    float depth = local.z;
    if (!orthographic && std::fabs(depth) < kMinDepth) depth = depth < 0 ? -kMinDepth : kMinDepth;
    float halfH = HalfHeight(depth);
    float halfW = halfH * aspect();
    float w = float(world().screenWidth()), h = float(world().screenHeight());
    return {(local.x / halfW * 0.5f + 0.5f) * w, (local.y / halfH * 0.5f + 0.5f) * h, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float w = float(world().screenWidth()), h = float(world().screenHeight());
    float nx = w > 0 ? screen.x / w * 2.f - 1.f : 0.f;
    float ny = h > 0 ? screen.y / h * 2.f - 1.f : 0.f;
    float halfH = HalfHeight(screen.z);
    Vec3 local{nx * halfH * aspect(), ny * halfH, screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

// Starts on the near plane, like the view itself.
Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform().forward());
    return Ray(origin, origin - transform().position());
}

}  // namespace engine
