#pragma once
// How the drag-and-drop answers the player: why a drop was refused, told in a short message
// through the battle's message line, and what a merge made: a burst where it happened and the
// new level floating over it.
#include <string>

#include "platform/math.h"

namespace engine {
class World;
}

namespace game {

class UnitTower;
struct VisualObject;

enum class DropRefusal { None, MainTowerStays, NotAMatch, HighestLevel };

// Why a place holding a tower of kind `heldPrefab` at `heldLevel` does not take the dragged
// tower as a merge; None when the two merge.
DropRefusal MergeRefusal(const UnitTower& dragged, int heldPrefab, int heldLevel);
// The message of a refusal ("" for None), in the current language.
std::string RefusalText(DropRefusal why);
// Shows the message of a refusal; nothing for None.
void TellRefusal(DropRefusal why);

// A merge made a tower of `newLevel` (0-based) at `pos`: the effect there and "Level N!"
// kMergeTextRise world units above it.
inline constexpr float kMergeTextRise = 1.f;
void AnnounceMerge(engine::World& world, const VisualObject& effect, engine::Vec3 pos,
                   int newLevel);

}  // namespace game
