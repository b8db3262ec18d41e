/*
 * Draws a unit's attack range as a wide line strip around its position. Show picks the unit and
 * draws once, Update redraws for previews, and Hide drops the unit.
 */
#include "building/range_indicator.h"

#include <cmath>

#include "platform/gameobject.h"
#include "platform/render/line_renderer.h"
#include "units/unit.h"

namespace game {

void RangeIndicator::Awake() {
    if (!line) line = gameObject().GetComponent<engine::LineRenderer>();
    if (!line) line = gameObject().AddComponent<engine::LineRenderer>();
}

void RangeIndicator::Show(Unit* unit) {
    activeUnit = unit;
    if (!unit) {
        Hide();
        return;
    }
    gameObject().SetActive(true);
    // A unit that is not a preview is drawn once, so a later change of its range appears after
    // another Show.
    refreshEveryFrame = unit->IsPreview();
    Draw();
}

void RangeIndicator::Hide() {
    activeUnit = nullptr;
    gameObject().SetActive(false);
}

void RangeIndicator::Update() {
    if (!activeUnit) return;
    if (refreshEveryFrame) Draw();
}

void RangeIndicator::Draw() {
    Unit* unit = activeUnit.Get();
    engine::LineRenderer* l = line.Get();
    if (!unit || !l) return;
    const engine::Vec3 centre = unit->GetPos();
    transform().SetPosition(centre);
    radius = unit->GetAttackRange();
    // The band is centred on the line, so the line runs half a width inside: range 8 gives width 2
    // and a line at 7, covering 6 to 8.
    const float width = radius * 0.25f;
    if (unit->UseDirectionalTargeting()) {
        fov = unit->targetingFov;
        // Starts half the arc before the aiming heading, which centres the arc on it.
        angle = unit->transform().eulerAngles().y + unit->targetingDir - fov / 2;
        // One segment per 7.2 degrees, rounded up: 90 degrees give 12.5, so 13.
        segments = std::min(maxSegmentCount, int(std::ceil(fov * 50 / 360)));
    } else {
        fov = 360;
        angle = 0;
        segments = 50;
    }
    l->useWorldSpace = true;
    l->loop = false;
    l->SetWidth(width, width);
    std::vector<engine::Vec3> points;
    const float r = radius - width / 2;
    // Runs one past the segment count; on a full circle the last point meets the first, which
    // closes it without loop.
    for (int k = 0; k <= segments; ++k) {
        const float a = (angle + float(k) * fov / float(segments)) * engine::kDeg2Rad;
        points.emplace_back(centre.x + std::sin(a) * r, centre.y, centre.z + std::cos(a) * r);
    }
    l->SetPositions(std::move(points));
}

void RangeIndicator::Fields(engine::FieldVisitor& v) {
    v("refreshEveryFrame", refreshEveryFrame);
    v("maxSegmentCount", maxSegmentCount);
    v("radius", radius);
    v("segments", segments);
    v("fov", fov);
    v("angle", angle);
    v("line", line);
}

}  // namespace game
