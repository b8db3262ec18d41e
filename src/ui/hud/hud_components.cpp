/*
 * Registers the component types of the battle interface, one call per type, with the registry
 * passed in.
 */
#include "ui/hud/hud_components.h"

#include "platform/registry.h"
#include "ui/hud/hud_loader.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_hud_tip.h"
#include "ui/hud/ui_message.h"
#include "ui/hud/ui_overlays.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_wave_banner.h"
#include "ui/hud/ui_wave_preview.h"

namespace game {

// A new interface component that data should be able to name needs its own line here and its
// header above; the template argument needs the full type, so a forward declaration is not enough.
void RegisterHudComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIHudLoader>();
    registry.Register<UIHUD>();
    registry.Register<UIHUDButton>();
    registry.Register<UIMessage>();
    registry.Register<UIOverlayHP>();
    registry.Register<UIOverlayText>();
    registry.Register<UIOverlayConstruct>();
    registry.Register<UIDnDStatusOverlay>();
    registry.Register<UITooltip>();
    registry.Register<UIHudTip>();
    registry.Register<UIWaveBanner>();
    registry.Register<UINextWavePreview>();
    registry.Register<UIPauseScreen>();
    registry.Register<UIGameOverScreen>();
}

}  // namespace game
