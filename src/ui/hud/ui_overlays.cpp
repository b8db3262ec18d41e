/*
 * Keeps HUD elements placed over points in the world, which PlaceAtWorldPoint projects onto the
 * canvas. The hit-point bars, floating texts and construction bars share one scheme: items are
 * made hidden from a template, an event claims a free one, and Update moves it and lets it go when
 * its subject is gone or its time is up. A bar is free when its unit reference is empty, a text
 * when its object is inactive. The drag label is a single element that asks the HUD seams each
 * frame instead of waiting for an event.
 */
#include "ui/hud/ui_overlays.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "battle/kestrom.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_find.h"
#include "platform/world.h"
#include "runtime/r.h"
#include "ui/hud/hud_seams.h"
#include "ui/hud/ui_utility.h"
#include "units/unit.h"

namespace game {
namespace {

// Adds a group when the object has none, so a template need not carry one; a second call finds the
// one already added.
engine::CanvasGroup* GroupOf(engine::GameObject& obj) {
    if (auto* g = obj.GetComponent<engine::CanvasGroup>()) return g;
    return obj.AddComponent<engine::CanvasGroup>();
}

// Items never take the pointer: presses go through to the field.
void PassPointer(engine::GameObject& obj) {
    engine::CanvasGroup* g = GroupOf(obj);
    g->interactable = false;
    g->SetBlocksRaycasts(false);
}

// The template item and clones of it up to `count`, all hidden.
std::vector<engine::GameObject*> PrepareItems(engine::GameObject* root, int count,
                                              const std::string& name) {
    std::vector<engine::GameObject*> out;
    if (!root) return out;
    // The template itself becomes item 0, which is why the clones' names start at 1. It is hidden
    // before it is copied.
    root->SetActive(false);
    out.push_back(root);
    for (int i = 1; i < count; ++i) out.push_back(UI::Clone(*root, name + std::to_string(i)));
    return out;
}

// An inactive unit counts as gone even while its reference still resolves; that is how a pooled
// unit gives its bar back.
bool LiveUnit(const Unit* u) {
    return u && !u->IsBeingDestroyed() && u->GetHP() > 0 && u->gameObject().activeInHierarchy();
}

// A hook that is set decides alone, also when it answers false; the scene value counts only
// without one.
bool Setting(const std::function<bool()>& hook, bool sceneValue) {
    return hook ? hook() : sceneValue;
}

// A number as raised, after any leading "+" ("3.75", "+12.5"), rounded half away from zero to
// `decimals` places ("4", "+13" for 0); any other text stays as it is.
std::string WithDecimals(const std::string& text, int decimals) {
    // from_chars accepts no leading plus, so the sign is skipped here and put back in front of the
    // result. Text that is empty or only plus signs has no number to round.
    const size_t start = text.find_first_not_of('+');
    if (start == std::string::npos) return text;
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data() + start, end, value);
    // ptr must reach the end, so "12 HP" is not cut down to a number. from_chars also reads "inf"
    // and "nan", hence the finite check.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return text;
    const double scale = std::pow(10.0, decimals);
    // Rounded here because formatting alone takes exact ties to the even digit: 2.5 with 0
    // decimals would give "2", while std::round gives 3. With 1 decimal, 3.75 becomes 37.5, then
    // 38, then "3.8". Adding 0.0 turns the -0 left from -0.4 into 0.
    const double rounded = std::round(double(value) * scale) / scale + 0.0;  // no "-0"
    return text.substr(0, start) + fmt::format("{:.{}f}", rounded, decimals);
}

}  // namespace

bool PlaceAtWorldPoint(engine::RectTransform& rectT, engine::Vec3 worldPos, engine::Vec2 offset) {
    engine::Camera* cam = rectT.world().mainCamera();
    if (!cam) return false;
    engine::Vec3 screen = cam->WorldToScreenPoint(worldPos);
    // A point behind the camera would still project to some x and y. Returning before the element
    // is moved leaves it where it was, and the caller decides whether to hide it.
    if (screen.z <= 0) return false;
    rectT.SetScreenPosition({screen.x, screen.y});
    // The offset is added to the anchored position after the screen position is set, so it counts
    // in canvas units and not in screen pixels.
    rectT.SetAnchoredPosition(rectT.anchoredPosition() + offset);
    return true;
}

// ---- hit points ----

UIOverlayHP::UIOverlayHP() {
    SetTicks(engine::kTickUpdate);
}

void UIOverlayHP::Fields(engine::FieldVisitor& v) {
    v("rootOverlayItem", rootOverlayItem);
    v("alwaysShow", alwaysShow);
}

UIHPOverlayItem UIOverlayHP::MakeItem(engine::GameObject* obj) const {
    UIHPOverlayItem item;
    item.thisObj = obj;
    item.rectT = obj->GetComponent<engine::RectTransform>();
    item.canvasG = GroupOf(*obj);
    PassPointer(*obj);
    // The two bars are told apart by the names of the child objects, so renaming those in the
    // template unhooks them. UpdateItem checks each reference before using it.
    item.slider = engine::FindChildComponent<engine::Slider>(*obj, "HP");
    item.sliderSH = engine::FindChildComponent<engine::Slider>(*obj, "Shield");
    return item;
}

void UIOverlayHP::Awake() {
    PassPointer(gameObject());
    for (engine::GameObject* obj : PrepareItems(rootOverlayItem.Get(), kPrepared, "HPOverlay"))
        overlayItemList.push_back(MakeItem(obj));
}

void UIOverlayHP::OnEnable() {
    // Subscribed under this component, the key OnDisable uses to remove it. Units announced while
    // the component is disabled get no bar from the event.
    Kestrom::onNewUnitE.Subscribe(*this, [this](Unit* unit) { AddUnit(unit); });
}

void UIOverlayHP::OnDisable() {
    Kestrom::onNewUnitE.Unsubscribe(*this);
}

// Looks for the unit first, then for a free item, and clones only as a last resort. The first
// search has to cover the whole list before an item is claimed, or a unit could end up with two
// bars.
void UIOverlayHP::AddUnit(Unit* unit) {
    if (!unit || !rootOverlayItem) return;
    for (auto& item : overlayItemList)
        if (item.unit == unit) return;  // a pooled unit coming back keeps its bar
    UIHPOverlayItem* free = nullptr;
    for (auto& item : overlayItemList)
        if (!item.unit && item.thisObj) {
            free = &item;
            break;
        }
    // The pointer is taken only after push_back, which may move the items to new storage. With 30
    // prepared items the first extra one is named "HPOverlay30".
    if (!free) {
        overlayItemList.push_back(MakeItem(
            UI::Clone(*rootOverlayItem, "HPOverlay" + std::to_string(overlayItemList.size()))));
        free = &overlayItemList.back();
    }
    free->unit = unit;
    free->thisObj->SetActive(true);
    // Updated at once so that the bar does not appear with the position and values of its last
    // user. A unit that is not live frees the item again right here.
    UpdateItem(*free, Setting(GetHudSeams().alwaysShowHPOverlay, alwaysShow));
}

void UIOverlayHP::Update() {
    bool always = Setting(GetHudSeams().alwaysShowHPOverlay, alwaysShow);
    for (auto& item : overlayItemList) UpdateItem(item, always);
}

void UIOverlayHP::UpdateItem(UIHPOverlayItem& item, bool always) {
    if (!item.thisObj) return;
    Unit* u = item.unit.Get();
    // Clearing the reference is what frees the item for AddUnit; hiding the object alone would
    // not.
    if (!LiveUnit(u)) {
        item.unit = nullptr;
        item.thisObj->SetActive(false);
        return;
    }
    // False without a rect or a camera, or behind the camera. A point past the screen's edge still
    // counts as true.
    bool onScreen = item.rectT &&
                    PlaceAtWorldPoint(*item.rectT, u->GetPos() + engine::Vec3(0, u->barHeight, 0));
    float hp = u->GetHPRatio(), sh = u->GetSHRatio();
    if (item.slider) item.slider->SetValue(hp);
    if (item.sliderSH) item.sliderSH->SetValue(sh);
    // Nothing to report: full health and a shield that is either absent or full. Health 1 with
    // shield 0 is quiet, health 1 with shield 0.5 is not.
    bool quiet = hp >= 1 && (sh <= 0 || sh >= 1);
    // Hidden by alpha and not by deactivating, since the item still belongs to a live unit and may
    // have to show again next frame.
    item.canvasG->alpha = (!onScreen || (quiet && !always)) ? 0.f : 1.f;
}

// ---- floating text ----

UIOverlayText::UIOverlayText() {
    SetTicks(engine::kTickUpdate);
}

void TextOverlayKind::Fields(engine::FieldVisitor& v) {
    v("kind", kind);
    v("duration", duration);
    v("localizeKey", localizeKey);
    v("decimals", decimals);
}

void UIOverlayText::Fields(engine::FieldVisitor& v) {
    v("rootOverlayItem", rootOverlayItem);
    v("showText", showText);
    v("kinds", kinds);
}

// The first entry with the name wins. An empty kind finds nothing, even if an entry has an empty
// name. The pointer leads into `kinds`, so it is good only while that list is unchanged.
const TextOverlayKind* UIOverlayText::KindOf(const std::string& kind) const {
    if (kind.empty()) return nullptr;
    for (const TextOverlayKind& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

UITextOverlayItem UIOverlayText::MakeItem(engine::GameObject* obj) const {
    UITextOverlayItem item;
    item.thisObj = obj;
    item.rectT = obj->GetComponent<engine::RectTransform>();
    item.canvasG = GroupOf(*obj);
    PassPointer(*obj);
    item.label = obj->GetComponentInChildren<engine::Label>(true);
    return item;
}

void UIOverlayText::OnEnable() {
    Kestrom::onTextOverlayE.Subscribe(
        *this, [this](const std::string& msg, engine::Vec3 pos, const std::string& kind) {
            Show(msg, pos, kind);
        });
}

void UIOverlayText::OnDisable() {
    Kestrom::onTextOverlayE.Unsubscribe(*this);
}

void UIOverlayText::Start() {
    PassPointer(gameObject());
    if (rootOverlayItem) rootOverlayItem->SetActive(false);
    // With texts switched off no items are made and prepared_ stays false. The setting is read
    // only here, so a later change has no effect.
    if (!Setting(GetHudSeams().showTextOverlay, showText)) {
        SetEnabled(false);
        return;
    }
    for (engine::GameObject* obj : PrepareItems(rootOverlayItem.Get(), kPrepared, "TextOverlay"))
        overlayItemList.push_back(MakeItem(obj));
    prepared_ = true;
}

void UIOverlayText::Show(const std::string& msg, engine::Vec3 pos, const std::string& kind) {
    // The event is subscribed in OnEnable, so a text can be raised before Start has made the
    // items; such a text is dropped.
    if (!prepared_ || !isActiveAndEnabled() || !rootOverlayItem) return;
    UITextOverlayItem* free = nullptr;
    // An active object marks an item in use, so Update must deactivate it when its time ends.
    for (auto& item : overlayItemList)
        if (item.thisObj && !item.thisObj->activeSelf()) {
            free = &item;
            break;
        }
    if (!free) {
        overlayItemList.push_back(MakeItem(
            UI::Clone(*rootOverlayItem, "TextOverlay" + std::to_string(overlayItemList.size()))));
        free = &overlayItemList.back();
    }
    free->targetPos = pos + engine::Vec3(0, 0.5f * world().time().deltaTime, 0);
    const TextOverlayKind* k = KindOf(kind);
    free->duration = k ? k->duration : kDuration;
    if (free->label) {
        // A localized kind replaces the raised message altogether. Rounding comes after that and
        // leaves words as they are, since WithDecimals changes only numbers.
        std::string shown = k && !k->localizeKey.empty() ? R::Text(k->localizeKey) : msg;
        if (k && k->decimals >= 0) shown = WithDecimals(shown, k->decimals);
        free->label->SetText(shown);
    }
    free->canvasG->alpha = 1;
    free->thisObj->SetActive(true);
    if (free->rectT) PlaceAtWorldPoint(*free->rectT, free->targetPos);
}

void UIOverlayText::Update() {
    float dt = world().time().deltaTime;
    for (auto& item : overlayItemList) {
        if (!item.thisObj || !item.thisObj->activeSelf()) continue;
        item.targetPos += engine::Vec3(0, kRiseSpeed * dt, 0);
        item.duration -= dt;
        // Full until kFade seconds are left, then a straight line down: with 0.125 s left, 0.125 /
        // 0.25 gives 0.5. It falls to zero or below once the time is used up.
        float alpha = item.duration > kFade ? 1.f : item.duration / kFade;
        bool onScreen = item.rectT && PlaceAtWorldPoint(*item.rectT, item.targetPos);
        if (alpha <= 0) {
            item.canvasG->alpha = 0;
            item.thisObj->SetActive(false);
            continue;
        }
        // A text behind the camera is only made transparent; it goes on rising and ageing and can
        // come back into view.
        item.canvasG->alpha = onScreen ? alpha : 0.f;
    }
}

// ---- construction ----

UIOverlayConstruct::UIOverlayConstruct() {
    SetTicks(engine::kTickUpdate);
}

void UIOverlayConstruct::Fields(engine::FieldVisitor& v) {
    v("rootOverlayItem", rootOverlayItem);
}

UIConstructOverlayItem UIOverlayConstruct::MakeItem(engine::GameObject* obj) const {
    UIConstructOverlayItem item;
    item.thisObj = obj;
    item.rectT = obj->GetComponent<engine::RectTransform>();
    PassPointer(*obj);
    item.slider = obj->GetComponentInChildren<engine::Slider>(true);
    return item;
}

void UIOverlayConstruct::Awake() {
    PassPointer(gameObject());
    for (engine::GameObject* obj : PrepareItems(rootOverlayItem.Get(), 2, "ConstructOverlay"))
        overlayItemList.push_back(MakeItem(obj));
}

void UIOverlayConstruct::OnEnable() {
    Kestrom::onTowerConstructingE.Subscribe(*this, [this](UnitTower* t) { _AddTower(t); });
}

void UIOverlayConstruct::OnDisable() {
    Kestrom::onTowerConstructingE.Unsubscribe(*this);
}

// The event hands over a UnitTower, which this code knows only by name, so a hook turns it into a
// Unit. Without the hook the tower gets no bar.
void UIOverlayConstruct::_AddTower(UnitTower* tower) {
    auto& asUnit = GetHudSeams().towerAsUnit;
    if (tower && asUnit) AddTowerUnit(asUnit(tower));
}

// Claims an item the way UIOverlayHP::AddUnit does, one for each tower. The slider and the
// position are first set in Update.
void UIOverlayConstruct::AddTowerUnit(Unit* tower) {
    if (!tower || !rootOverlayItem) return;
    for (auto& item : overlayItemList)
        if (item.tower == tower) return;
    UIConstructOverlayItem* free = nullptr;
    for (auto& item : overlayItemList)
        if (!item.tower && item.thisObj) {
            free = &item;
            break;
        }
    if (!free) {
        overlayItemList.push_back(MakeItem(UI::Clone(
            *rootOverlayItem, "ConstructOverlay" + std::to_string(overlayItemList.size()))));
        free = &overlayItemList.back();
    }
    free->tower = tower;
    free->thisObj->SetActive(true);
}

void UIOverlayConstruct::Update() {
    auto& status = GetHudSeams().constructionStatus;
    for (auto& item : overlayItemList) {
        if (!item.thisObj) continue;
        Unit* t = item.tower.Get();
        // The item is freed as soon as construction ends, and also when the tower is destroyed or
        // deactivated halfway.
        bool building = t && !t->IsBeingDestroyed() && t->gameObject().activeInHierarchy() &&
                        t->InConstruction();
        if (!building) {
            item.tower = nullptr;
            item.thisObj->SetActive(false);
            continue;
        }
        // Without a status hook the bar stays empty.
        if (item.slider) item.slider->SetValue(status ? status(*t) : 0.f);
        if (item.rectT) PlaceAtWorldPoint(*item.rectT, t->GetPos(), {0, -kBelow});
    }
}

// ---- drag-and-drop status ----

UIDnDStatusOverlay::UIDnDStatusOverlay() {
    SetTicks(engine::kTickUpdate);
}

void UIDnDStatusOverlay::Fields(engine::FieldVisitor& v) {
    v("dndLabel", dndLabel);
    v("dndLabelObj", dndLabelObj);
    v("dndLabelRectT", dndLabelRectT);
}

void UIDnDStatusOverlay::Start() {
    PassPointer(gameObject());
    // Fills in references the scene left empty: the object comes from the label, then the rect
    // from the object, so this order matters.
    if (dndLabel && !dndLabelObj) dndLabelObj = &dndLabel->gameObject();
    if (dndLabelObj && !dndLabelRectT)
        dndLabelRectT = dndLabelObj->GetComponent<engine::RectTransform>();
    auto& mode = GetHudSeams().isDnDBuildMode;
    // The build mode is asked once; if it is off, or no hook is set, Update does nothing for the
    // life of the component.
    used_ = mode && mode();
    if (dndLabelObj) dndLabelObj->SetActive(false);
}

void UIDnDStatusOverlay::Update() {
    if (!used_ || !dndLabelObj) return;
    auto& s = GetHudSeams();
    Unit* dragged = s.draggedTower ? s.draggedTower() : nullptr;
    if (!dragged) {
        dndLabelObj->SetActive(false);
        return;
    }
    dndLabelObj->SetActive(true);
    if (dndLabelRectT) PlaceAtWorldPoint(*dndLabelRectT, dragged->GetPos(), {0, kAbove});
    // Without the hook a position counts as invalid. Over a valid position the object stays active
    // and only its text is emptied.
    bool valid = s.dndHasValidPos && s.dndHasValidPos();
    if (dndLabel) dndLabel->SetText(valid ? "" : R::localize::invalid_pos());
}

}  // namespace game
