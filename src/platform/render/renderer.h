#pragma once
// Renderer: base of the components that draw their object in the world. Each frame the world
// renderer asks every enabled renderer on an active object to add its primitives to the draw
// list; renderers with a lower sortingOrder are drawn first (ground tiles, range markers),
// and within one order far objects before near ones.
#include "platform/component.h"
#include "platform/render/draw_list.h"

namespace engine {

class Renderer : public Component {
public:
    int sortingOrder = 0;  // lower draws first, whatever the depth

    virtual void Collect(const WorldView& view, DrawList& list) = 0;

protected:
    void RendererFields(FieldVisitor& v) { v("sortingOrder", sortingOrder); }
};

}  // namespace engine
