#pragma once
// SelectControl: shows what is selected on the field: the range of a selected tower (turret,
// area or support tower) and a marker on a selected build node. The last selected unit is kept
// after its range is hidden, so the display can be refreshed when the unit changes.
#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class BuildPlatform;
class RangeIndicator;
class Unit;

class SelectControl : public engine::ComponentOf<SelectControl> {
public:
    static inline engine::Ref<SelectControl> instance;
    static inline engine::Ref<Unit> selectedUnit;  // the unit last selected

    // ---- selection (static, on the scene's instance) ----
    static void SelectUnit(Unit* unit);
    static void ClearUnit();
    static void RefreshUnit();
    static Unit* GetSelectedUnit() { return selectedUnit.Get(); }
    static void SelectNode(BuildPlatform* platform, int nodeID);
    static void ClearNode();
    static void ClearAll();
    // What shows: the range ring's unit (nullptr when hidden) and whether the node marker is up.
    static Unit* RangeShownFor();
    static bool NodeMarkerShown();

    // ---- component ----
    SelectControl() { SetTicks(engine::kTickUpdate); }
    void Awake() override;
    void Update() override;  // a ring whose unit is gone goes with it
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    engine::Ref<RangeIndicator> rIndicator;    // the range ring
    engine::Ref<engine::GameObject> nIndicator;  // the node marker
    engine::Transform* nIndicatorT = nullptr;    // its transform, while it lives
};

}  // namespace game
