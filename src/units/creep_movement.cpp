// How a creep walks its route: one move per physics step towards the current route point, the
// hand-over from point to point, section to section and path to path, turning back, re-planning
// across platforms and the lane offset beside the route.
#include <algorithm>
#include <cmath>

#include "grid/astar.h"
#include "grid/building_links.h"
#include "paths/path.h"
#include "platform/log.h"
#include "platform/world.h"
#include "units/unit_creep.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kReachDistance = 0.05f;  // a route point closer than this counts as reached

Vec3 FlatDir(Vec3 from, Vec3 to) {
    return (to - from).Flat().Normalized();
}
}  // namespace

bool UnitCreep::EnableBypass() const {
    return flying && AStar::EnableFlyingBypass();
}

// ---- one step ----

void UnitCreep::Move(float dt) {
    Path* p = path.Get();
    if (!p) return;
    if (reverse && !EnableBypass() && p->hasValidDestination) ClearReverse();
    // The point walked to changes only when the route does (RouteChanged).
    if (!routeCurrent_) {
        if (subPath.empty()) {
            engine::log::Warning("no subpath?");
            return;
        }
        if (subWpIdx >= int(subPath.size())) {
            engine::log::Warning("subWpIdx exceed subpath length?");
            subWpIdx = int(subPath.size()) - 1;
            return;
        }
        targetPos = subPath[size_t(subWpIdx)] + pathOffsetV;
        routeCurrent_ = true;
    }
    const float lastSpeed = currentSpeed;
    Vec3 pos = GetPos();
    Vec3 delta = targetPos - pos;
    float dist = delta.Length();
    if (dist < kReachDistance) {
        NextWaypoint();
        RouteChanged();
    } else {
        currentSpeed = GetSpeed();
        float step = std::min(currentSpeed * dt, dist);
        transform().SetPosition(pos + delta * (step / dist));
    }
    if (!animSent_ || currentSpeed != lastSpeed) {  // the animator keeps the value meanwhile
        AnimPlayMove(currentSpeed);
        animSent_ = true;
    }
}

void UnitCreep::NextWaypoint() {
    for (;;) {
        if (subWpIdx >= 0 && subWpIdx < int(subPath.size()))
            lastTargetPos = subPath[size_t(subWpIdx)];
        if (reverse) {
            MoveReverseReachWaypoint();
            break;
        }
        subWpIdx += 1;
        if (subWpIdx < int(subPath.size())) break;
        if (!EnterNextSection()) return;  // arrived, or waiting at a cut section
        if (!subPath.empty()) break;
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) pathOffsetV = GetPathOffset();
}

// Moves on to the next section (and the next path at the end of this one). False when the
// creep goes no further this step: it reached the destination, or the section ahead has no
// route and the creep waits where it is.
bool UnitCreep::EnterNextSection() {
    Path* p = path.Get();
    if (!p) return false;
    subWpIdx = 0;
    wpIdx += 1;
    if (wpIdx >= p->GetWPCount()) {
        wpIdx = 0;
        if (p->IsEnd()) {
            ReachDestination();
            return false;
        }
        LeavePathForNext(*p);
        p = path.Get();
        if (!p) return false;
    }
    std::vector<Vec3> next = p->GetWP(wpIdx, EnableBypass());
    if (next.empty()) {
        // No route across the section ahead: stay at the point just reached (never walk back
        // into the section behind) until the route opens or the path turns the creep back.
        wpIdx = std::max(0, wpIdx - 1);
        subWpIdx = std::max(0, int(subPath.size()) - 1);
        return false;
    }
    subPath = std::move(next);
    if (Vec3::Distance(subPath.front(), lastTargetPos) < kReachDistance)
        subPath.erase(subPath.begin());
    return true;
}

void UnitCreep::LeavePathForNext(Path& p) {
    p.OnCreepExit(this);
    prevPathList.emplace_back(&p);
    Path* next = EnableBypass() ? p.GetNextShortestPathFlying() : p.GetNextShortestPath();
    path = next;
    if (next) {
        next->OnCreepEnter(this);
    } else {
        engine::log::Warningf("Creep {} found no open path after {}", gameObject().name(),
                              p.gameObject().name());
    }
}

// ---- turning back ----

void UnitCreep::Reverse() {
    RouteChanged();
    reverse = true;
    if (subWpIdx >= 0 && subWpIdx < int(subPath.size())) lastTargetPos = subPath[size_t(subWpIdx)];
    pathOffset = -pathOffset;
    MoveReverseReachWaypoint();
}

void UnitCreep::MoveReverseReachWaypoint() {
    subWpIdx -= 1;
    if (subWpIdx >= 0) return;
    Path* p = path.Get();
    if (!p) return;
    wpIdx -= 1;
    if (wpIdx >= 0) {
        subPath = p->GetWP(wpIdx, EnableBypass());
        subWpIdx = std::max(0, int(subPath.size()) - 1);
        return;
    }
    if (prevPathList.empty()) {
        // Back at the start of the first path, with nowhere further back to go: it waits
        // there until its path has an open route again (Move then ends the turning back).
        wpIdx = 0;
        subWpIdx = 0;
        return;
    }
    p->OnCreepExit(this);
    Path* back = prevPathList.back().Get();
    prevPathList.pop_back();
    path = back;
    if (!back) return;
    wpIdx = back->GetWPCount() - 1;
    back->OnCreepEnter(this);
    WPSection* sec = back->HasBranchingPlatformEnd() ? back->GetWpSec(wpIdx) : nullptr;
    if (sec) {
        subPath = sec->GetPathForUnit(*this, false, -1);
        std::reverse(subPath.begin(), subPath.end());
    } else {
        subPath = back->GetWP(wpIdx, EnableBypass());
    }
    subWpIdx = std::max(0, int(subPath.size()) - 1);
}

void UnitCreep::ClearReverse() {
    RouteChanged();
    reverse = false;
    Path* p = path.Get();
    if (p && p->HasBranchingPlatformEnd() && wpIdx == p->GetWPCount() - 1) {
        if (WPSection* sec = p->GetWpSec(wpIdx)) {
            std::vector<Vec3> route = sec->GetPathForUnit(*this, true, -1);
            if (!route.empty()) {
                subPath = std::move(route);
                subWpIdx = 0;
            }
        }
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) ResetPathOffset();
}

// ---- re-planning across a platform ----

void UnitCreep::ForceAltPath() {
    if (EnableBypass()) return;
    Path* p = path.Get();
    WPSection* sec = p ? p->GetWpSec(wpIdx) : nullptr;
    if (!sec || !sec->isPlatform) return;
    if (altPath.empty()) altPath = sec->GetPathForUnit(*this, !reverse, -1);
    if (altPath.empty()) return;
    RouteChanged();
    const int before = subWpIdx;
    subPath = altPath;
    subWpIdx = before > 1 ? 1 : 0;
    if (before >= 2 && subPath.size() >= 2 && Vec3::Distance(subPath[1], GetPos()) > GridSize())
        subWpIdx = 0;
    altPath = {};
}

// ---- lane offset ----

void UnitCreep::ResetPathOffset() {
    RouteChanged();
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) pathOffsetV = GetPathOffset();
}

Vec3 UnitCreep::GetPathOffset() {
    lastPathOffsetV = pathOffsetV;
    if (subWpIdx < 0 || subWpIdx >= int(subPath.size())) return pathOffsetV;
    Vec3 a = lastTargetPos;
    Vec3 b = subPath[size_t(subWpIdx)];
    Vec3 c = reverse ? NextPointBackward(a, b) : NextPointForward(a, b);
    Vec3 d1 = FlatDir(a, b);
    Vec3 d2 = FlatDir(b, c);
    Vec3 m = (d1 + d2).Normalized();
    float angle = Vec3::Angle(d1, d2);
    float scale = 1 + 0.4142f * std::min(1.f, angle / 90.f);
    return {-m.z * pathOffset * scale, 0, m.x * pathOffset * scale};
}

Vec3 UnitCreep::NextPointForward(Vec3 a, Vec3 b) const {
    if (subWpIdx + 1 < int(subPath.size())) return subPath[size_t(subWpIdx + 1)];
    const Path* p = path.Get();
    if (p) {
        const bool bypass = EnableBypass();
        std::vector<Vec3> next = p->GetWP(wpIdx + 1, bypass);
        if (!next.empty()) return next.front();
        if (!p->IsEnd()) {
            const Path* np = bypass ? p->GetNextShortestPathFlying() : p->GetNextShortestPath();
            if (np) {
                std::vector<Vec3> first = np->GetWP(1, bypass);
                if (!first.empty()) return first.front();
            }
        } else if (p->loop) {
            std::vector<Vec3> first = p->GetWP(0, bypass);
            if (!first.empty()) return first.front();
        }
    }
    return b + (b - a).Normalized();
}

Vec3 UnitCreep::NextPointBackward(Vec3 a, Vec3 b) const {
    if (subWpIdx - 1 >= 0 && subWpIdx - 1 < int(subPath.size()))
        return subPath[size_t(subWpIdx - 1)];
    const bool bypass = EnableBypass();
    if (const Path* p = path.Get()) {
        std::vector<Vec3> prev = p->GetWP(wpIdx - 1, bypass);
        if (!prev.empty()) return prev.front();
    }
    if (!prevPathList.empty())
        if (const Path* last = prevPathList.back().Get()) {
            std::vector<Vec3> tail = last->GetWP(last->GetWPCount() - 1, bypass);
            if (!tail.empty()) return tail.back();
        }
    return b + (b - a).Normalized();
}

// ---- facing ----

void UnitCreep::TurnToTarget(float dt) {
    if (facingCurrent_ || !faceTravelingDir) return;
    Vec3 dir = targetPos - GetPos();
    if (dir.SqrLength() < 1e-12f) return;
    engine::Quat want = engine::Quat::LookRotation(dir);
    engine::Transform& t = transform();
    t.SetRotation(snapToDir ? want : engine::Quat::Slerp(t.rotation(), want, rotateSpeed * dt));
    // Walking straight at a point keeps the direction: a snapping creep turns again only when
    // the point changes.
    facingCurrent_ = snapToDir && routeCurrent_;
}

float UnitCreep::GetMoveAngle() const {
    float a = Vec3::Heading(targetPos - lastTargetPos);
    if (a < 0) a += 360;
    return a >= 360 ? a - 360 : a;
}

// ---- route queries ----

float UnitCreep::GetPathDist() const {
    const Path* p = path.Get();
    return p ? p->cachedDistToEnd : 0;
}

float UnitCreep::GetDistToTargetPos() const {
    return Vec3::Distance(GetPos(), targetPos);
}

}  // namespace game
