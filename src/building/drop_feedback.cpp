/*
 * Decides whether two towers merge, words the refusals and announces a finished merge.
 * MergeRefusal only judges; TellRefusal sends the text on to the player.
 */
#include "building/drop_feedback.h"

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "runtime/r.h"
#include "units/combat_records.h"
#include "units/unit_tower.h"

namespace game {

DropRefusal MergeRefusal(const UnitTower& dragged, int heldPrefab, int heldLevel) {
    // Kind and level are compared first, so an unequal pair reports a mismatch even when the
    // dragged tower is at its top level.
    if (heldPrefab != dragged.prefabID || heldLevel != dragged.level) return DropRefusal::NotAMatch;
    // Levels count from 0: with three levels, a tower at level 2 has no next one, as 2 + 1 reaches
    // 3.
    if (dragged.level + 1 >= dragged.LevelCount()) return DropRefusal::HighestLevel;
    return DropRefusal::None;
}

std::string RefusalText(DropRefusal why) {
    switch (why) {
        case DropRefusal::None:
            return {};
        case DropRefusal::MainTowerStays:
            return R::Text("main_tower_stays");
        case DropRefusal::NotAMatch:
            return R::Text("merge_mismatch");
        case DropRefusal::HighestLevel:
            return R::Text("max_level");
    }
    // Reached only by a value outside the named cases.
    return {};
}

void TellRefusal(DropRefusal why) {
    if (why != DropRefusal::None) GameControl::InvalidAction(RefusalText(why));
}

void AnnounceMerge(engine::World& world, const VisualObject& effect, engine::Vec3 pos,
                   int newLevel) {
    effect.Spawn(world, pos);
    // Levels are counted for the player from 1; the words float above the burst.
    Kestrom::TextOverlay(R::Format("merge_level", std::to_string(newLevel + 1)),
                         pos + engine::Vec3(0, kMergeTextRise, 0), "merge");
}

}  // namespace game
