#pragma once
// The fixed physics layers the building and path code casts against. They mirror the hub's
// layer getters (Kestrom::GetLayer...); the scene's layer setup must match.
#include "platform/physics.h"

namespace game::layers {

inline constexpr int kTerrain = 31;
inline constexpr int kPath = 30;
inline constexpr int kPlatform = 29;
inline constexpr int kTower = 28;
inline constexpr int kCreep = 27;
inline constexpr int kObstacle = 26;
inline constexpr int kNoBuild = 25;

}  // namespace game::layers
