#pragma once
// LevelDisplay: whatever shows a tower's level (the row of stars over it). The tower only says
// which level to show; how it looks is up to the screens, which implement this.
#include "platform/component.h"

namespace game {

class LevelDisplay : public engine::Component {
public:
    virtual void SetStarLevel(int level) = 0;
};

}  // namespace game
