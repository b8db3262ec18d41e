/*
 * Builds and runs the window in which the player browses perks and buys them. Setup runs once,
 * from whichever of Start and OnShown comes first, and turns the perk manager's list into items,
 * either by matching hand-placed ones by id or by cloning a template. After that a click leads to
 * SelectItem, which fills the detail area, and a purchase leads to UpdateList, which redraws the
 * items from their perks. Items hold indices into the manager's list, not perk pointers, so that
 * list must keep its order while the screen lives. The pause is taken in OnShown and may be given
 * back from several places.
 */
#include "ui/perk_screen.h"

#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "powers/perk_db.h"
#include "powers/perk_manager.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/game_pause.h"
#include "ui/hud/ui_utility.h"

namespace game {

namespace {

template <class T>
engine::Ref<T> Child(engine::GameObject& root, const char* name) {
    return engine::Ref<T>(engine::FindChildComponent<T>(root, name));
}

engine::GameObject* ChildObject(engine::GameObject& root, const char* name) {
    return engine::FindChildByName(root, name);
}

// Labels are optional in a layout: an unset one is skipped, so callers pass their refs unchecked.
void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// Keeps the picture the layout gave the image when the name is empty or the assets have no such
// sprite.
void SetIcon(engine::Image* image, const std::string& sprite) {
    if (!image || sprite.empty()) return;
    if (engine::UiSystem::Of(image->world()).assets().HasSprite(sprite)) image->sprite = sprite;
}

void ShowObject(engine::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

}  // namespace

// ---- items ----

void UIPerkScreen::UIPerkItem::Fields(engine::FieldVisitor& v) {
    // Only the scene's own values are listed; the index and the child refs are worked out again by
    // Init and the setup methods.
    v("rootObj", rootObj);
    v("linkedPerkPID", linkedPerkPID);
}

// Needs rootObj set first and looks the parts up beneath it. Each clone needs its own call,
// because a new item starts with empty refs.
void UIPerkScreen::UIPerkItem::Init() {
    engine::GameObject* root = rootObj.Get();
    if (!root) return;
    button = root->GetComponent<engine::Button>();
    icon = Child<engine::Image>(*root, "Icon");
    lbName = Child<engine::Label>(*root, "Name");
    lbCost = Child<engine::Label>(*root, "Cost");
    lbLock = Child<engine::Label>(*root, "Lock");
    highlight = ChildObject(*root, "Highlight");
    connector = ChildObject(*root, "Connector");
    connectorB = ChildObject(*root, "ConnectorBase");
}

// ---- static operations ----

void UIPerkScreen::Show(engine::World& world) {
    if (!PerkManager::IsEnabled()) return;
    if (UIPerkScreen* s = LiveInstance(instance); s && s->isVisible()) return;
    engine::UiFrame* frame = world.FindObjectOfType<engine::UiFrame>();
    if (!frame) {
        engine::log::Warning("UIPerkScreen: the scene has no screen frame; no perk screen");
        return;
    }
    frame->OpenWindow(kScreenId);
}

void UIPerkScreen::Hide() {
    UIPerkScreen* s = LiveInstance(instance);
    if (!s || !s->isVisible()) return;
    // Gives the pause back before closing; OnHidden or Update may release it again afterwards.
    s->ReleasePause();
    s->Close(true);
}

bool UIPerkScreen::IsShown() {
    UIPerkScreen* s = LiveInstance(instance);
    return s && s->isVisible();
}

bool UIPerkScreen::UseCustomLayout() {
    UIPerkScreen* s = LiveInstance(instance);
    return s && s->customLayout;
}

// ---- component ----

UIPerkScreen::UIPerkScreen() {
    SetTicks(engine::kTickUpdate);
}

void UIPerkScreen::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("customLayout", customLayout);
    v("itemList", itemList);
    v("selectHighlightT", selectHighlightT);
    v("lbPerkCount", lbPerkCount);
    v("lbPerkName", lbPerkName);
    v("lbPerkDesp", lbPerkDesp);
    v("lbPerkUnavailable", lbPerkUnavailable);
    v("lbPerkPoints", lbPerkPoints);
    v("costItemList", costItemList);
    v("buttonPurchase", buttonPurchase);
    v("buttonClose", buttonClose);
    v("perkListParent", perkListParent);
    v("perkItemPrefab", perkItemPrefab);
}

void UIPerkScreen::Awake() {
    instance = this;
}

void UIPerkScreen::OnDestroy() {
    ReleasePause();
    // Cleared only while it still points here, since another screen may have taken the slot in its
    // own Awake.
    if (instance == this) instance = nullptr;
}

// The screen is set up once, the first time it starts or is shown (a window opened on first
// use is shown before its first frame).
void UIPerkScreen::Start() {
    Setup();
    if (!PerkManager::IsEnabled()) {
        // The base class has to be named: this class's static Hide and Show hide the inherited
        // ones that take an argument.
        UiScreen::Hide(false);
        return;
    }
    // Outside a game scene the screen shows itself, unless OnShown has already come first.
    if (!PerkManager::InGameScene() && !isVisible()) UiScreen::Show(true);
}

void UIPerkScreen::Setup() {
    // Keeps a second call from adding the click listeners and clones again. The flag is set before
    // the check for enabled perks, so the set-up is attempted once either way.
    if (setUp_) return;
    setUp_ = true;
    if (!PerkManager::IsEnabled()) return;
    SetupCostItems();
    customLayout ? SetupCustomItems() : SetupGeneratedItems();
    if (buttonPurchase) buttonPurchase->onClick.AddListener([this] { Purchase(); });
    if (buttonClose)
        buttonClose->onClick.AddListener([] {
            // Outside a game scene the click does nothing, in step with Start, which puts the
            // screen up there by itself.
            if (PerkManager::InGameScene()) UIPerkScreen::Hide();
        });
    // Fills the detail area before the first click. If the item yields no perk, selectedIdx stays
    // at -1.
    if (!itemList.empty()) SelectItem(0);
}

// Slot 0 is the template and must exist. Perk points need just that slot; with resources there is
// one slot per resource, cloned where the data has too few. With one slot placed and three
// resources, the loop adds Cost1 and Cost2.
void UIPerkScreen::SetupCostItems() {
    if (costItemList.empty() || !costItemList[0]) return;
    // Bound to the object, not to the list's element, so it stays valid when emplace_back moves
    // the elements.
    engine::GameObject& first = *costItemList[0];
    if (!PerkManager::UseRscManagerForCost()) {
        auto db = Perk_DB::Load(world());
        if (db) SetIcon(engine::FindChildComponent<engine::Image>(first, "Icon"), db->rscIcon);
        // The spare slots are hidden before the list is cut, while it still refers to them.
        for (size_t i = 1; i < costItemList.size(); ++i) ShowObject(costItemList[i].Get(), false);
        costItemList.resize(1);
        return;
    }
    int count = RscManager::GetResourceCount();
    for (int i = 0; i < count; ++i) {
        if (size_t(i) >= costItemList.size())
            costItemList.emplace_back(UI::Clone(first, "Cost" + std::to_string(i)));
        SetIcon(engine::FindChildComponent<engine::Image>(*costItemList[size_t(i)], "Icon"),
                RscManager::GetRscIcon(i));
    }
}

void UIPerkScreen::SetupCustomItems() {
    std::vector<Perk*> perks = PerkManager::GetPerkList();
    for (size_t i = 0; i < itemList.size(); ++i) {
        UIPerkItem& item = itemList[i];
        item.Init();
        item.linkedPerkIdx = -1;
        // The search runs to the end, so the last match wins: with perk ids 4, 7, 4 an item linked
        // to 4 gets index 2.
        for (size_t p = 0; p < perks.size(); ++p)
            if (perks[p]->prefabID == item.linkedPerkPID) item.linkedPerkIdx = int(p);
        // An unmatched item is hidden but stays in the list, so the positions held by the click
        // listeners remain right.
        if (item.linkedPerkIdx < 0) {
            engine::log::Warning("No perk with matching prefab found");
            ShowObject(item.rootObj.Get(), false);
            continue;
        }
        BindItem(i);
        // The tree's lines are drawn behind every item.
        engine::Transform* parent = item.rootObj->transform().parent();
        // Init must have run by now, as it finds the lines by name under the item's root and they
        // leave that root here. The refs still reach them, so UpdateList can go on toggling the
        // connector.
        for (engine::GameObject* line : {item.connectorB.Get(), item.connector.Get()}) {
            if (!line || !parent) continue;
            line->transform().SetParent(parent, true);
            line->transform().SetAsFirstSibling();
        }
    }
}

// The template itself becomes item 0 and the other perks get clones of it: three perks give the
// template, Item1 and Item2. The prefab is preferred; failing that, the first placed item serves.
void UIPerkScreen::SetupGeneratedItems() {
    engine::GameObject* tmpl = perkItemPrefab.Get();
    if (!tmpl && !itemList.empty()) tmpl = itemList[0].rootObj.Get();
    std::vector<Perk*> perks = PerkManager::GetPerkList();
    if (!tmpl) {
        engine::log::Warning("UIPerkScreen: no item template; the perks are not listed");
        return;
    }
    if (perks.empty()) {
        tmpl->SetActive(false);  // nothing to offer: no item stands for a perk
        itemList.clear();
        return;
    }
    // Also grows an empty list to one element, the case where only perkItemPrefab was set.
    itemList.resize(1);
    itemList[0].rootObj = tmpl;
    for (size_t a = 0; a < perks.size(); ++a) {
        if (a > 0) {
            itemList.emplace_back();
            itemList[a].rootObj = UI::Clone(*tmpl, "Item" + std::to_string(a));
            if (perkListParent)
                itemList[a].rootObj->transform().SetParent(&perkListParent->transform(), false);
        }
        itemList[a].Init();
        // Set before BindItem, which finds the perk through this index.
        itemList[a].linkedPerkIdx = int(a);
        itemList[a].linkedPerkPID = perks[a]->prefabID;
        BindItem(a);
        itemList[a].rootObj->SetActive(true);
    }
}

void UIPerkScreen::BindItem(size_t idx) {
    UIPerkItem& item = itemList[idx];
    // Captures the position, not the item: itemList may reallocate while further items are added,
    // which would leave a reference dangling.
    if (item.button) item.button->onClick.AddListener([this, idx] { SelectItem(int(idx)); });
    if (Perk* perk = PerkOf(item)) {
        SetIcon(item.icon.Get(), perk->icon);
        SetText(item.lbName, R::ItemName("powers", perk->textKey, perk->name));
    }
}

// Looked up afresh at each use; callers must be ready for null.
Perk* UIPerkScreen::PerkOf(const UIPerkItem& item) const {
    return PerkManager::GetPerkFromList(item.linkedPerkIdx);
}

// ---- showing ----

void UIPerkScreen::OnShown() {
    Setup();
    if (PerkManager::InGameScene()) {
        cachedTimeScale = GamePause::RunningScale(world());
        GamePause::Hold(world(), this);
    }
    // Perks may have changed while the screen was hidden, so both the list and the details of the
    // kept selection are refreshed.
    UpdateList();
    if (selectedIdx >= 0) SelectItem(selectedIdx);
}

void UIPerkScreen::OnHidden() {
    ReleasePause();
}

// A screen closed by its frame (not through Hide) gives the game back as soon as it notices.
void UIPerkScreen::Update() {
    if (!isVisible()) ReleasePause();
}

// May be called without a matching hold, for instance on each tick while the screen is hidden, so
// GamePause::Release has to accept an owner that holds nothing.
void UIPerkScreen::ReleasePause() {
    GamePause::Release(world(), this);
}

// ---- the list ----

void UIPerkScreen::UpdateList() {
    for (UIPerkItem& item : itemList) {
        Perk* perk = PerkOf(item);
        if (!perk || !item.rootObj) continue;
        // Asked before IsPurchased, so that both answers come from the refreshed status.
        bool available = perk->IsAvailable();  // refreshes the status
        bool purchased = perk->IsPurchased();
        ShowObject(item.highlight.Get(), purchased);
        // An owned perk stays clickable so that its details can still be read.
        if (item.button) item.button->SetInteractable(purchased || available);
        ShowObject(item.connector.Get(), purchased);
        SetText(item.lbCost, purchased ? R::Text("owned") : UI::F0(float(perk->GetPurchaseCost())));
        SetText(item.lbLock, purchased || available ? "" : perk->GetDespUnavailable());
    }
    SetText(lbPerkCount,
            R::Format("purchased_perks", std::to_string(PerkManager::GetPurchasedPerkCount())));
    if (lbPerkPoints) {
        bool points = !PerkManager::UseRscManagerForCost();
        lbPerkPoints->gameObject().SetActive(points);
        if (points) lbPerkPoints->SetText(std::to_string(PerkManager::GetRsc()));
    }
}

// A bad index or an item without a perk leaves the previous selection and details untouched.
void UIPerkScreen::SelectItem(int idx) {
    if (idx < 0 || size_t(idx) >= itemList.size()) return;
    UIPerkItem& item = itemList[size_t(idx)];
    Perk* perk = PerkOf(item);
    if (!perk) return;
    selectedIdx = idx;
    if (selectHighlightT && item.rootObj) {
        engine::Transform& marker = selectHighlightT->transform();
        // Local positions compare only under one parent, so the marker joins the item's parent
        // first. An item at (100, 50) then puts the marker at (65, 85).
        if (marker.parent() != item.rootObj->transform().parent())
            marker.SetParent(item.rootObj->transform().parent(), false);
        marker.SetLocalPosition(item.rootObj->transform().localPosition() +
                                engine::Vec3(kMarkerOffsetX, kMarkerOffsetY, 0));
        selectHighlightT->SetActive(true);
    }
    // Refreshed first, because the purchase button below is shown only for a Ready status.
    perk->UpdateStatus();
    SetText(lbPerkName, R::ItemName("powers", perk->textKey, perk->name));
    SetText(lbPerkDesp, R::ItemDesp("powers", perk->textKey, perk->desp));
    SetText(lbPerkUnavailable, perk->GetDespUnavailable());
    ShowCost(*perk);
    if (buttonPurchase)
        buttonPurchase->gameObject().SetActive(perk->status == Perk::_Status::Ready);
}

void UIPerkScreen::ShowCost(const Perk& perk) {
    auto label = [this](size_t i) -> engine::Label* {
        if (i >= costItemList.size() || !costItemList[i]) return nullptr;
        return costItemList[i]->GetComponentInChildren<engine::Label>(true);
    };
    if (!PerkManager::UseRscManagerForCost()) {
        if (engine::Label* l = label(0)) l->SetText(UI::F0(float(perk.GetPurchaseCost())));
        return;
    }
    std::vector<float> cost = perk.GetPurchaseCostRsc();
    // Slots beyond the cost list get 0: costs of 5 and 2 over three slots give 5, 2, 0.
    for (size_t i = 0; i < costItemList.size(); ++i)
        if (engine::Label* l = label(i)) l->SetText(UI::F0(i < cost.size() ? cost[i] : 0.f));
}

bool UIPerkScreen::Purchase() {
    if (selectedIdx < 0 || size_t(selectedIdx) >= itemList.size()) return false;
    // The manager decides whether the perk can be bought; on refusal nothing on the screen
    // changes.
    if (!PerkManager::PurchasePerk(itemList[size_t(selectedIdx)].linkedPerkIdx)) return false;
    UpdateList();
    // UpdateList redraws the items but not the detail area, so the button is hidden here.
    if (buttonPurchase) buttonPurchase->gameObject().SetActive(false);
    return true;
}

}  // namespace game
