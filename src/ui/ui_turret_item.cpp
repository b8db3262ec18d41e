/*
 * Runs one bench slot: it fills, merges, empties and highlights the slot and passes each such
 * change of tower to the profile. A drop goes through CheckDropItem, which asks Accepts and then
 * either fills an empty slot with SetUp or raises the held tower with Upgrade; both end in Record.
 * Clear takes the tower out again. turretItemType decides what the slot shows and takes, and
 * _unitTowerData describes a held tower only while that type is ExistItem. Init has to set the
 * index before a tower goes in, because profile entries are written with it.
 */
#include "ui/ui_turret_item.h"

#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "ui/effect_tween.h"
#include "ui/turret_page.h"
#include "ui/ui_star.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

// ---- filling ----

void UITurretItem::Init(int slotIndex) {
    index = slotIndex;
    // Changes just the type and the images; unlike Clear, it leaves the profile's entry alone.
    SetTurretItemType(TurretItemType::Empty);
    OnExit();
}

// Overwrites whatever the slot held without asking Accepts, so callers check first. The data is
// stored before Record, which sends it to the profile.
void UITurretItem::SetUp(const std::string& iconSprite, int prefabID, int level) {
    if (engine::Image* image = icon.Get()) image->sprite = iconSprite;
    _unitTowerData = {prefabID, level};
    SetTurretItemType(TurretItemType::ExistItem);
    if (UIStar* star = uiStar.Get()) star->SetStarLevel(level);
    Record();
}

void UITurretItem::SetUp(const UnitTower& tower) {
    SetUp(tower.icon, tower.prefabID, tower.level);
}

bool UITurretItem::Accepts(const UnitTower& tower) const {
    // Refusal gives no reason for a locked slot, so the lock has to be tested here.
    if (turretItemType == TurretItemType::Locked) return false;
    return Refusal(tower) == DropRefusal::None;
}

DropRefusal UITurretItem::Refusal(const UnitTower& tower) const {
    // The bench holds no main tower: it could never be dragged out of a slot again.
    if (tower.IsMainTower()) return DropRefusal::MainTowerStays;
    if (turretItemType != TurretItemType::ExistItem) return DropRefusal::None;
    // A merge takes the same tower at the same level, while a next level exists.
    return MergeRefusal(tower, _unitTowerData.unitId, _unitTowerData.unitLevel);
}

bool UITurretItem::CheckDropItem(const UnitTower& tower) {
    if (!Accepts(tower)) return false;
    if (turretItemType == TurretItemType::Empty) {
        SetUp(tower);
        return true;
    }
    Upgrade();
    // Runs after Upgrade, so it reports the new level: merging two level 2 towers reports level 3.
    Kestrom::OnTowerMerged(_unitTowerData.unitId, _unitTowerData.unitLevel);
    // The merge shows: the slot pops and its stars show the new level.
    if (EffectTween* effects = EffectTween::Ins()) effects->EffectTarget(&gameObject());
    return true;
}

void UITurretItem::Upgrade() {
    // The stars, when present, supply the current level, and the result goes to both places so
    // that they agree: 2 stars give 3 in the stars and in the data.
    const int next = (uiStar ? uiStar->StarLevel() : _unitTowerData.unitLevel) + 1;
    if (UIStar* star = uiStar.Get()) star->SetStarLevel(next);
    _unitTowerData.unitLevel = next;
    Record();
}

void UITurretItem::Clear() {
    // The data itself is not reset, so check the type before reading it from an emptied slot.
    const UnitTowerData data = _unitTowerData;
    SetTurretItemType(TurretItemType::Empty);
    if (DataCreatePlayer* profile = TowerLinks::Profile()) profile->RemoveTowerUI(data, index);
}

void UITurretItem::Record() {
    if (DataCreatePlayer* profile = TowerLinks::Profile())
        profile->AddTowerOnUI(_unitTowerData, index);
}

bool UITurretItem::ReturnToAnySlot(engine::World& world, const UnitTower& tower) {
    for (TurretPage* page : world.FindObjectsOfType<TurretPage>())
        for (auto& s : page->uiTurretItems)
            if (UITurretItem* slot = s.Get(); slot && slot->turretItemType == TurretItemType::Empty)
                return slot->CheckDropItem(tower);
    return false;
}

// ---- images ----

void UITurretItem::SetTurretItemType(TurretItemType type) {
    turretItemType = type;
    engine::GameObject* iconObj = icon ? &icon->gameObject() : nullptr;
    engine::GameObject* starObj = uiStar ? &uiStar->gameObject() : nullptr;
    auto show = [](engine::GameObject* go, bool on) {
        if (go) go->SetActive(on);
    };
    switch (type) {
        case TurretItemType::ExistItem:
            show(iconObj, true);
            show(starObj, true);
            show(locked.Get(), false);
            break;
        case TurretItemType::Empty:
            show(iconObj, false);
            show(starObj, false);
            show(locked.Get(), false);
            break;
        case TurretItemType::Locked:
            show(iconObj, false);
            show(starObj, false);
            show(locked.Get(), true);
            break;
        // Leaves the images as they are; the highlight is switched by OnHover and OnExit.
        case TurretItemType::Hover:
            break;
    }
}

// ---- pointer ----

void UITurretItem::OnHover() {
    if (engine::GameObject* h = hover.Get()) h->SetActive(true);
}

void UITurretItem::OnHover(const UnitTower& dragged) {
    OnHover();
    engine::GameObject* h = hover.Get();
    engine::Image* image = h ? h->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // The colour is read once, before the first tint. Read later, it could pick up
    // refusedHoverColor and show that for accepted towers as well.
    if (!hoverColorKnown_) {
        hoverColor_ = image->color;
        hoverColorKnown_ = true;
    }
    image->color = Accepts(dragged) ? hoverColor_ : refusedHoverColor;
}

void UITurretItem::OnExit() {
    if (engine::GameObject* h = hover.Get()) h->SetActive(false);
}

void UITurretItem::SetCallback(SlotCallback enter, SlotCallback exit, DownCallback down,
                               SlotCallback up) {
    // Reuses a component already on the object and adds one only when there is none.
    if (!itemCallback) itemCallback = gameObject().GetComponent<engine::PointerCallbacks>();
    if (!itemCallback) itemCallback = gameObject().AddComponent<engine::PointerCallbacks>();
    engine::PointerCallbacks& cb = *itemCallback;
    engine::GameObject* self = &gameObject();
    // Listeners are added, not replaced, so a second SetCallback call makes both sets fire. An
    // empty callback is skipped, since calling an empty std::function throws.
    if (enter) cb.onPointerEnter.AddListener([self, enter](const auto&) { enter(self); });
    if (exit) cb.onPointerExit.AddListener([self, exit](const auto&) { exit(self); });
    if (down)
        cb.onPointerDown.AddListener([self, down](const auto& e) { down(self, e.pointerId); });
    if (up) cb.onPointerUp.AddListener([self, up](const auto&) { up(self); });
}

bool UITurretItem::IsPointerOver() const {
    engine::World& w = world();
    engine::GameObject* under = engine::UiSystem::Of(w).Raycast(w.input().pointer().position);
    // The ray may hit a child such as the icon, so the search climbs the parents until it meets
    // this slot or runs out. Something else lying on top of the slot makes the answer false.
    for (engine::GameObject* go = under; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (go == &gameObject()) return true;
    return false;
}

void UITurretItem::Fields(engine::FieldVisitor& v) {
    v("index", index);
    v("icon", icon);
    v("hover", hover);
    v("locked", locked);
    v("uiStar", uiStar);
    v("itemCallback", itemCallback);
    v("turretItemType", turretItemType);
    v("refusedHoverColor", refusedHoverColor);
}

}  // namespace game
