#pragma once
// TurretPage: the bench of eight slots on the merge panel. It builds the slots, refills them
// from the profile's bench list, buys towers onto the first empty slot, and starts a drag
// when the player presses a slot that holds a tower; the tower manager does the rest.
//
// A purchase is free and gives the first buildable tower unless the page is set otherwise:
// a price in Gold (buyPriceBase, rising by buyPriceGrowth with each tower bought before) and
// a kind drawn by the towers' buyWeight from the shared random generator (drawBuyKind).
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class GameObject;
}

namespace game {

class UITurretItem;
class UnitTower;

class TurretPage : public engine::ComponentOf<TurretPage> {
public:
    static constexpr int kSlotCount = 8;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- slot callbacks ----
    void OnHoverBuildButton(engine::GameObject* butObj);
    void OnExitBuildButton(engine::GameObject* butObj);
    void OnBuildButton(engine::GameObject* butObj, int pointerID);

    // ---- bench ----
    // The kinds a purchase can give: the tower manager's buildable towers as they are now
    // (perks add kinds during play), without the starting tower.
    static std::vector<UnitTower*> BuyableKinds();
    UnitTower* GetUnit(int id) const;
    // The template of a bench tower the player owns, buildable yet or not.
    static UnitTower* OwnedKind(int id);
    // Puts a new tower on the first empty slot; false when nothing was bought.
    bool BuyTower();
    UITurretItem* GetSlot(int index) const;
    // The Gold the next purchase costs (0: free).
    int64_t BuyPrice() const;
    bool HasEmptySlot() const;
    // A slot is free, there is a tower to buy and the player can pay for it.
    bool CanBuy() const;

    engine::Ref<UITurretItem> uiTurretItemPref;            // template of one slot
    std::vector<engine::Ref<UITurretItem>> uiTurretItems;  // index = slot
    engine::Ref<engine::GameObject> content;               // where the slots go
    engine::Ref<UITurretItem> turretHovered;
    int64_t buyPriceBase = 0;    // Gold of the first purchase
    int64_t buyPriceGrowth = 0;  // Gold added to the price for each tower bought before
    bool drawBuyKind = false;    // draw the kind by weight instead of the first buildable
    // A kind (template id) every purchase gives while it is set, whatever drawBuyKind says; a
    // guided first battle sets it so that two purchases can be merged. -1: none.
    int nextBuyKind = -1;

private:
    // The template a purchase gives.
    UnitTower* PickBuyKind();
    int64_t HeldGold() const;
    void BuildBench();
    void RestoreBench();
    UITurretItem* SlotOf(engine::GameObject* butObj) const;
    bool built_ = false;
};

}  // namespace game
