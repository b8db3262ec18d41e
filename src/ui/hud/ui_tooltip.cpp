/*
 * Fills and places the one tooltip panel. The static calls turn a tower, a sale, an upgrade or an
 * ability into a TooltipInfo, and Present writes that into the labels and cost elements of the
 * live instance. Showing and hiding work through the canvas group's alpha, so a hidden panel keeps
 * its object active. Cost elements are built once, in Start or at the first show, whichever comes
 * first. Update then fits the height to the text in every frame.
 */
#include "ui/hud/ui_tooltip.h"

#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/ui_utility.h"
#include "units/unit_tower.h"

namespace game {
namespace {

// An empty or unknown sprite name leaves the image with the icon it had.
void SetIcon(engine::Image* image, const std::string& sprite) {
    if (!image || sprite.empty()) return;
    if (engine::UiSystem::Of(image->world()).assets().HasSprite(sprite)) image->sprite = sprite;
}

enum class TowerForm { Tower, Sale, Upgrade };

// What the tooltip says of a tower, of selling it, or of its upgrade uIdx.
TooltipInfo TowerInfo(UnitTower* tower, TowerForm form, int uIdx = -1) {
    // No tower gives default content, which the callers still present.
    if (!tower) return {};
    switch (form) {
        case TowerForm::Sale:
            return {R::Format("sell_tower", R::units::Name(tower->textKey, tower->unitName)), "",
                    tower->GetSellValue()};
        case TowerForm::Upgrade: {
            // A tower to upgrade to is looked up only for upgrade type 1; for other types, or when
            // none is found, the title is the general "upgrade" text. The cost is asked for uIdx
            // either way.
            UnitTower* next = tower->GetUpgradeType() == 1 ? tower->GetUpgradeTower(uIdx) : nullptr;
            return {next ? R::Format("upgrade_to", R::units::Name(next->textKey, next->unitName))
                         : R::Text("upgrade"),
                    "", tower->GetUpgradeCost(uIdx)};
        }
        case TowerForm::Tower:
            break;
    }
    return {R::units::Name(tower->textKey, tower->unitName),
            R::units::Desp(tower->textKey, tower->desp), tower->GetCost(-1)};
}

}  // namespace

UITooltip::UITooltip() {
    SetTicks(engine::kTickUpdate);
}

void UITooltip::Fields(engine::FieldVisitor& v) {
    v("labelName", labelName);
    v("labelDesp", labelDesp);
    v("rectName", rectName);
    v("rectDesp", rectDesp);
    v("minHeight", minHeight);
    v("rscItemList", rscItemList);
}

engine::CanvasGroup& UITooltip::Group() {
    if (auto* g = gameObject().GetComponent<engine::CanvasGroup>()) return *g;
    return *gameObject().AddComponent<engine::CanvasGroup>();
}

void UITooltip::Awake() {
    instance = this;
    // A rect set in the scene is kept; only a missing one is taken from its label.
    if (labelName && !rectName)
        rectName = labelName->gameObject().GetComponent<engine::RectTransform>();
    if (labelDesp && !rectDesp)
        rectDesp = labelDesp->gameObject().GetComponent<engine::RectTransform>();
    engine::CanvasGroup& g = Group();
    g.alpha = 0;
    g.interactable = false;
    g.SetBlocksRaycasts(false);
}

void UITooltip::Start() {
    BuildCostItems();
}

void UITooltip::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UITooltip::BuildCostItems() {
    // Does nothing once the elements exist, so Start and Present can both call it. Without a first
    // element there is nothing to clone from.
    if (!costItems_.empty() || rscItemList.empty() || !rscItemList[0]) return;
    engine::GameObject* first = rscItemList[0].Get();
    // At least one element is made, because an ability's energy cost uses element 0 even when
    // there are no resource types. With three types and one element in the scene, "Cost1" and
    // "Cost2" are cloned.
    int count = std::max(1, RscManager::GetResourceCount());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* obj =
            i < int(rscItemList.size()) ? rscItemList[size_t(i)].Get() : nullptr;
        if (!obj) {
            obj = UI::Clone(*first, "Cost" + std::to_string(i));
            rscItemList.push_back(obj);
        }
        UIHudItem item = UIHudItem::Of(obj);
        SetIcon(item.image.Get(), RscManager::GetRscIcon(i));
        costItems_.push_back(item);
    }
}

void UITooltip::Show(UnitTower* tower) {
    UITooltip* t = LiveInstance(instance);
    if (!t) return;
    if (auto* rt = t->gameObject().GetComponent<engine::RectTransform>()) {
        // The panel is put at its fixed place first, and the resulting screen position is then
        // handed to Present, which sets the same position again.
        rt->SetPivot(UI::CornerPivot(0));
        rt->SetAnchoredPosition({10, 10});
        t->Present(TowerInfo(tower, TowerForm::Tower), rt->screenPosition(), 0, {});
    }
}

void UITooltip::Show(UnitTower* tower, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset) {
    ShowInfo(TowerInfo(tower, TowerForm::Tower), pos, pivotCorner, offset);
}

void UITooltip::ShowSell(UnitTower* tower, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset) {
    ShowInfo(TowerInfo(tower, TowerForm::Sale), pos, pivotCorner, offset);
}

void UITooltip::ShowUpgrade(UnitTower* tower, int uIdx, engine::Vec2 pos, int pivotCorner,
                            engine::Vec2 offset) {
    ShowInfo(TowerInfo(tower, TowerForm::Upgrade, uIdx), pos, pivotCorner, offset);
}

void UITooltip::Show(Ability* ability, engine::Vec2 pos, int pivotCorner, engine::Vec2 offset) {
    // Abilities are described by a hook; without it, or without an ability, the panel is presented
    // with default content.
    auto& hook = GetHudSeams().abilityTooltip;
    ShowInfo((ability && hook) ? hook(ability) : TooltipInfo{}, pos, pivotCorner, offset);
}

void UITooltip::ShowInfo(const TooltipInfo& info, engine::Vec2 pos, int pivotCorner,
                         engine::Vec2 offset) {
    if (UITooltip* t = LiveInstance(instance)) t->Present(info, pos, pivotCorner, offset);
}

void UITooltip::Hide() {
    if (UITooltip* t = LiveInstance(instance)) t->Group().alpha = 0;
}

bool UITooltip::IsVisible() {
    UITooltip* t = LiveInstance(instance);
    // Alpha alone is not enough: an inactive parent hides the panel while its alpha is still 1.
    return t && t->gameObject().activeInHierarchy() && t->Group().alpha > 0;
}

void UITooltip::Present(const TooltipInfo& info, engine::Vec2 pos, int pivotCorner,
                        engine::Vec2 offset) {
    // A show can come before Start has run, and the loop below needs the elements.
    BuildCostItems();
    auto* rt = gameObject().GetComponent<engine::RectTransform>();
    // The pivot goes first, since it is the point of the panel that ends up at pos + offset.
    if (rt) rt->SetPivot(UI::CornerPivot(pivotCorner));
    if (labelName) labelName->SetText(info.name);
    if (labelDesp) labelDesp->SetText(info.desp);
    for (size_t i = 0; i < costItems_.size(); ++i) {
        const UIHudItem& item = costItems_[i];
        // An energy cost is a single number, so only element 0 stays; without showCost all are
        // hidden.
        bool shown = info.showCost && (!info.energyCost || i == 0);
        if (item.thisObj) item.thisObj->SetActive(shown);
        // A cost list shorter than the elements reads as 0 for the rest.
        float v = i < info.cost.size() ? info.cost[i] : 0.f;
        item.SetText(UI::F0(v));
        // Element 0 serves both energy and the first resource, so its icon is set at every show;
        // otherwise a tower shown after an ability would keep the energy icon.
        if (info.energyCost && i == 0 && GetHudSeams().abilityRscIcon)
            SetIcon(item.image.Get(), GetHudSeams().abilityRscIcon());
        else
            SetIcon(item.image.Get(), RscManager::GetRscIcon(int(i)));
    }
    minHeight = kMinHeight;
    if (rt) rt->SetScreenPosition(pos + offset);
    Group().alpha = 1;
    gameObject().SetActive(true);
}

void UITooltip::Update() {
    auto* rt = gameObject().GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Padding plus both text heights, but not below minHeight: a name of 20 and a description of
    // 40 give 43 + 60 = 103, raised to 120, while a description of 80 gives 143. A minHeight of 0
    // sets no lower limit.
    float h = kPadding;
    if (rectName) h += rectName->size().y;
    if (rectDesp) h += rectDesp->size().y;
    if (minHeight > 0 && minHeight > h) h = minHeight;
    rt->SetSize({rt->size().x, h});
}

}  // namespace game
