/*
 * Turns a path and its chosen successors into the points of a line renderer and scrolls the line's
 * texture. Start and the new-tower event both go through UpdatePath, whose routine waits, collects
 * the points afresh and hands them to the renderer. Scrolling runs separately in Update.
 */
#include "paths/path_indicator.h"

#include "battle/kestrom.h"
#include "paths/path.h"
#include "platform/world.h"

namespace game {

using engine::Vec3;

void PathIndicator::Fields(engine::FieldVisitor& v) {
    v("path", path);
    v("rend", rend);
    v("scrollSpeed", scrollSpeed);
}

void PathIndicator::Start() {
    UpdatePath();
}

void PathIndicator::OnEnable() {
    Kestrom::onNewTowerE.Subscribe(*this, [this](UnitTower*) { UpdatePath(); });
}

void PathIndicator::OnDisable() {
    Kestrom::onNewTowerE.Unsubscribe(*this);
}

void PathIndicator::Update() {
    // The offset follows world time: at a scrollSpeed of 0.5 it is -2 after 4 seconds.
    if (engine::LineRenderer* line = rend.Get())
        line->textureOffset = engine::Vec2(float(-world().time().time) * scrollSpeed, 0);
}

void PathIndicator::UpdatePath() {
    if (isActiveAndEnabled()) StartRoutine(RefreshAfterTwoFrames());
}

engine::Routine PathIndicator::RefreshAfterTwoFrames() {
    co_await engine::WaitFrames(2);
    points_ = CollectPoints();
    if (engine::LineRenderer* line = rend.Get()) line->SetPositions(points_);
}

std::vector<Vec3> PathIndicator::CollectPoints() const {
    const Path* current = path.Get();
    if (!current) return {};
    std::vector<Vec3> points = current->GetAllWaypointList();
    // The path graph has no cycles (broken at initialisation); the guard bounds a graph
    // edited afterwards.
    for (size_t guard = 0; !current->IsEnd() && guard < 10000; ++guard) {
        const Path* next = current->GetNextShortestPath();
        // With no open way on, the line stops at the end of the last path reached.
        if (!next) return points;
        std::vector<Vec3> more = next->GetAllWaypointList();
        points.insert(points.end(), more.begin(), more.end());
        current = next;
    }
    // A loop that is walked round gets its first waypoint again to close the line; one that warps
    // back stays open.
    if (current->IsEnd() && current->loop && !current->warpToStart)
        points.push_back(current->GetFirstWP());
    return points;
}

}  // namespace game
