#pragma once
// CreepSpriteAnimation: shows a creep as flat sprites, one looping list per compass direction
// (eight), picking the list from the direction the creep walks and stepping through it at the
// sprite frame rate.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class UnitCreep;

class CreepSpriteAnimation : public engine::ComponentOf<CreepSpriteAnimation> {
public:
    enum class _2DDir : int32_t { E = 0, NE = 1, N = 2, NW = 3, W = 4, SW = 5, S = 6, SE = 7 };

    CreepSpriteAnimation();

    // The direction of a move angle (degrees, 0 towards +z, clockwise seen from above).
    static _2DDir DirectionOf(float angle);
    const std::vector<std::string>& SpritesOf(_2DDir dir) const;

    // ---- engine hooks ----
    void Awake() override;  // finds the creep, and the renderer when none is set
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- template values ----
    engine::Ref<UnitCreep> unit;
    bool use2DSprite = false;
    std::vector<std::string> spriteList_E, spriteList_NE, spriteList_N, spriteList_NW, spriteList_W,
        spriteList_SW, spriteList_S, spriteList_SE;  // sprite names
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float spriteFrameRate = 10;  // sprites per second

    // ---- state ----
    float spriteCD = 0;  // seconds until the next sprite
    int spriteIdx = 0;
    _2DDir spriteDir = _2DDir::E;
};

}  // namespace game

template <>
struct engine::EnumNames<game::CreepSpriteAnimation::_2DDir> {
    static constexpr std::string_view names[] = {"E", "NE", "N", "NW", "W", "SW", "S", "SE"};
};
