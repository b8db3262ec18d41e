#pragma once
// AbilityVisual: the motion of an ability's drawn effect (a shock ring that widens and fades,
// a meteor that falls onto its point, a bolt that flashes). Each time its object is spawned it
// plays once over `duration`: the object slides from `startOffset` to where it was placed,
// scales from `startScale` to `endScale`, and the shapes on it and its children fade from their
// colour to `endAlpha`. The pool returns the object afterwards.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace game {

class AbilityVisual : public engine::ComponentOf<AbilityVisual> {
public:
    AbilityVisual() { SetTicks(engine::kTickUpdate); }

    void OnEnable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    // Where the motion stands, 0 at the start, 1 at the end.
    float Progress() const;

    float duration = 0.5f;  // seconds of game time
    float delay = 0;        // seconds before the motion starts (hidden meanwhile)
    engine::Vec3 startOffset;
    float startScale = 1, endScale = 1;
    float endAlpha = 1;  // share of each shape's own opacity at the end

private:
    void Pose(float t);
    std::vector<float> alphas_;  // each shape's own opacity, taken the first time it plays
    engine::Vec3 anchor_;        // where it was placed
    float elapsed_ = 0;
    bool found_ = false;
};

}  // namespace game
