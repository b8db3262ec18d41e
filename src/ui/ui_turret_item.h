#pragma once
// UITurretItem: one slot of the bench. It holds a tower (template id and level) or nothing,
// takes a dragged tower (an empty slot takes any, a slot with the same tower at the same
// level merges it one level up), and reports the pointer over it to the turret page. Every
// change is recorded in the profile's bench list.
#include <functional>
#include <string>

#include "building/bench_slot.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"
#include "profile/data_create_player.h"

namespace engine {
class GameObject;
class Image;
class World;
}  // namespace engine

namespace game {

class UIStar;
class UnitTower;

enum class TurretItemType { Hover = 0, ExistItem = 1, Empty = 2, Locked = 3 };

class UITurretItem : public engine::ComponentOf<UITurretItem, BenchSlot> {
public:
    using SlotCallback = std::function<void(engine::GameObject*)>;
    using DownCallback = std::function<void(engine::GameObject*, int pointerID)>;

    // ---- filling ----
    void Init(int slotIndex);
    void SetUp(const std::string& iconSprite, int prefabID, int level);
    void SetUp(const UnitTower& tower);
    // A dragged tower released over the slot (or sent back to it); false: refused, unchanged.
    bool CheckDropItem(const UnitTower& tower) override;
    // Whether CheckDropItem would take the tower: an empty slot takes any tower but a main
    // tower, a slot with the same tower at the same level merges it while a next level exists.
    bool Accepts(const UnitTower& tower) const;
    DropRefusal Refusal(const UnitTower& tower) const override;
    // One level up (a merge on the bench).
    void Upgrade();
    // Empties the slot and forgets its profile entry (the tower was picked up).
    void Clear();
    // Puts a tower sent back from a drag into the first empty bench slot of the scene.
    static bool ReturnToAnySlot(engine::World& world, const UnitTower& tower);

    // ---- pointer ----
    void OnHover();
    // The highlight for a tower in the hand: its own colour where the slot takes the tower,
    // refusedHoverColor where it would refuse it.
    void OnHover(const UnitTower& dragged);
    void OnExit();
    virtual void SetCallback(SlotCallback enter, SlotCallback exit, DownCallback down,
                             SlotCallback up);
    // True while the pointer is over this slot.
    bool IsPointerOver() const override;

    // ---- state ----
    TurretItemType GetTurretItemType() const { return turretItemType; }
    void SetTurretItemType(TurretItemType type);
    const UnitTowerData& GetUnitTowerData() const { return _unitTowerData; }
    void Fields(engine::FieldVisitor& v) override;

    int index = 0;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> hover;   // highlight
    engine::Ref<engine::GameObject> locked;  // lock image
    engine::Ref<UIStar> uiStar;
    engine::Ref<engine::PointerCallbacks> itemCallback;
    TurretItemType turretItemType = TurretItemType::Empty;
    engine::Color refusedHoverColor{0.9f, 0.3f, 0.25f, 0.6f};

private:
    void Record();
    UnitTowerData _unitTowerData;
    engine::Color hoverColor_;  // the highlight's colour from the template
    bool hoverColorKnown_ = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::TurretItemType> {
    static constexpr std::string_view names[] = {"Hover", "ExistItem", "Empty", "Locked"};
};
