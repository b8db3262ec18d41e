/*
 * Fills the bench slots from saved entries and from purchases, and empties a slot when a drag
 * begins. Start builds the slots and then restores them, because restoring needs both the slots
 * and the tower templates. Templates are found by id in buildableList, which BuildBench fills. The
 * slots report hover, exit and press through callbacks, and a press passes the tower on to
 * TowerManager, whose dndTower marks a drag in progress.
 */
#include "ui/turret_page.h"

#include <algorithm>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "platform/log.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "runtime/r.h"
#include "services/resources_util.h"
#include "ui/ui_turret_item.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

void TurretPage::Start() {
    BuildBench();
}

void TurretPage::BuildBench() {
    if (built_) return;
    built_ = true;
    // Filled before the slots because RestoreBench, at the end of this method, finds its templates
    // here through GetUnit.
    buildableList.clear();
    for (UnitTower* t : TowerManager::GetBuildableList())
        if (!t->IsMainTower()) buildableList.emplace_back(t);

    uiTurretItems.clear();
    UITurretItem* pref = uiTurretItemPref.Get();
    engine::GameObject* parent = content ? content.Get() : &gameObject();
    if (!pref) {
        engine::log::Error("TurretPage: no slot template; the bench stays empty");
        return;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject* obj = world().Instantiate(pref->gameObject(), &parent->transform());
        obj->SetName("Slot " + std::to_string(i));
        auto* slot = obj->GetComponent<UITurretItem>();
        // The index given here is also the slot's position in uiTurretItems, which is how GetSlot
        // finds it for a saved indexInList.
        slot->Init(i);
        slot->SetCallback([this](engine::GameObject* o) { OnHoverBuildButton(o); },
                          [this](engine::GameObject* o) { OnExitBuildButton(o); },
                          [this](engine::GameObject* o, int id) { OnBuildButton(o, id); }, nullptr);
        uiTurretItems.emplace_back(slot);
    }
    RestoreBench();
}

void TurretPage::RestoreBench() {
    DataCreatePlayer* profile = TowerLinks::Profile();
    if (!profile) return;
    // A copy: filling a slot records its entry again.
    const std::vector<UnitTowerIndexData> entries = profile->unitTowerOnUI;
    for (const UnitTowerIndexData& e : entries) {
        UnitTower* tmpl = GetUnit(e.data.unitId);
        UITurretItem* slot = GetSlot(e.indexInList);
        // The order of the tests matters: slot and template are checked for null before later
        // tests use them. A template with three levels accepts unitLevel 0 to 2, and of two
        // entries for one slot the first wins.
        const char* problem = nullptr;
        if (!slot)
            problem = "bench slot outside 0-7";
        else if (!tmpl)
            problem = "unknown unitId";
        else if (e.data.unitLevel < 0 || e.data.unitLevel >= tmpl->LevelCount())
            problem = "unitLevel outside the tower's levels";
        else if (slot->GetTurretItemType() != TurretItemType::Empty)
            problem = "slot already filled by an earlier entry";
        if (problem) {
            engine::log::Warningf(
                "Saved bench tower skipped ({}): unitId {}, unitLevel {}, indexInList {}; it "
                "stays in the profile",
                problem, e.data.unitId, e.data.unitLevel, e.indexInList);
            continue;
        }
        slot->SetUp(tmpl->icon, e.data.unitId, e.data.unitLevel);
    }
}

// ---- slot callbacks ----

UITurretItem* TurretPage::SlotOf(engine::GameObject* butObj) const {
    return butObj ? butObj->GetComponent<UITurretItem>() : nullptr;
}

void TurretPage::OnHoverBuildButton(engine::GameObject* butObj) {
    TowerManager* m = TowerManager::GetInstance();
    UITurretItem* slot = SlotOf(butObj);
    // A hover counts only while a tower is being dragged; without one, neither turretHovered nor
    // towerTrigger changes.
    if (!m || !m->dndTower || !slot) return;
    slot->OnHover(*m->dndTower);
    turretHovered = slot;
    m->towerTrigger = slot;
}

void TurretPage::OnExitBuildButton(engine::GameObject* butObj) {
    UITurretItem* slot = SlotOf(butObj);
    if (!slot) return;
    slot->OnExit();
    // Only the slot's own hover is cleared: if slot 4 was entered before slot 3 reports its exit,
    // turretHovered stays on slot 4.
    if (turretHovered.Get() == slot) turretHovered = nullptr;
}

void TurretPage::OnBuildButton(engine::GameObject* butObj, int /*pointerID*/) {
    UITurretItem* slot = SlotOf(butObj);
    TowerManager* m = TowerManager::GetInstance();
    if (!slot || !m || slot->GetTurretItemType() != TurretItemType::ExistItem) return;
    if (m->dndTower) return;  // the tower in the hand is released first
    if (TowerLinks::clearUnit) TowerLinks::clearUnit();
    const UnitTowerData data = slot->GetUnitTowerData();
    UnitTower* tmpl = GetUnit(data.unitId);
    if (!tmpl) {
        // Nothing to drag: the slot keeps its tower.
        engine::log::Warningf("Bench slot {}: no tower template with id {}", slot->index,
                              data.unitId);
        return;
    }
    // The slot is cleared only after the drag has been created, so a failed creation leaves the
    // tower on the bench.
    if (!TowerManager::CreateDragNDropTower(tmpl, false, data.unitLevel)) return;
    m->turretFromUI = slot;
    m->typeTowerDragFrom = TowerManager::TypeTowerDragFrom::UI;
    slot->Clear();
}

// ---- bench ----

UnitTower* TurretPage::GetUnit(int id) const {
    for (const auto& t : buildableList)
        if (UnitTower* tmpl = t.Get(); tmpl && tmpl->prefabID == id) return tmpl;
    return nullptr;
}

UITurretItem* TurretPage::GetSlot(int index) const {
    // RestoreBench relies on this null to reject saved positions outside the bench, including
    // every position while no slots exist.
    if (index < 0 || index >= int(uiTurretItems.size())) return nullptr;
    return uiTurretItems[size_t(index)].Get();
}

int64_t TurretPage::BuyPrice() const {
    const DataCreatePlayer* profile = TowerLinks::Profile();
    const int64_t bought = profile ? profile->towersBought : 0;
    // With a base of 10, a growth of 5 and three towers bought, the price is 25. A negative sum
    // becomes 0, which means free.
    return std::max<int64_t>(0, buyPriceBase + buyPriceGrowth * bought);
}

int64_t TurretPage::HeldGold() const {
    ResourcesUtil* resources = ResourcesUtil::Instance(world());
    return resources ? resources->GetResourceGold() : 0;
}

bool TurretPage::HasEmptySlot() const {
    for (const auto& s : uiTurretItems)
        if (const UITurretItem* slot = s.Get();
            slot && slot->GetTurretItemType() == TurretItemType::Empty)
            return true;
    return false;
}

bool TurretPage::CanBuy() const {
    // Only the first entry is looked at, matching the test at the top of BuyTower.
    const bool anyKind = !buildableList.empty() && buildableList.front();
    const int64_t price = BuyPrice();
    return anyKind && HasEmptySlot() && (price <= 0 || HeldGold() >= price);
}

UnitTower* TurretPage::PickBuyKind() {
    // An id that is not in buildableList falls through to the usual choice below.
    if (nextBuyKind >= 0)
        if (UnitTower* kind = GetUnit(nextBuyKind)) return kind;
    if (!drawBuyKind) return buildableList.empty() ? nullptr : buildableList.front().Get();
    float total = 0;
    // Kinds without a positive weight are left out here and in the second loop; both must skip the
    // same ones, or the running sum would not end at total.
    for (const auto& t : buildableList)
        if (t && t->buyWeight > 0) total += t->buyWeight;
    if (total <= 0) return buildableList.empty() ? nullptr : buildableList.front().Get();
    // Weights 1 and 3 give a total of 4: a roll of 0.5 picks the first kind, while 2.5 passes the
    // first at 1 and picks the second at 4.
    const float roll = world().random().Range(0.f, total);
    float reached = 0;
    UnitTower* last = nullptr;
    for (const auto& t : buildableList) {
        if (!t || t->buyWeight <= 0) continue;
        last = t.Get();
        reached += t->buyWeight;
        if (roll < reached) return last;
    }
    return last;  // the roll hit the very top of the range
}

bool TurretPage::BuyTower() {
    if (buildableList.empty() || !buildableList.front()) {
        engine::log::Warning("TurretPage: nothing to buy");
        return false;
    }
    // The slot is found before any Gold is taken, so a full bench costs nothing.
    UITurretItem* slot = nullptr;
    for (auto& s : uiTurretItems)
        if (UITurretItem* candidate = s.Get();
            candidate && candidate->GetTurretItemType() == TurretItemType::Empty) {
            slot = candidate;
            break;
        }
    if (!slot) return false;
    const int64_t price = BuyPrice();
    // Stays null for a free purchase, which makes the save further down go through TowerLinks.
    ResourcesUtil* resources = price > 0 ? ResourcesUtil::Instance(world()) : nullptr;
    if (price > 0) {
        const int gold = static_cast<int>(TypeResourcesValue::Gold);
        if (!resources || !resources->CheckResource(TypeResources::Resources, gold, price)) {
            GameControl::InvalidAction(R::Text("not_enough_gold"));
            return false;
        }
        // A failed deduction ends the purchase before the slot is filled or the count is raised.
        if (!resources->SubResource(TypeResources::Resources, gold, price, "BuyTower", -1, false))
            return false;
    }
    // This cannot be null: the first entry was checked above, and PickBuyKind returns either a
    // kind it found or that first entry.
    UnitTower* kind = PickBuyKind();
    slot->SetUp(*kind);
    // Counted only where purchases are priced: the plain bench leaves the profile as it was.
    const bool priced = buyPriceBase != 0 || buyPriceGrowth != 0;
    if (DataCreatePlayer* profile = TowerLinks::Profile(); profile && priced)
        ++profile->towersBought;
    // The purchase is stored at once: through the resource store that took the Gold, or, when
    // it was free, directly.
    if (resources)
        resources->SaveProfile();
    else
        TowerLinks::SaveProfile();
    // Announced after the slot, the count and the save, so whatever reacts to it finds the
    // purchase complete.
    Kestrom::OnTowerBought(kind->prefabID);
    return true;
}

void TurretPage::Fields(engine::FieldVisitor& v) {
    v("uiTurretItemPref", uiTurretItemPref);
    v("content", content);
    v("buyPriceBase", buyPriceBase);
    v("buyPriceGrowth", buyPriceGrowth);
    v("drawBuyKind", drawBuyKind);
}

}  // namespace game
