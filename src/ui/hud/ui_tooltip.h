#pragma once
// UITooltip: the panel that names a tower, a sale, an upgrade or an ability with its
// description and cost (one cost element per battle resource type), placed by one of its
// corners next to what the player points at. It never takes the pointer.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/hud/hud_seams.h"
#include "ui/hud/ui_hud.h"

namespace engine {
class CanvasGroup;
class Label;
class RectTransform;
}  // namespace engine

namespace game {

class UITooltip : public engine::ComponentOf<UITooltip> {
public:
    static constexpr float kMinHeight = 120;
    static constexpr float kPadding = 43;  // height beyond the two text areas

    static inline engine::Ref<UITooltip> instance;
    UITooltip();

    // ---- showing (static, on the live panel) ----
    static void Show(UnitTower* tower);
    static void Show(UnitTower* tower, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset);
    static void ShowSell(UnitTower* tower, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset);
    static void ShowUpgrade(UnitTower* tower, int uIdx, engine::Vec2 pos, int pivotCorner,
                            engine::Vec2 offset);
    static void Show(Ability* ability, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset);
    // Any content, at a screen position.
    static void ShowInfo(const TooltipInfo& info, engine::Vec2 pos, int pivotCorner,
                         engine::Vec2 offset);
    static void Hide();
    static bool IsVisible();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Label> labelName, labelDesp;
    engine::Ref<engine::RectTransform> rectName, rectDesp;
    float minHeight = 0;  // set to kMinHeight whenever the tooltip is shown
    std::vector<engine::Ref<engine::GameObject>> rscItemList;  // the first is the template

private:
    void Present(const TooltipInfo& info, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset);
    void BuildCostItems();
    engine::CanvasGroup& Group();
    std::vector<UIHudItem> costItems_;
    engine::Ref<engine::GameObject> energyItem_;  // the element showing an energy cost
};

}  // namespace game
