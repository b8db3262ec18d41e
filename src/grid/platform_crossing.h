#pragma once
// PlatformCrossing: a route of creeps across a walkable platform. The platform keeps the
// routes that cross it, asks them whether a tower may take a node, and tells them when its
// nodes change. Creep paths are such routes; they live above the grid and implement this.
#include <vector>

#include "platform/component.h"

namespace game {

class BuildPlatform;

class PlatformCrossing : public engine::Component {
public:
    // The route enters or leaves the platform through the node.
    virtual bool IsEndNodeOn(BuildPlatform* platform, int nodeIdx) const = 0;
    // The route still finds its way across the platform with the node taken.
    virtual bool CheckForNode(BuildPlatform* platform, int nodeIdx) = 0;
    // With the node taken, this route's creeps can still go round by a route not in `ignore`.
    virtual bool CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx,
                                     const std::vector<PlatformCrossing*>& ignore) = 0;
    // A tower was built on or removed from the platform (tower: the one built, or nullptr).
    virtual void UpdatePlatformPath(BuildPlatform* platform, engine::Component* tower) = 0;
};

}  // namespace game
