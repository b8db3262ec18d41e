#pragma once
// CameraControl: the battle camera. A pivot pans over the ground and turns; the camera, its
// first child, sits at a zoom distance behind it. Touch (pinch, one- and two-finger turning) or
// mouse and keys (right-drag turning, keys, left-drag and edge panning, wheel zoom), within
// configurable bounds, plus the canned moves the screens use: overview, turret close-up and
// battle zoom. The view can be put back to the scene's own framing (a key or a button), and,
// where the scene asks for it, the pan target stays over the field (the terrain colliders'
// bounds plus a margin). Edge panning waits while the pointer is outside the window.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween/tween.h"

namespace engine {
class Camera;
}

namespace game {

class CameraControl : public engine::ComponentOf<CameraControl> {
public:
    CameraControl() { SetTicks(engine::kTickUpdate); }

    // ---- statics ----
    static CameraControl* instance;
    static engine::Camera* GetMainCam(engine::World& world);
    static engine::Camera* InitMainCamera(engine::World& world);
    static bool IsCursorOnUI(engine::World& world, int inputID = -1);
    static void DisableScrollCursorDrag();
    static void EnableScrollCursorDrag();

    // ---- canned moves (1 s tween sequences) ----
    void ZoomTurret();
    void ZoomOverview();
    void ZoomCamera(float value);
    // The battle's own distance (battleZoom), taken when a battle starts.
    void ZoomBattle() { ZoomCamera(battleZoom); }
    // Back to the framing the scene started with (pivot pose and zoom), in resetSeconds.
    void ResetView();

    // ---- bounds and zoom ----
    engine::Vec2 GetLimitX() const;
    engine::Vec2 GetLimitZ() const;
    void ApplyHorizontalLimit(float moveH, float moveV);
    void Zoom();
    // The pan target's bounds on the ground from the field (x: min/max x, y: min/max z),
    // margin included; false when the scene has no terrain collider to take them from.
    bool FieldLimits(engine::Vec2& x, engine::Vec2& z) const;
    // The scene's framing, as read when the control started.
    engine::Vec3 defaultPosition() const { return defaultPosition_; }
    engine::Vec3 defaultEuler() const { return defaultEuler_; }
    float defaultZoom() const { return defaultZoom_; }

    // ---- life cycle ----
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- configuration (from the scene) ----
    bool useTouchInput = false;  // touch mode instead of mouse mode
    bool enableZoom = true;      // switched by the screens
    bool enableRotate = true;
    bool scrollKey = true;            // pan with the Horizontal/Vertical axes
    bool scrollCursorDrag = true;     // pan by dragging with the primary button
    bool scrollCursorOnEdge = true;   // pan near a screen edge
    float scrollCursorOnEdgeTH = 10;  // edge band width, pixels
    bool avoidClipping = false;       // pull the camera in front of obstacles
    bool hasObstacle = false;         // an obstacle was found this frame
    float scrollSpeed = 5, zoomSpeed = 5, rotateSpeed = 1;
    bool enablePositionLimit = true;
    float minPosX = -10, maxPosX = 10, minPosZ = -10, maxPosZ = 10;
    float minZoomDistance = 8, maxZoomDistance = 30;
    float minRotateAngle = 10, maxRotateAngle = 89;  // pitch bounds, degrees
    float currentZoom = 0;                           // target camera local z (negative: behind)
    bool linkPanLimitToZoom = false;                 // widen the bounds when zoomed in
    float limitExtX_ZOut = 10, limitExtZ_ZOut = 10;
    engine::Vec3 posControl{-3, -1, -3};    // pivot position for the turret close-up
    engine::Vec3 eulerRotation{57, 41, 0};  // pivot rotation for the turret close-up
    float turretZoom = -15;                 // camera local z of the turret close-up
    float battleZoom = -23;                 // camera local z once a battle starts
    int obstacleMask = -1;  // layer bits that block the camera with avoidClipping (-1: all)
    // Keys that put the view back to the scene's framing (none: only the button does).
    std::vector<std::string> resetKeys;
    float resetSeconds = 0.4f;
    // Zoom distance per wheel notch; 0: the wheel axis times zoomSpeed.
    float zoomStepPerNotch = 0;
    // Bound the pan target by the field (terrain colliders) widened by fieldMargin (a negative
    // margin keeps it that far inside), within the min/max position limits.
    bool clampToField = false;
    float fieldMargin = 0;

    // ---- state ----
    bool dragRotating = false, dragScrolling = false;
    static bool tempDisableScrollCursorDrag;  // drag panning suspended (tower drag-and-drop)

private:
    void TouchInput();
    void MouseInput();
    void TurnBy(engine::Vec2 delta);
    void Pan(float moveH, float moveV);
    bool ResetKeyDown() const;
    void ReadField() const;
    engine::Transform* camT() const;

    static engine::Camera* mainCam_;
    engine::Vec3 lastMousePos_;
    engine::Sequence s_;  // running camera move
    engine::Vec3 defaultPosition_, defaultEuler_;
    float defaultZoom_ = 0;
    mutable bool fieldRead_ = false, fieldFound_ = false;
    mutable engine::Vec2 fieldX_, fieldZ_;  // the terrain's bounds on x and z
};

// A button of the interface that puts the camera back to its framing.
class CameraResetButton : public engine::ComponentOf<CameraResetButton> {
public:
    void Start() override;
};

}  // namespace game

namespace engine {
class ComponentRegistry;
}
namespace game {
void RegisterCameraComponents(engine::ComponentRegistry& registry);
}  // namespace game
