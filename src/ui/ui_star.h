#pragma once
// UIStar: a row of star objects showing a tower's level. Star i (from 0) is shown when
// i <= level mod 5: level 0 shows one star, level 4 five, level 5 one again. The stars may be
// interface images or objects in the world; the row only switches them on and off. It may
// also grow an object with the level (a tower's head), so the level reads from afar.
#include <vector>

#include "platform/component.h"
#include "platform/gameobject.h"
#include "platform/object.h"
#include "units/level_display.h"

namespace game {

class UIStar : public engine::ComponentOf<UIStar, LevelDisplay> {
public:
    // ---- level ----
    int StarLevel() const { return starLevel; }
    void SetStarLevel(int value) override;
    // Stars currently shown.
    int VisibleStars() const;

    void Fields(engine::FieldVisitor& v) override {
        v("stars", stars);
        v("starLevel", starLevel);
        v("grow", grow);
        v("growPerLevel", growPerLevel);
    }

    std::vector<engine::Ref<engine::GameObject>> stars;  // in order
    int starLevel = 0;
    engine::Ref<engine::GameObject> grow;  // scaled by 1 + stars beyond the first x growPerLevel
    float growPerLevel = 0;                // 0: the object keeps its size

private:
    engine::Vec3 growBase_;  // the grown object's own scale, read the first time
    bool hasGrowBase_ = false;
};

}  // namespace game
