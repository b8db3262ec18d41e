#pragma once
// PatrolWaypoint: a waypoint marker carrying how a patrolling unit would pause there. No battle
// logic reads it; scenes may carry it as data.
#include "platform/component.h"

namespace game {

class PatrolWaypoint : public engine::ComponentOf<PatrolWaypoint> {
public:
    float StopProbability = 0.5f;     // chance of pausing at this point
    float StopDuration = 3;           // seconds paused
    float StopDurationVariation = 2;  // seconds added or taken at random
    void Fields(engine::FieldVisitor& v) override {
        v("StopProbability", StopProbability);
        v("StopDuration", StopDuration);
        v("StopDurationVariation", StopDurationVariation);
    }
};

}  // namespace game
