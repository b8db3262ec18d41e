#include "platform/ui/ui_registry.h"

#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/localize_helper.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_screen.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>();
    registry.Register<Canvas>();
    registry.Register<CanvasGroup>();
    registry.Register<Image>();
    registry.Register<Label>();
    registry.Register<LocalizeHelper>();
    registry.Register<Button>();
    registry.Register<Slider>();
    registry.Register<HorizontalLayoutGroup>();
    registry.Register<VerticalLayoutGroup>();
    registry.Register<GridLayoutGroup>();
    registry.Register<LayoutElement>();
    registry.Register<PointerCallbacks>();
    registry.Register<UiFrame>();
    registry.Register<PlainScreen>();
}

}  // namespace engine
