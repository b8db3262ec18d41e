#pragma once
// Camera: perspective or orthographic projection from its object's pose; converts between
// screen pixels (origin bottom left) and the world.
#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
public:
    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees (perspective)
    float orthographicSize = 5.f;  // half the view height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    bool isMain = true;  // becomes the world's main camera when enabled

    // ---- data and life cycle ----
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- projection (left-handed, y up, looking along the object's +z) ----
    // A ray from the camera through a screen point (pixels), starting on the near plane.
    Ray ScreenPointToRay(Vec2 screen) const;
    // x, y in pixels; z the distance in front of the camera along its forward axis.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: z is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Width over height of the screen.
    float aspect() const;

private:
    float HalfHeight(float depth) const;
};

}  // namespace engine
