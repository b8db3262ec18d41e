#pragma once
// PedestalTurret: one of the nineteen pedestals on the nodes of the tower manager's platform.
// Its collider takes the pointer: while tower dragging is allowed (the merge screen) a hovered
// pedestal shows convertMat, and dragging on a pedestal that carries a finished tower picks that
// tower up (one still under construction stays where it is). While a tower is in the hand every
// pedestal shows what a drop there would do: convertMat where it would stand, upgradeMat where
// it would merge, inactiveMat where it would be refused; the hovered one is brighter, and
// warningMat when it refuses.
#include "building/select_info.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace engine {
class ShapeRenderer;
}

namespace game {

class NodeTD;
class UnitTower;

class PedestalTurret : public engine::ComponentOf<PedestalTurret>, public engine::PointerHandler {
public:
    enum class PedestalState { Normal = 0, Convert = 1, Upgrade = 2, Warning = 3 };

    // ---- set-up ----
    void SetUpPedestal(SelectInfo info, const NodeTD& node);
    // Shows or hides the pedestal (hidden, it takes no pointer either).
    void SetShown(bool shown);
    bool IsShown() const;
    // The node the pedestal stands on.
    NodeTD* nodeTd() const { return selectInfo.GetNode(); }

    // ---- towers ----
    // The tower the pedestal names, when it stands on this pedestal's node.
    UnitTower* TowerOnNode() const;
    // True when a dragged tower may be put down here: the node is free and the tower may be
    // built on it. A pedestal whose named tower left it accepts any tower.
    bool Accepts(const UnitTower& dragged) const;

    // ---- pointer ----
    // The hover colour: convertMat, or the drop-target look while a tower is in the hand.
    void ShowHover();
    // The look for the tower in the hand (normalMat when none is): where it would stand,
    // merge or be refused (no free node, no merge, not affordable, or a tower still under
    // construction); pedestalState says which.
    void ShowDropTarget(bool hovered);
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values and state ----
    PedestalState pedestalState = PedestalState::Normal;
    engine::Ref<engine::ShapeRenderer> meshRend;
    float hoverBrighten = 0.3f;  // how far the hovered drop target goes towards white
    engine::Color convertMat{0.35f, 0.8f, 0.4f}, upgradeMat{0.9f, 0.75f, 0.2f},
        warningMat{0.9f, 0.3f, 0.25f}, normalMat{0.55f, 0.55f, 0.6f},
        inactiveMat{0.3f, 0.3f, 0.32f};  // colours of the pedestal body
    int idNode = -1;
    SelectInfo selectInfo;         // the query of its node
    engine::Ref<UnitTower> tower;  // the tower last put here

private:
    void SetMaterial(engine::Color c);
    bool DragAllowed() const;
    bool pickUpRefused_ = false;  // this press was refused a pick-up (and told so)
};

}  // namespace game

template <>
struct engine::EnumNames<game::PedestalTurret::PedestalState> {
    static constexpr std::string_view names[] = {"Normal", "Convert", "Upgrade", "Warning"};
};
