/*
 * Holds named parameters and the name of the current state, and moves from state to state as time
 * advances. Setters only store values; they take effect when Advance tests the transitions, and
 * one call makes at most one state change. Clips are looked up by name on each request, so an
 * override also applies to the state already playing.
 */
#include "platform/animator.h"

#include "platform/world.h"

namespace engine {

// ---- parameters ----
// Triggers, bools and floats live in separate lists so a trigger and a bool may share a name.

namespace {
// The pointer is good only until the list next grows or is cleared.
template <class P>
P* Find(std::vector<P>& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return &p;
    return nullptr;
}
template <class P>
const P* Find(const std::vector<P>& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return &p;
    return nullptr;
}
// An unknown name is added, not rejected, and isn't compared with the parameters the controller's
// transitions use.
template <class List>
void Set(List& list, std::string_view name, float value) {
    if (auto* p = Find(list, name))
        p->value = value;
    else
        list.push_back({std::string(name), value});
}
}  // namespace

// The trigger stays set until a transition consumes it or it is reset, so setting it twice before
// then counts once.
void Animator::SetTrigger(std::string_view name) {
    Set(triggers_, name, 1.f);
}
void Animator::ResetTrigger(std::string_view name) {
    Set(triggers_, name, 0.f);
}
bool Animator::IsTriggerSet(std::string_view name) const {
    auto* p = Find(triggers_, name);
    return p && p->value != 0.f;
}
void Animator::SetBool(std::string_view name, bool value) {
    Set(bools_, name, value ? 1.f : 0.f);
}
bool Animator::GetBool(std::string_view name) const {
    auto* p = Find(bools_, name);
    return p && p->value != 0.f;
}
void Animator::SetFloat(std::string_view name, float value) {
    Set(floats_, name, value);
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = Find(floats_, name);
    return p ? p->value : 0.f;
}

// ---- clips ----

void Animator::OverrideClip(std::string_view placeholder, AnimationClip clip) {
    for (auto& [name, c] : overrides_)
        if (name == placeholder) {
            // Replacing in place keeps one entry per placeholder.
            c = std::move(clip);
            return;
        }
    overrides_.emplace_back(std::string(placeholder), std::move(clip));
}

// Overrides are found by placeholder, not by their own name: with "Idle" overridden by a clip
// named "Sway", asking for "Idle" gives "Sway". The pointer must not be kept across a change to
// the overrides or the controller.
const AnimationClip* Animator::GetClip(std::string_view name) const {
    for (auto& [placeholder, clip] : overrides_)
        if (placeholder == name) return &clip;
    for (auto& clip : controller.clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

float Animator::GetClipLength(std::string_view name) const {
    const AnimationClip* clip = GetClip(name);
    return clip ? clip->length : 0.f;
}

// ---- playback ----

const AnimatorState* Animator::FindState(std::string_view name) const {
    for (auto& s : controller.states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationClip* Animator::currentClip() const {
    const AnimatorState* s = FindState(current_);
    return s ? GetClip(s->clip) : nullptr;
}

void Animator::Enter(std::string_view state) {
    current_ = std::string(state);
    stateTime_ = 0;
}

// An unknown state leaves playback alone, while naming the current one restarts it from time 0.
void Animator::Play(std::string_view state) {
    if (FindState(state)) Enter(state);
}

// Overrides survive a rebind; only parameters and playback start afresh.
void Animator::Rebind() {
    triggers_.clear();
    bools_.clear();
    floats_.clear();
    current_.clear();
    stateTime_ = 0;
    if (!controller.defaultState.empty())
        Enter(controller.defaultState);
    else if (!controller.states.empty())
        Enter(controller.states.front().name);
}

// Testing a trigger uses it up, so call this only when a true result will be acted on.
bool Animator::ConditionHolds(const AnimatorTransition& t) {
    using C = AnimatorTransition::Condition;
    switch (t.condition) {
        case C::Trigger:
            if (!IsTriggerSet(t.parameter)) return false;
            ResetTrigger(t.parameter);  // a trigger is consumed by the transition it fires
            return true;
        case C::BoolTrue:
            return GetBool(t.parameter);
        case C::BoolFalse:
            return !GetBool(t.parameter);
        case C::FloatGreater:
            return GetFloat(t.parameter) > t.threshold;
        case C::FloatLess:
            return GetFloat(t.parameter) < t.threshold;
    }
    // Reached only by a value outside the enum, which then never fires.
    return false;
}

void Animator::Advance(float seconds) {
    stateTime_ += seconds;
    // A transition into the state already playing is not taken again (it would restart it
    // every frame while its bool holds).
    auto tryGroup = [&](bool fromCurrent) {
        for (auto& t : controller.transitions) {
            bool matches = fromCurrent ? t.from == current_ : t.from.empty();
            if (!matches || t.to == current_) continue;
            // Both skips come before the condition test, so a trigger isn't spent on a transition
            // that can't be taken.
            if (!FindState(t.to)) continue;
            if (ConditionHolds(t)) {
                Enter(t.to);
                return true;
            }
        }
        return false;
    };
    // A transition taken here wins over the move to next, even if the clip ends in the same step.
    if (tryGroup(true) || tryGroup(false)) return;
    const AnimatorState* s = FindState(current_);
    if (!s || s->next.empty()) return;
    const AnimationClip* clip = GetClip(s->clip);
    // Time past the end is dropped: a 1 second clip that reaches 1.03 starts the next state at 0,
    // not 0.03. A state whose clip can't be found stays until a transition or Play leaves it.
    if (clip && !clip->loop && stateTime_ >= clip->length) Enter(s->next);
}

void Animator::Update() {
    Advance(world().time().deltaTime);
}

}  // namespace engine
