/*
 * Turns a creep's move angle into one of eight sprite lists and writes the next sprite name to the
 * renderer. Awake finds the creep that Update reads the angle from; without a creep or a renderer
 * Update does nothing. The direction is refreshed on each Update, but the list is read only when
 * the frame countdown runs out, so a turn shows at the next sprite change.
 */
#include "units/creep_sprite_animation.h"

#include "platform/gameobject.h"
#include "platform/render/sprite_renderer.h"
#include "platform/world.h"
#include "units/unit_creep.h"

namespace game {

CreepSpriteAnimation::CreepSpriteAnimation() {
    SetTicks(engine::kTickUpdate);
}

CreepSpriteAnimation::_2DDir CreepSpriteAnimation::DirectionOf(float a) {
    // Each sector is 45 degrees wide with its upper bound included: 67.5 is still NE, 67.6 is E.
    // North straddles zero, so it is what remains: 350, 10 and 22.5 all fall through to it.
    if (a > 22.5f && a <= 67.5f) return _2DDir::NE;
    if (a > 67.5f && a <= 112.5f) return _2DDir::E;
    if (a > 112.5f && a <= 157.5f) return _2DDir::SE;
    if (a > 157.5f && a <= 202.5f) return _2DDir::S;
    if (a > 202.5f && a <= 247.5f) return _2DDir::SW;
    if (a > 247.5f && a <= 292.5f) return _2DDir::W;
    if (a > 292.5f && a <= 337.5f) return _2DDir::NW;
    return _2DDir::N;
}

const std::vector<std::string>& CreepSpriteAnimation::SpritesOf(_2DDir dir) const {
    switch (dir) {
        case _2DDir::E:
            return spriteList_E;
        case _2DDir::NE:
            return spriteList_NE;
        case _2DDir::N:
            return spriteList_N;
        case _2DDir::NW:
            return spriteList_NW;
        case _2DDir::W:
            return spriteList_W;
        case _2DDir::SW:
            return spriteList_SW;
        case _2DDir::S:
            return spriteList_S;
        case _2DDir::SE:
            return spriteList_SE;
    }
    return spriteList_N;
}

void CreepSpriteAnimation::Awake() {
    unit = gameObject().GetComponent<UnitCreep>();
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
}

void CreepSpriteAnimation::Update() {
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    UnitCreep* creep = unit.Get();
    if (!renderer || !creep) return;
    spriteDir = DirectionOf(creep->GetMoveAngle());
    spriteCD -= world().time().deltaTime;
    if (spriteCD > 0) return;
    // A rate of 10 gives 0.1 seconds per sprite; a rate of zero or less avoids the division and
    // changes the sprite on each Update.
    spriteCD = spriteFrameRate > 0 ? 1 / spriteFrameRate : 0;
    const std::vector<std::string>& list = SpritesOf(spriteDir);
    // The index carries over when the direction changes, and the modulo fits it to the new list:
    // from 5, a list of 4 continues at (5 + 1) % 4 = 2.
    spriteIdx = list.empty() ? spriteIdx + 1 : (spriteIdx + 1) % int(list.size());
    renderer->sprite =
        spriteIdx >= 0 && spriteIdx < int(list.size()) ? list[size_t(spriteIdx)] : "";
}

void CreepSpriteAnimation::Fields(engine::FieldVisitor& v) {
    v("use2DSprite", use2DSprite);
    v("spriteList_E", spriteList_E);
    v("spriteList_NE", spriteList_NE);
    v("spriteList_N", spriteList_N);
    v("spriteList_NW", spriteList_NW);
    v("spriteList_W", spriteList_W);
    v("spriteList_SW", spriteList_SW);
    v("spriteList_S", spriteList_S);
    v("spriteList_SE", spriteList_SE);
    v("spriteRenderer", spriteRenderer);
    v("spriteFrameRate", spriteFrameRate);
}

}  // namespace game
