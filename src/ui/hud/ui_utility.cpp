/*
 * Stateless interface helpers: each call works only on its arguments and the world they belong to.
 * The pointer test decides between the mouse and a finger before it asks what lies below. FadeIn
 * and FadeOut both go through Fade, which sets the starting alpha and returns the running tween;
 * around it they only switch the object on or off.
 */
#include "ui/hud/ui_utility.h"

#include <fmt/format.h>

#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "ui/hud/hud_seams.h"

namespace game {

float UI::GetScaleFactor(engine::World& world) {
    auto& ref = GetHudSeams().scaleReferenceWidth;
    // With no reference hook connected the width is 1366, so a 2732 pixel wide screen gives 0.5. A
    // screen width of 0 gives 1 and avoids the division.
    float width = ref ? ref() : 1366.f;
    return world.screenWidth() > 0 ? width / float(world.screenWidth()) : 1.f;
}

bool UI::IsCursorOnUI(engine::World& world, int inputID) {
    engine::Input& in = world.input();
    if (inputID < 0 && in.touchCount() > 0) inputID = in.GetTouch(0).fingerId;
    if (inputID < 0) return world.IsPointerOverInterface();
    engine::UiSystem* ui = engine::UiSystem::Find(world);
    if (!ui) return false;
    for (const engine::Touch& t : in.touches())
        if (t.fingerId == inputID) return ui->Raycast(t.position) != nullptr;
    // An id that matches no current touch counts as off the interface.
    return false;
}

engine::Vec2 UI::GetCorner(const engine::RectTransform& rectT, int corner) {
    // Out-of-range indices are clamped, so 7 reads corner 3 and -1 reads corner 0.
    return rectT.ScreenCorners()[size_t(std::clamp(corner, 0, 3))];
}

engine::Vec2 UI::CornerPivot(int corner) {
    switch (corner) {
        case 1:
            return {0, 1};
        case 2:
            return {1, 1};
        case 3:
            return {1, 0};
        default:
            return {0, 0};
    }
}

engine::GameObject* UI::Clone(engine::GameObject& srcObj, const std::string& name,
                              engine::Vec3 posOffset) {
    engine::Transform& src = srcObj.transform();
    engine::GameObject* copy =
        srcObj.world().Instantiate(srcObj, src.parent(), srcObj.activeSelf());
    copy->SetName(name.empty() ? srcObj.name() : name);
    copy->transform().SetLocalPosition(src.localPosition() + posOffset);
    copy->transform().SetLocalScale(src.localScale());
    return copy;
}

std::string UI::IntToString(int val) {
    // Negative values leave here too, without a comma. Above, 12045 splits into 12 and 45, and the
    // padding to three digits makes "12,045".
    if (val < 1000) return std::to_string(val);
    return fmt::format("{},{:03d}", val / 1000, val % 1000);
}

std::string UI::F0(float v) {
    std::string s = fmt::format("{:.0f}", v);
    // A small negative such as -0.3 rounds to "-0"; the sign is dropped.
    return s == "-0" ? "0" : s;
}

std::string UI::F1(float v) {
    std::string s = fmt::format("{:.1f}", v);
    return s == "-0.0" ? "0.0" : s;
}

engine::Tween UI::FadeIn(engine::CanvasGroup& group, float duration, engine::GameObject* obj) {
    if (obj) obj->SetActive(true);
    return Fade(group, duration, 0, 1);
}

engine::Tween UI::FadeOut(engine::CanvasGroup& group, float duration, engine::GameObject* obj) {
    engine::Tween t = Fade(group, duration, 1, 0);
    engine::Ref<engine::GameObject> target = obj;
    if (!obj) return t;
    // A callback added to a finished tween could come too late, so the object is switched off
    // directly.
    if (!t.IsActive()) {  // finished at once
        obj->SetActive(false);
        return t;
    }
    // The callback holds a Ref and tests it, because the object may be destroyed while the fade
    // runs.
    t.OnComplete([target] {
        if (target) target->SetActive(false);
    });
    return t;
}

engine::Tween UI::Fade(engine::CanvasGroup& group, float duration, float start, float end) {
    // Set at once, so the fade begins at start whatever alpha the group had.
    group.alpha = start;
    auto& tweens = engine::Tweens::Of(group.world());
    engine::Tween t = tweens.Fade(&group, end, duration > 0 ? duration : 0);
    t.SetEase(engine::Ease::Linear).SetUpdate(engine::TimeMode::Unscaled);
    return t;
}

}  // namespace game
