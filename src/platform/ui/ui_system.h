#pragma once
// UiSystem: the interface's side of the World's one input path. It keeps the live canvases,
// finds the element under the pointer (canvases by sort order, within one canvas the last
// drawn on top), and sends pointer events to it. A press over an element that takes the
// pointer goes to the interface only: the World's colliders see nothing that frame.
//
// One pointer is followed (Input::pointer): the first touch when there are touches, otherwise
// the mouse with its left button. What takes the pointer: an active Graphic with raycastTarget,
// inside its rectangle, with every group fader above it blocking raycasts.
//
// Each frame (World step "input"): layout is brought up to date, the element under the pointer
// is found, enter/exit go to the hovered chain, then down, drag, up, click and drop. When the
// pointer neither moved nor pressed or released and nothing in the interface changed since the
// last frame (World::interfaceVersion), the layout and the element under the pointer are as
// they were, so that work is skipped and the answers of the last frame stand.
// A drop goes to the drop handler under the pointer when a press that moved past the drag
// threshold is released; its pointerDrag names the object the press began on (nullptr when
// the press began outside the interface, e.g. on a collider).
//
// There is one UiSystem per World, made on first use (UiSystem::Of) on a hidden object that
// survives scene loads.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_assets.h"
#include "platform/world.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutGroup;

class UiSystem : public ComponentOf<UiSystem>, public PointerLayer {
public:
    UiSystem() = default;
    UiSystem(const UiSystem&);  // copies start empty

    // The World's interface system, made when there is none yet.
    static UiSystem& Of(World& world);
    // The World's interface system, or nullptr when none was made.
    static UiSystem* Find(World& world);

    void OnEnable() override;
    void OnDisable() override;

    // ---- canvases ----
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Live canvases in drawing order (bottom first).
    std::vector<Canvas*> Canvases() const;
    // Applies every live layout group, parents before children.
    void UpdateLayout();
    void AddLayoutGroup(LayoutGroup* group);
    void RemoveLayoutGroup(LayoutGroup* group);

    // ---- pointer ----
    bool RoutePointer(World& world) override;
    bool IsPointerOver(World& world) const override;
    // The element that takes the pointer at a screen point (nullptr when none).
    GameObject* Raycast(Vec2 screen) const;
    // Movement (screen pixels) after which a press becomes a drag.
    float dragThreshold = 5;
    // A check for the change signal itself: frames that skip the routing still lay out and look
    // under the pointer, and an answer that differs is logged as an error and counted.
    static inline bool checkSkippedRoutes = false;
    int missedChanges() const { return missedChanges_; }
    const PointerEventData& pointer() const { return pointer_; }

    // ---- assets ----
    UiAssets& assets();

private:
    void CheckSkipped(World& world, Vec2 at);
    void UpdateHover(GameObject* hit);
    void Press(GameObject* hit);
    void Drag();
    void Release(GameObject* hit);

    std::vector<Ref<Canvas>> canvases_;  // in registration order
    std::vector<Ref<LayoutGroup>> layoutGroups_;
    std::unique_ptr<UiAssets> assets_;
    PointerEventData pointer_;
    Ref<GameObject> hit_;                   // element under the pointer this frame
    std::vector<Ref<GameObject>> hovered_;  // the hovered chain, root first
    Ref<GameObject> pressTarget_;           // got the down event
    Ref<GameObject> dragSource_;            // the object the press began on
    Ref<GameObject> clickTarget_;           // would get the click
    Ref<GameObject> dragTarget_;            // gets drag events
    bool pressing_ = false;                 // a press is under way
    bool registered_ = false;
    bool routed_ = false;         // a frame was routed
    uint64_t routedVersion_ = 0;  // the interface version after the last routing
    int missedChanges_ = 0;
};

}  // namespace engine
