/*
 * Hands each battle input component type to the given registry in one call; a new type of this
 * group needs its own line here.
 */
#include "ui/input/input_components.h"

#include "platform/registry.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_build_button.h"
#include "ui/input/ui_button.h"
#include "ui/input/ui_control.h"
#include "ui/input/ui_tower_select.h"

namespace game {

void RegisterBattleInputComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIControl>();
    registry.Register<SelectControl>();
    registry.Register<UIBuildButton>();
    registry.Register<UITowerSelect>();
    registry.Register<UIItemCallback>();
}

}  // namespace game
