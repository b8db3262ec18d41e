#pragma once
// WorldRenderer: draws one frame of a world through its main camera. It clears to the
// camera's background colour, gathers the primitives of every enabled renderer component on
// an active object, and paints them by sorting order, then far to near; screen-space marks
// (bars, floating text) come last. Without a main camera only the clear happens.
//
// OverlayDrawer: anything drawn over the world afterwards (the interface canvas).
#include "platform/render/draw_list.h"
#include "platform/render/painter.h"

namespace engine {

class World;
class GameObject;

class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void DrawOverlay(Painter& painter, World& world) = 0;
};

class WorldRenderer {
public:
    void Draw(World& world, Painter& painter);
    // Primitives painted in the last frame (for tests and statistics).
    size_t lastPrimitiveCount() const { return lastCount_; }

private:
    void CollectTree(GameObject& object, const WorldView& view);

    DrawList list_;
    size_t lastCount_ = 0;
};

}  // namespace engine
