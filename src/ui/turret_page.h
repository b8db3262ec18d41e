#pragma once
// TurretPage: the bench of eight slots on the merge panel. It builds the slots, refills them
// from the profile's bench list, buys towers onto the first empty slot, and starts a drag
// when the player presses a slot that holds a tower; the tower manager does the rest.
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
    UnitTower* GetUnit(int id) const;
    void BuyTower();
    UITurretItem* GetSlot(int index) const;

    engine::Ref<UITurretItem> uiTurretItemPref;            // template of one slot
    std::vector<engine::Ref<UITurretItem>> uiTurretItems;  // index = slot
    engine::Ref<engine::GameObject> content;               // where the slots go
    engine::Ref<UITurretItem> turretHovered;
    std::vector<engine::Ref<UnitTower>> buildableList;  // buildable, without the main tower

private:
    void BuildBench();
    void RestoreBench();
    UITurretItem* SlotOf(engine::GameObject* butObj) const;
    bool built_ = false;
};

}  // namespace game
