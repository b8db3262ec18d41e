/*
 * Moves a camera rig: this object is the pivot, which turns and pans, and its first child is the
 * camera, which slides along the pivot's local z axis. Update reads touch or mouse input, turns
 * the pivot directly and changes currentZoom, the wanted z, which Zoom then approaches frame by
 * frame. Pans are held inside limits taken from the settings, the zoom or the terrain. Canned
 * moves share the one sequence s_, killing the previous move before starting theirs, and set
 * currentZoom when they change the distance. Other code reaches the active rig through the static
 * instance.
 */
#include "ui/camera_control.h"

#include <algorithm>
#include <cmath>

#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "units/tower_links.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

CameraControl* CameraControl::instance = nullptr;
engine::Camera* CameraControl::mainCam_ = nullptr;
// Static, so it may be switched before a rig exists and keeps its value when one is replaced.
bool CameraControl::tempDisableScrollCursorDrag = false;

void CameraControl::Fields(engine::FieldVisitor& v) {
    v("useTouchInput", useTouchInput);
    v("enableZoom", enableZoom);
    v("enableRotate", enableRotate);
    v("scrollKey", scrollKey);
    v("scrollCursorDrag", scrollCursorDrag);
    v("scrollCursorOnEdge", scrollCursorOnEdge);
    v("scrollCursorOnEdgeTH", scrollCursorOnEdgeTH);
    v("avoidClipping", avoidClipping);
    v("scrollSpeed", scrollSpeed);
    v("zoomSpeed", zoomSpeed);
    v("rotateSpeed", rotateSpeed);
    v("enablePositionLimit", enablePositionLimit);
    v("minPosX", minPosX);
    v("maxPosX", maxPosX);
    v("minPosZ", minPosZ);
    v("maxPosZ", maxPosZ);
    v("minZoomDistance", minZoomDistance);
    v("maxZoomDistance", maxZoomDistance);
    v("minRotateAngle", minRotateAngle);
    v("maxRotateAngle", maxRotateAngle);
    v("linkPanLimitToZoom", linkPanLimitToZoom);
    v("limitExtX_ZOut", limitExtX_ZOut);
    v("limitExtZ_ZOut", limitExtZ_ZOut);
    v("posControl", posControl);
    v("eulerRotation", eulerRotation);
    v("turretZoom", turretZoom);
    v("battleZoom", battleZoom);
    v("obstacleMask", obstacleMask);
    v("resetKeys", resetKeys);
    v("resetSeconds", resetSeconds, engine::AtLeast(0));
    v("zoomStepPerNotch", zoomStepPerNotch, engine::AtLeast(0));
    v("clampToField", clampToField);
    v("fieldMargin", fieldMargin);
}

// ---- statics ----

engine::Camera* CameraControl::GetMainCam(engine::World& world) {
    // The cached pointer is compared with the world's present camera, so a replaced camera is
    // picked up on the next call. The result is null when the world has no main camera.
    if (!mainCam_ || mainCam_ != world.mainCamera()) return InitMainCamera(world);
    return mainCam_;
}

engine::Camera* CameraControl::InitMainCamera(engine::World& world) {
    mainCam_ = world.mainCamera();
    if (!mainCam_) engine::log::Warning("Main camera not found");
    return mainCam_;
}

bool CameraControl::IsCursorOnUI(engine::World& world, int /*inputID*/) {
    return world.IsPointerOverInterface();
}

void CameraControl::DisableScrollCursorDrag() {
    tempDisableScrollCursorDrag = true;
}
void CameraControl::EnableScrollCursorDrag() {
    tempDisableScrollCursorDrag = false;
}

// ---- life cycle ----

void CameraControl::Awake() {
    // The rig that wakes last becomes the active one.
    instance = this;
    // The hooks capture nothing and look up the instance when called, so they do nothing after the
    // rig is destroyed and follow a replacement without being set again.
    TowerLinks::cameraOverview = [] {
        if (CameraControl* camera = instance) camera->ZoomOverview();
    };
    TowerLinks::cameraMergeBench = [] {
        if (CameraControl* camera = instance) camera->ZoomTurret();
    };
    // Dragging a tower suspends drag panning, as otherwise the same left-button drag would move
    // the view under the tower.
    TowerLinks::towerDragChanged = [](bool dragging) {
        if (dragging)
            DisableScrollCursorDrag();
        else
            EnableScrollCursorDrag();
    };
}

void CameraControl::Start() {
    // The wanted zoom starts where the camera was placed, so the first Zoom call has no distance
    // to cover unless the limits exclude it.
    if (engine::Transform* cam = camT()) currentZoom = cam->localPosition().z;
    // The pose at this point is what ResetView returns to, so it has to be read before input or a
    // canned move changes it.
    defaultPosition_ = transform().localPosition();
    defaultEuler_ = transform().localEulerAngles();
    defaultZoom_ = currentZoom;
}

void CameraControl::OnDestroy() {
    // The sequence's callbacks capture this and must not run after destruction.
    s_.Kill();
    // The test keeps an older rig's destruction from clearing the instance of a newer one.
    if (instance == this) instance = nullptr;
}

engine::Transform* CameraControl::camT() const {
    return transform().GetChild(0);
}

void CameraControl::Update() {
    // Reset comes before input, so the Zoom call in the same frame already heads for the default
    // distance.
    if (ResetKeyDown()) ResetView();
    if (useTouchInput)
        TouchInput();
    else
        MouseInput();
}

// ---- input ----

void CameraControl::TurnBy(Vec2 d) {
    Vec3 e = transform().localEulerAngles();
    // Euler angles may come back as 0 to 360, while the limits are signed. A pitch of 350 becomes
    // -10; left as it was, it would be clamped to maxRotateAngle and the view would jump.
    float pitch = e.x > 180.f ? e.x - 360.f : e.x;
    pitch = engine::Clamp(pitch - rotateSpeed * d.y, minRotateAngle, maxRotateAngle);
    // Yaw is unlimited, and roll is set to zero so that repeated turns cannot tilt the horizon.
    transform().SetLocalEulerAngles({pitch, e.y + rotateSpeed * d.x, 0.f});
}

void CameraControl::TouchInput() {
    engine::World& w = world();
    const engine::Input& in = w.input();
    if (enableZoom) {
        if (in.touchCount() == 2) {
            const engine::Touch& t1 = in.GetTouch(0);
            const engine::Touch& t2 = in.GetTouch(1);
            // Where both fingers were in the previous frame.
            Vec2 q1 = t1.position - t1.deltaPosition, q2 = t2.position - t2.deltaPosition;
            // A position at the screen origin has no direction, so the angle test is skipped and
            // the pinch accepted.
            bool zero = q1.SqrLength() < 1e-12f || q2.SqrLength() < 1e-12f;
            float angle = zero ? 0.f : Vec3::Angle({q1.x, q1.y, 0}, {q2.x, q2.y, 0});
            if (zero || angle < 15.f) {
                // Positive when the fingers close. A gap shrinking from 200 to 180 gives 20, which
                // with a zoomSpeed of 1 adds 2 to currentZoom.
                float change = (q1 - q2).Length() - (t1.position - t2.position).Length();
                currentZoom = engine::Clamp(currentZoom + change * zoomSpeed * 0.1f,
                                            -maxZoomDistance, -minZoomDistance);
            }
        }
        // Called without a pinch too, since the camera approaches the wanted distance over several
        // frames.
        Zoom();
    }
    bool dragged = TowerManager::InDragNDropPhase();
    // Ending the drag here means that rotation resumes from a fresh start position after a tower
    // has been dropped.
    if (!enableRotate || dragged) {
        dragRotating = false;
        return;
    }
    engine::Pointer p = in.pointer();
    if (p.held && in.touchCount() < 2) {
        Vec3 pos{p.position.x, p.position.y, 0};
        // The first frame of a drag only stores the position, so the view does not jump by the
        // distance from an earlier touch. The interface test applies until the drag begins; after
        // that, the pointer may pass over buttons.
        if (!dragRotating) {
            if (!IsCursorOnUI(w)) {
                dragRotating = true;
                lastMousePos_ = pos;
            }
        } else {
            Vec3 d = pos - lastMousePos_;
            lastMousePos_ = pos;
            TurnBy({d.x, d.y});
        }
    } else {
        dragRotating = false;
    }
    if (in.touchCount() == 2) {
        Vec2 a = in.GetTouch(0).deltaPosition.Normalized();
        Vec2 b = in.GetTouch(1).deltaPosition.Normalized();
        // Averaging unit directions cancels opposite movement: (1, 0) and (-1, 0) give no turn, so
        // a straight pinch leaves the rotation alone. Parallel fingers turn the view at a rate
        // independent of how far they moved.
        TurnBy({0.5f * (a.x + b.x), 0.5f * (a.y + b.y)});
    }
}

void CameraControl::MouseInput() {
    engine::World& w = world();
    const engine::Input& in = w.input();
    Vec3 mouse{in.mousePosition().x, in.mousePosition().y, 0};

    if (enableRotate) {
        // Rotation must begin with a right press off the interface; merely holding the button does
        // not start it.
        if (in.GetMouseButtonDown(1) && !IsCursorOnUI(w)) {
            dragRotating = true;
            lastMousePos_ = mouse;
        }
        if (dragRotating && in.GetMouseButton(1)) {
            Vec3 d = mouse - lastMousePos_;
            lastMousePos_ = mouse;
            TurnBy({d.x, d.y});
        } else {
            dragRotating = false;
        }
    }

    bool dragPan = scrollCursorDrag && !tempDisableScrollCursorDrag;
    // With one of these modes on, Pan runs even when nothing moves, which lets the position limit
    // act every frame.
    if ((scrollKey || dragPan || scrollCursorOnEdge) && scrollSpeed != 0) {
        float moveH = 0, moveV = 0;
        if (scrollKey) {
            if (in.GetButton("Horizontal")) moveH = in.GetAxisRaw("Horizontal");
            if (in.GetButton("Vertical")) moveV = in.GetAxisRaw("Vertical");
        }
        if (dragPan) {
            if (in.GetMouseButtonDown(0) && !IsCursorOnUI(w)) {
                dragScrolling = true;
                lastMousePos_ = mouse;
            }
            if (dragScrolling && in.GetMouseButton(0)) {
                // The sign makes the ground follow the pointer: 20 pixels to the right give a
                // moveH of -2. The drag replaces the key values rather than adding to them, and
                // the edge test below can replace both.
                Vec3 d = (mouse - lastMousePos_) * -0.1f;
                lastMousePos_ = mouse;
                moveH = d.x;
                moveV = d.y;
            } else {
                dragScrolling = false;
            }
        } else {
            dragScrolling = false;
        }
        // A pointer outside the window rests wherever it left: that is no wish to pan.
        if (scrollCursorOnEdge && in.pointerInWindow()) {
            float sw = float(w.screenWidth()), sh = float(w.screenHeight());
            // On a screen 1920 wide with a threshold of 10, the right edge begins at x = 1910 and
            // the left one ends at 10.
            if (mouse.x >= sw - scrollCursorOnEdgeTH)
                moveH = 1;
            else if (mouse.x <= scrollCursorOnEdgeTH)
                moveH = -1;
            if (mouse.y >= sh - scrollCursorOnEdgeTH)
                moveV = 1;
            else if (mouse.y <= scrollCursorOnEdgeTH)
                moveV = -1;
        }
        Pan(moveH, moveV);
    }

    if (enableZoom) {
        // A positive zoomStepPerNotch makes the step independent of zoomSpeed: with 2, a wheel
        // value of 1 takes currentZoom from -20 to -18. At 0 the scroll axis is used instead.
        float step = zoomStepPerNotch > 0 ? in.mouseWheel() * zoomStepPerNotch
                                          : in.GetAxis("Mouse ScrollWheel") * zoomSpeed;
        // The limits are positive distances but the camera sits at negative z, so they swap
        // places: distances 5 to 30 allow -30 to -5.
        currentZoom = engine::Clamp(currentZoom + step, -maxZoomDistance, -minZoomDistance);
        Zoom();
    }
}

void CameraControl::Pan(float moveH, float moveV) {
    // Unscaled time keeps panning usable when the time scale is zero.
    float dt = world().time().unscaledDeltaTime;
    float heading = transform().eulerAngles().y;
    // Using the heading alone keeps movement level; with the pitch included, panning forward would
    // also change the pivot's height.
    engine::Quat level = engine::Quat::Euler(0, heading, 0);
    Vec3 pos = transform().position();
    if (moveH != 0) pos += level * Vec3::Right() * (moveH * scrollSpeed * dt);
    if (moveV != 0) pos += level * Vec3::Forward() * (moveV * scrollSpeed * dt);
    transform().SetPosition(pos);
    ApplyHorizontalLimit(moveH, moveV);
}

// ---- zoom and bounds ----

void CameraControl::Zoom() {
    engine::Transform* cam = camT();
    if (!cam) return;
    float dt = world().time().deltaTime;
    Vec3 local = cam->localPosition();
    if (avoidClipping) {
        Vec3 from = transform().position();
        // The point the camera would occupy at the wanted distance; the ray runs from the pivot to
        // it.
        Vec3 desired = transform().TransformPoint({0, 0, currentZoom});
        Vec3 dir = desired - from;
        float dist = dir.Length();
        hasObstacle = false;
        // Without a length there is no direction to cast along.
        if (dist > 1e-4f) {
            if (auto hit = world().physics().Raycast(
                    engine::Ray(from, dir), dist, static_cast<engine::LayerMask>(obstacleMask))) {
                hasObstacle = true;
                // Stops short of the obstacle: a hit at 10 puts the target at -8.5. The larger
                // factor makes this much quicker than ordinary zoom, and currentZoom is left alone
                // so that the camera returns once the way is free.
                local.z = engine::Lerp(local.z, -0.85f * hit->distance, dt * 50.f);
                cam->SetLocalPosition(local);
                return;
            }
        }
    }
    // Clamped again because ZoomTurret and ZoomCamera store their distances without regard to the
    // limits.
    currentZoom = engine::Clamp(currentZoom, -maxZoomDistance, -minZoomDistance);
    // Covers a share of the remaining way: at a frame time of 0.05 that is a fifth, so from -20
    // towards -10 the camera reaches -18.
    local.z = engine::Lerp(local.z, currentZoom, dt * 4.f);
    cam->SetLocalPosition(local);
}

namespace {
// [a.x, a.y] narrowed to [b.x, b.y]; where they do not meet, the middle of b.
Vec2 Within(Vec2 a, Vec2 b) {
    // [-20, 20] with [-5, 30] gives [-5, 20]. [0, 4] with [10, 20] would give the reversed pair 10
    // and 4, so both ends become 15.
    Vec2 r{std::max(a.x, b.x), std::min(a.y, b.y)};
    if (r.x > r.y) r.x = r.y = 0.5f * (b.x + b.y);
    return r;
}
}  // namespace

bool CameraControl::FieldLimits(Vec2& x, Vec2& z) const {
    if (!fieldRead_) ReadField();
    // False tells GetLimitX and GetLimitZ to fall back to the limits from the settings.
    if (!fieldFound_) return false;
    x = {fieldX_.x - fieldMargin, fieldX_.y + fieldMargin};
    z = {fieldZ_.x - fieldMargin, fieldZ_.y + fieldMargin};
    // A negative margin can push the ends past each other: [0, 10] with -6 gives 6 and 4, which
    // collapses to 5 and keeps the range valid for clamping.
    if (x.x > x.y) x.x = x.y = 0.5f * (x.x + x.y);
    if (z.x > z.y) z.x = z.y = 0.5f * (z.x + z.y);
    return true;
}

// The ground does not move: its bounds are read once, on first use.
void CameraControl::ReadField() const {
    // Set before the search, so a world without terrain boxes is searched once too. The ground
    // must therefore exist before the first limit is asked for.
    fieldRead_ = true;
    Vec2& x = fieldX_;
    Vec2& z = fieldZ_;
    bool found = false;
    for (engine::BoxCollider* box : world().FindObjectsOfType<engine::BoxCollider>()) {
        if (box->gameObject().layer() != Kestrom::GetLayerTerrain()) continue;
        Vec3 c = box->worldCenter(), h = box->worldHalfExtents();
        Vec2 bx{c.x - h.x, c.x + h.x}, bz{c.z - h.z, c.z + h.z};
        // The first box sets the range and later ones widen it: [0, 10] and [8, 30] become [0,
        // 30]. Gaps between boxes count as field.
        x = found ? Vec2{std::min(x.x, bx.x), std::max(x.y, bx.y)} : bx;
        z = found ? Vec2{std::min(z.x, bz.x), std::max(z.y, bz.y)} : bz;
        found = true;
    }
    fieldFound_ = found;
}

// The field takes precedence over the zoom link, which applies when clampToField is off or no
// terrain was found.
engine::Vec2 CameraControl::GetLimitX() const {
    if (clampToField) {
        Vec2 fx, fz;
        if (FieldLimits(fx, fz)) return Within({minPosX, maxPosX}, fx);
    }
    if (!linkPanLimitToZoom) return {minPosX, maxPosX};
    // The extension is full at the minimum distance and nil at the maximum. With distances 5 to
    // 25, the camera at 10 and an extension of 8, it is 8 * (1 - 5 / 20) = 6 on both sides. The
    // two distances must differ, as their difference is the divisor.
    float ext = 0;
    if (engine::Transform* cam = camT())
        ext = limitExtX_ZOut * (1.f - (std::fabs(cam->localPosition().z) - minZoomDistance) /
                                          (maxZoomDistance - minZoomDistance));
    return {minPosX - ext, maxPosX + ext};
}

engine::Vec2 CameraControl::GetLimitZ() const {
    if (clampToField) {
        Vec2 fx, fz;
        if (FieldLimits(fx, fz)) return Within({minPosZ, maxPosZ}, fz);
    }
    if (!linkPanLimitToZoom) return {minPosZ, maxPosZ};
    float ext = 0;
    if (engine::Transform* cam = camT())
        ext = limitExtZ_ZOut * (1.f - (std::fabs(cam->localPosition().z) - minZoomDistance) /
                                          (maxZoomDistance - minZoomDistance));
    return {minPosZ - ext, maxPosZ + ext};
}

// With the limits linked to the zoom, the range changes without a pan, so the position is checked
// even when both moves are zero.
void CameraControl::ApplyHorizontalLimit(float moveH, float moveV) {
    if (!enablePositionLimit) return;
    // Bound by the field, the target is held every frame, whatever moved it.
    if (moveH == 0 && moveV == 0 && !linkPanLimitToZoom && !clampToField) return;
    Vec3 p = transform().position();
    Vec2 lx = GetLimitX(), lz = GetLimitZ();
    p.x = engine::Clamp(p.x, lx.x, lx.y);
    p.z = engine::Clamp(p.z, lz.x, lz.y);
    transform().SetPosition(p);
}

// ---- canned moves ----

void CameraControl::ZoomTurret() {
    auto& tw = engine::Tweens::Of(world());
    // A move still running would otherwise write to the same transforms as the new one.
    s_.Kill();
    s_ = tw.MakeSequence();
    s_.Append(tw.LocalMove(&gameObject(), posControl, 1.f));
    s_.Join(tw.LocalRotate(&gameObject(), eulerRotation, 1.f));
    if (engine::Transform* cam = camT())
        s_.Join(tw.LocalMove(&cam->gameObject(), {0, 0, turretZoom}, 1.f));
    // Without this, Zoom would draw the camera back to the earlier distance after the move.
    s_.AppendCallback([this] { currentZoom = turretZoom; });
    s_.SetLink(&gameObject());
}

void CameraControl::ZoomOverview() {
    auto& tw = engine::Tweens::Of(world());
    s_.Kill();
    s_ = tw.MakeSequence();
    // Returns the pivot to its parent's origin and leaves rotation and zoom as they are.
    s_.Append(tw.LocalMove(&gameObject(), Vec3::Zero(), 1.f));
    s_.SetLink(&gameObject());
}

bool CameraControl::ResetKeyDown() const {
    const engine::Input& in = world().input();
    // Any one of the listed keys is enough; an empty list turns the shortcut off.
    for (const std::string& key : resetKeys)
        if (in.GetKeyDown(key)) return true;
    return false;
}

void CameraControl::ResetView() {
    auto& tw = engine::Tweens::Of(world());
    s_.Kill();
    // Ends the drags so that a mouse button still held does not work against the move; the mouse
    // needs a new press to start again.
    dragRotating = dragScrolling = false;
    // Set at once, unlike in ZoomTurret, so Zoom and the sequence head for the same distance
    // throughout.
    currentZoom = defaultZoom_;
    s_ = tw.MakeSequence();
    s_.Append(tw.LocalMove(&gameObject(), defaultPosition_, resetSeconds));
    s_.Join(tw.LocalRotate(&gameObject(), defaultEuler_, resetSeconds));
    if (engine::Transform* cam = camT())
        s_.Join(tw.LocalMove(&cam->gameObject(), {0, 0, defaultZoom_}, resetSeconds));
    s_.SetLink(&gameObject());
}

void CameraControl::ZoomCamera(float value) {
    auto& tw = engine::Tweens::Of(world());
    s_.Kill();
    s_ = tw.MakeSequence();
    if (engine::Transform* cam = camT())
        s_.Append(tw.LocalMove(&cam->gameObject(), {0, 0, value}, 1.f));
    // value is a local z, so a distance of 12 is passed as -12.
    s_.AppendCallback([this, value] { currentZoom = value; });
    s_.SetLink(&gameObject());
}

}  // namespace game

namespace game {

void CameraResetButton::Start() {
    // On an object without a Button this does nothing. The camera is looked up at the click, so
    // neither the start order nor a replaced rig matters.
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.AddListener([] {
            if (CameraControl* camera = CameraControl::instance) camera->ResetView();
        });
}

}  // namespace game

#include "platform/registry.h"

namespace game {
void RegisterCameraComponents(engine::ComponentRegistry& registry) {
    registry.Register<CameraControl>();
    registry.Register<CameraResetButton>();
}
}  // namespace game
