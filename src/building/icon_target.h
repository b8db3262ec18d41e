#pragma once
// IconTarget: the marker over the unit the player picked as the main tower's target. It faces
// the camera and sits a little in front of and above its target; picking a target makes it
// pulse once.
#include "platform/component.h"
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/tween/tween.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class IconTarget : public engine::ComponentOf<IconTarget> {
public:
    IconTarget() { SetTicks(engine::kTickLateUpdate); }

    // ---- showing ----
    void SetTarget(engine::GameObject* newTarget);
    void Show() { gameObject().SetActive(true); }
    void Hide() { gameObject().SetActive(false); }
    bool IsShown() const { return gameObject().activeInHierarchy(); }

    void LateUpdate() override;
    void OnDestroy() override { s.Kill(); }
    void Fields(engine::FieldVisitor& v) override { v("target", target); }

    engine::Ref<engine::Camera> _camera;     // the main camera, found on first use
    engine::Ref<engine::GameObject> target;  // what it marks
    engine::Tween s;                         // the running pulse
};

}  // namespace game
