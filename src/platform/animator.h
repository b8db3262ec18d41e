#pragma once
// Animator: a small animation controller. A controller is a list of states, each playing a clip,
// and transitions between them driven by parameters: triggers (consumed by the transition that
// uses them), bools and floats. Clips can be overridden per animator (a placeholder clip name
// is replaced by a concrete clip), so one controller serves many objects.
//
// Each frame (Update) the animator advances the current state's time by the frame time, then
// takes the first transition whose condition holds: transitions from the current state are
// checked before transitions from any state, each group in list order. A state whose clip does
// not loop moves to its `next` state (if any) once the clip has played to its end.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace engine {

struct AnimationClip {
    std::string name;  // empty: no clip
    float length = 0;  // seconds
    bool loop = false;
    bool valid() const { return !name.empty(); }
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // clip name in the controller (may be overridden)
    std::string next;  // entered when a non-looping clip ends; empty: stay
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("clip", clip);
        v("next", next);
    }
};

struct AnimatorTransition {
    enum class Condition {
        Trigger = 0,
        BoolTrue = 1,
        BoolFalse = 2,
        FloatGreater = 3,
        FloatLess = 4
    };
    std::string from;  // empty: from any state
    std::string to;
    Condition condition = Condition::Trigger;
    std::string parameter;
    float threshold = 0;  // for the float conditions
    void Fields(FieldVisitor& v) {
        v("from", from);
        v("to", to);
        v("condition", condition);
        v("parameter", parameter);
        v("threshold", threshold);
    }
};

struct AnimatorController {
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    void Fields(FieldVisitor& v) {
        v("clips", clips);
        v("states", states);
        v("transitions", transitions);
        v("defaultState", defaultState);
    }
};

class Animator : public ComponentOf<Animator> {
public:
    Animator() { SetTicks(kTickUpdate); }

    // ---- parameters ----
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false when never set
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when never set

    // ---- clips ----
    // Replaces the controller's clip `placeholder` by `clip` on this animator.
    void OverrideClip(std::string_view placeholder, AnimationClip clip);
    void ClearOverrides() { overrides_.clear(); }
    // The clip that plays for a controller clip name (its override when there is one).
    const AnimationClip* GetClip(std::string_view name) const;
    float GetClipLength(std::string_view name) const;  // 0 when there is no such clip

    // ---- playback ----
    void Play(std::string_view state);
    // Back to the default state with every parameter cleared.
    void Rebind();
    void Advance(float seconds);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return stateTime_; }
    // The clip that the current state plays, or nullptr.
    const AnimationClip* currentClip() const;

    void Awake() override { Rebind(); }
    void Update() override;
    void Fields(FieldVisitor& v) override { v("controller", controller); }

    AnimatorController controller;

private:
    struct Param {
        std::string name;
        float value = 0;  // floats; bools and triggers as 0 / 1
    };
    bool ConditionHolds(const AnimatorTransition& t);
    const AnimatorState* FindState(std::string_view name) const;
    void Enter(std::string_view state);

    std::vector<Param> triggers_, bools_, floats_;
    std::vector<std::pair<std::string, AnimationClip>> overrides_;  // placeholder -> clip
    std::string current_;                                           // current state name
    float stateTime_ = 0;                                           // seconds in the current state
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::AnimatorTransition::Condition> {
    static constexpr std::string_view names[] = {"Trigger", "BoolTrue", "BoolFalse", "FloatGreater",
                                                 "FloatLess"};
};
