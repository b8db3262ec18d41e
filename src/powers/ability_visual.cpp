/*
 * Plays a one-shot motion of position, scale and opacity. OnEnable records the placement and
 * restarts the clock, then Update advances it and Pose applies the state for the current progress.
 */
#include "powers/ability_visual.h"

#include <algorithm>

#include "platform/gameobject.h"
#include "platform/render/shape_renderer.h"
#include "platform/world.h"

namespace game {

void AbilityVisual::Fields(engine::FieldVisitor& v) {
    v("duration", duration);
    v("delay", delay);
    v("startOffset", startOffset);
    v("startScale", startScale);
    v("endScale", endScale);
    v("endAlpha", endAlpha);
}

void AbilityVisual::OnEnable() {
    auto shapes = gameObject().GetComponentsInChildren<engine::ShapeRenderer>(true);
    // Opacities are read only once, because Pose overwrites them; reading again on reuse would
    // take faded values as the originals.
    if (!found_) {
        for (auto* s : shapes) alphas_.push_back(s->color.a);
        found_ = true;
    }
    // The anchor must be read before Pose shifts the object by startOffset.
    anchor_ = transform().position();
    elapsed_ = 0;
    Pose(0);
}

float AbilityVisual::Progress() const {
    if (duration <= 0) return elapsed_ >= delay ? 1.f : 0.f;
    // With delay 0.5 and duration 2, an elapsed time of 1.5 gives 0.5.
    return std::clamp((elapsed_ - delay) / duration, 0.f, 1.f);
}

void AbilityVisual::Update() {
    elapsed_ += world().time().deltaTime;
    Pose(Progress());
}

void AbilityVisual::Pose(float t) {
    transform().SetPosition(anchor_ + startOffset * (1 - t));
    float s = startScale + (endScale - startScale) * t;
    transform().SetLocalScale({s, s, s});
    bool waiting = elapsed_ < delay;
    float fade = 1 + (endAlpha - 1) * t;
    auto shapes = gameObject().GetComponentsInChildren<engine::ShapeRenderer>(true);
    for (size_t i = 0; i < shapes.size() && i < alphas_.size(); ++i)
        shapes[i]->color.a = waiting ? 0.f : alphas_[i] * fade;
}

}  // namespace game
