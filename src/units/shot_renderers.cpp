/*
 * Records a moving object's path: expired points go first, then the current position is added
 * unless it equals the newest.
 */
#include "units/shot_renderers.h"

#include <algorithm>

#include "platform/world.h"

namespace game {

void ShotTrail::LateUpdate() {
    const double now = world().time().time;
    std::erase_if(points, [&](const Point& p) { return now - p.at > time; });
    const engine::Vec3 pos = transform().position();
    if (points.empty() || points.back().pos != pos) points.push_back({pos, now});
}

}  // namespace game
