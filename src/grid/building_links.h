#pragma once
// Calls from the build grid into the layers above it (the paths, the tower manager and the
// towers). Each hook is connected once at start-up by the side that owns it;
// unset hooks fall back to the values a scene without those parts would have.
#include <functional>

namespace engine {
class Component;
}

namespace game {

class BuildPlatform;

struct BuildingLinks {
    // Cell size of every platform (TowerManager::GetGridSize). Unset: 1.
    static inline std::function<float()> gridSize;
    // Whether the tower component standing on a node is a mine (UnitTower::IsMine): mines do not
    // block creeps. Unset: no tower is a mine.
    static inline std::function<bool(const engine::Component& tower)> towerIsMine;
    // Formats a platform the way the tower manager does (TowerManager::FormatPlatform). Unset:
    // the platform formats itself with GridSize() and no texture adjustment.
    static inline std::function<void(BuildPlatform& platform)> formatPlatform;
    // Every crossing route of a platform was re-routed: the paths update their distances to the
    // end (Path::UpdateDistToEndOnAllPath). Unset: nothing.
    static inline std::function<void()> routesChanged;
};

// The current cell size, through BuildingLinks::gridSize.
inline float GridSize() {
    if (BuildingLinks::gridSize) {
        float g = BuildingLinks::gridSize();
        if (g > 0) return g;
    }
    return 1.f;
}

}  // namespace game
