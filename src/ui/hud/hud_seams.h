#pragma once
// Calls from the battle interface into parts that connect themselves when they exist: the
// input coordinator's interface settings, the tower manager, the ability and perk managers and
// the perk screen. An unset hook means that part is absent: the interface hides what depends
// on it, and an unset interface setting falls back to the component's own scene value.
#include <functional>
#include <string>
#include <vector>

namespace game {

class Unit;
class UnitTower;
class Ability;

// What the tooltip shows of a tower, a sale, an upgrade or an ability.
struct TooltipInfo {
    std::string name;
    std::string desp;
    std::vector<float> cost;  // one entry per battle resource type
    bool energyCost = false;  // an ability paid with ability energy: cost[0] is the energy
    bool showCost = true;     // false: an explanation with no price (the battle bar's elements)
};

struct HudSeams {
    // ---- interface settings (unset: each component's own scene value) ----
    std::function<bool()> isGameScene;
    std::function<bool()> alwaysShowHPOverlay;
    std::function<bool()> showTextOverlay;
    std::function<float()> scaleReferenceWidth;  // unset: 1366
    // A screen with counters of its own (the merge bench, the perk screen) or a result window
    // is up: the battle bar steps aside. Unset: the bar always shows.
    std::function<bool()> battleBarCovered;
    // A window that takes the whole screen (the perk screen, a result window) is up: the
    // bars and texts over the field fade out under it. Unset: they always show.
    std::function<bool()> fullWindowUp;

    // ---- towers ----
    std::function<Unit*(UnitTower*)> towerAsUnit;    // the tower as its unit
    std::function<float(Unit&)> constructionStatus;  // 0..1 of a tower being built
    std::function<bool()> isDnDBuildMode;            // drag-and-drop build mode
    std::function<Unit*()> draggedTower;             // the tower being dragged, or null
    std::function<bool()> dndHasValidPos;            // the dragged tower may be dropped here
    std::function<TooltipInfo(Ability*)> abilityTooltip;

    // ---- abilities and perks ----
    std::function<bool()> usesAbilityRsc;  // abilities cost ability energy
    std::function<int()> abilityRsc;
    std::function<int()> abilityRscCap;
    std::function<std::string()> abilityRscIcon;
    std::function<bool()> usesPerkRsc;  // perks cost perk points
    std::function<int()> perkRsc;
    std::function<std::string()> perkRscIcon;
    std::function<bool()> perksCostBattleRsc;  // perks are paid with battle resources
    std::function<void()> openPerkScreen;
};

// The hooks of this process; connected by the parts above, reset by tests.
inline HudSeams& GetHudSeams() {
    static HudSeams seams;
    return seams;
}

}  // namespace game
