#pragma once
// SelectInfo: the answer of a build-point query: which platform node the pointer is over,
// whether a tower may go there and which templates may be built on it.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace game {

class BuildPlatform;
class NodeTD;
class UnitTower;

struct SelectInfo {
    SelectInfo() = default;
    // What may be built on a node of a platform: the buildable list without the templates
    // whose type reached its limit, those the platform forbids, and only mines where a tower
    // would cut a creep path.
    SelectInfo(BuildPlatform* platform, int ID);
    // An invalid answer with a reason, at a world point when one is known.
    static SelectInfo Invalid(std::string text, bool hasPoint = false, engine::Vec3 point = {});

    // ---- queries ----
    bool AvailableForBuild() const;
    bool CanBuildTower(int prefabID) const;
    engine::Vec3 GetPos() const;
    engine::Quat GetRot() const;
    bool HasValidPoint() const { return !invalidPoint; }
    bool HasWorldPoint() const { return !invalidPoint || hasWorldPoint; }
    UnitTower* GetTower() const;
    bool IsOccupied() const;
    NodeTD* GetNode() const;

    // ---- state ----
    engine::Ref<BuildPlatform> platform;
    int nodeID = -1;
    bool invalidPoint = false;
    bool hasWorldPoint = false;                         // a world point is known although invalid
    std::string invalidText;                            // why the point is invalid
    std::vector<engine::Ref<UnitTower>> buildableList;  // templates that may go here
    engine::Vec3 buildPoint;                            // where the dragged tower is shown
};

}  // namespace game
