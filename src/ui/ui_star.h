#pragma once
// UIStar: a row of star objects showing a tower's level. Star i (from 0) is shown when
// i <= level mod 5: level 0 shows one star, level 4 five, level 5 one again. The stars may be
// interface images or objects in the world; the row only switches them on and off.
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
    }

    std::vector<engine::Ref<engine::GameObject>> stars;  // in order
    int starLevel = 0;
};

}  // namespace game
