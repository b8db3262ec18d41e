/*
 * Creates the HUD once, as a child of the loader's own transform, and keeps it in hud_, so a
 * repeated Awake makes no second one.
 */
#include "ui/hud/hud_loader.h"

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

void UIHudLoader::Fields(engine::FieldVisitor& v) {
    v("hudTemplate", hudTemplate);
}

void UIHudLoader::Awake() {
    if (hud_) return;
    if (!hudTemplate) {
        engine::log::Warningf("UIHudLoader on \"{}\": no HUD template; the battle has no HUD",
                              gameObject().name());
        return;
    }
    hud_ = world().Instantiate(*hudTemplate, &transform());
}

}  // namespace game
