#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// The nearest object from `from` up through its parents with an enabled handler of type H.
template <class H>
GameObject* HandlerFor(GameObject* from) {
    for (GameObject* go = from; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
        for (auto& c : go->components())
            if (c->enabled() && !c->IsBeingDestroyed() && ComponentCast<H>(c.get())) return go;
    }
    return nullptr;
}

// Calls `f` on every enabled handler of type H on the object, if it is still active.
template <class H, class F>
void Send(GameObject* go, F f) {
    if (!go || !go->activeInHierarchy()) return;
    std::vector<H*> handlers;
    for (auto& c : go->components())
        if (c->enabled() && !c->IsBeingDestroyed())
            if (auto* h = ComponentCast<H>(c.get())) handlers.push_back(h);
    for (H* h : handlers) f(*h);
}

// The topmost element taking the pointer at `p` within one object's subtree (the last one
// drawn wins). Returns whether anything in the subtree takes the pointer, and marks each
// element whose subtree holds nothing that does, and that no layout group places, as free of
// the pointer (Transform::SetPointerFree): moving it cannot change what is under the pointer.
bool RaycastTree(GameObject& go, const RectSpace& space, const GroupState& group, Vec2 p,
                 GameObject*& best, bool placed) {
    bool takes = false, places = false;
    for (auto& c : go.components()) {
        if (!places && c->enabled() && ComponentCast<LayoutGroup>(c.get())) places = true;
        if (takes || !group.blocksRaycasts) continue;
        const Graphic* g = c->AsGraphic();
        if (!g || !g->enabled() || !g->raycastTarget || g->IsBeingDestroyed()) continue;
        takes = true;
        if (std::fabs(space.toScreen.Determinant()) < 1e-12f) continue;
        if (space.rect.Contains(space.toScreen.Inverse().Apply(p))) best = &go;
    }
    for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf()) continue;
        if (RaycastTree(c, RectTransform::ChildSpace(space, c), group.Child(c), p, best, places))
            takes = true;
    }
    go.transform().SetPointerFree(!takes && !placed);
    return takes;
}

}  // namespace

UiSystem::UiSystem(const UiSystem& other) : ComponentOf(other) {}

UiSystem& UiSystem::Of(World& world) {
    if (UiSystem* ui = Find(world)) return *ui;
    GameObject* host = world.CreateObject("[UI]");
    world.DontDestroyOnLoad(host);
    return *host->AddComponent<UiSystem>();
}

UiSystem* UiSystem::Find(World& world) {
    for (PointerLayer* layer : world.pointerLayers())
        if (auto* ui = dynamic_cast<UiSystem*>(layer)) return ui;
    return nullptr;
}

void UiSystem::OnEnable() {
    if (!registered_) world().AddPointerLayer(this);
    registered_ = true;
}

void UiSystem::OnDisable() {
    if (registered_) world().RemovePointerLayer(this);
    registered_ = false;
}

UiAssets& UiSystem::assets() {
    if (!assets_) assets_ = std::make_unique<UiAssets>(world().resources());
    return *assets_;
}

// ---- canvases ----

void UiSystem::AddCanvas(Canvas* canvas) {
    NoteInterfaceChange();
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    NoteInterfaceChange();
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& ref : canvases_) {
        Canvas* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || c->IsBeingDestroyed()) continue;
        // Only root canvases: a canvas inside another is part of that one's tree.
        if (c->transform().parent() &&
            c->transform().parent()->gameObject().GetComponentInParent<Canvas>())
            continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::AddLayoutGroup(LayoutGroup* group) {
    NoteInterfaceChange();
    if (std::find(layoutGroups_.begin(), layoutGroups_.end(), group) == layoutGroups_.end())
        layoutGroups_.emplace_back(group);
}

void UiSystem::RemoveLayoutGroup(LayoutGroup* group) {
    NoteInterfaceChange();
    std::erase_if(layoutGroups_,
                  [group](const Ref<LayoutGroup>& g) { return !g || g.Get() == group; });
}

void UiSystem::UpdateLayout() {
    std::vector<std::pair<int, LayoutGroup*>> live;  // (depth, group)
    for (auto& ref : layoutGroups_) {
        LayoutGroup* g = ref.Get();
        if (!g || !g->isActiveAndEnabled() || g->IsBeingDestroyed()) continue;
        int depth = 0;
        for (Transform* t = g->transform().parent(); t; t = t->parent()) ++depth;
        live.emplace_back(depth, g);
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, g] : live) g->Apply();
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
    GameObject* best = nullptr;
    for (Canvas* c : Canvases()) {
        GameObject& root = c->gameObject();
        RaycastTree(root, c->Space(), GroupState::Of(root), screen, best, false);
    }
    return best;
}

// ---- pointer ----

bool UiSystem::RoutePointer(World& world) {
    Pointer in = world.input().pointer();
    bool unchanged = routed_ && routedVersion_ == world.interfaceVersion() && !in.down && !in.up &&
                     in.position == pointer_.position && in.id == pointer_.pointerId;
    if (unchanged && checkSkippedRoutes) CheckSkipped(world, in.position);
    if (!unchanged) UpdateLayout();
    GameObject* hit = unchanged ? hit_.Get() : Raycast(in.position);
    // What the handlers below change (a click that hides its window, an enter that shows a
    // tooltip) is after this look under the pointer: it must count for the next frame.
    routedVersion_ = world.interfaceVersion();
    pointer_.delta = in.position - pointer_.position;
    pointer_.position = in.position;
    pointer_.pointerId = in.id;
    pointer_.pointerEnter = hit;
    pointer_.pointerPress = pressTarget_.Get();
    pointer_.pointerDrag = dragSource_.Get();
    hit_ = hit;
    if (!unchanged) UpdateHover(hit);  // the same element as last frame: no enter, no exit
    if (in.down) Press(hit);
    if (pressing_ && (in.held || in.up)) Drag();
    if (in.up) Release(hit);
    routed_ = true;
    return hit != nullptr;
}

void UiSystem::CheckSkipped(World& world, Vec2 at) {
    uint64_t before = world.interfaceVersion();
    UpdateLayout();
    GameObject* fresh = Raycast(at);
    if (fresh == hit_.Get() && world.interfaceVersion() == before) return;
    ++missedChanges_;
    log::Errorf(
        "UI: a change went unsignalled: frame {} kept {} under the pointer, the interface "
        "now has {}{}",
        world.time().frameCount, hit_ ? hit_->name() : "nothing", fresh ? fresh->name() : "nothing",
        world.interfaceVersion() == before ? "" : " and its layout moved");
}

bool UiSystem::IsPointerOver(World&) const {
    return hit_.Get() != nullptr;
}

void UiSystem::UpdateHover(GameObject* hit) {
    std::vector<GameObject*> chain;  // root first
    for (GameObject* go = hit; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        chain.insert(chain.begin(), go);
    auto inChain = [&chain](GameObject* go) {
        return std::find(chain.begin(), chain.end(), go) != chain.end();
    };
    std::vector<GameObject*> old;
    for (auto& ref : hovered_)
        if (GameObject* go = ref.Get()) old.push_back(go);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if (!inChain(*it))
            Send<UiPointerExitHandler>(*it, [&](auto& h) { h.OnPointerExit(pointer_); });
    for (GameObject* go : chain)
        if (std::find(old.begin(), old.end(), go) == old.end())
            Send<UiPointerEnterHandler>(go, [&](auto& h) { h.OnPointerEnter(pointer_); });
    hovered_.assign(chain.begin(), chain.end());
}

void UiSystem::Press(GameObject* hit) {
    pressing_ = true;
    pointer_.pressPosition = pointer_.position;
    pointer_.dragging = false;
    GameObject* down = hit ? HandlerFor<UiPointerDownHandler>(hit) : nullptr;
    GameObject* click = hit ? HandlerFor<UiPointerClickHandler>(hit) : nullptr;
    pressTarget_ = down ? down : click;
    clickTarget_ = click;
    dragTarget_ = hit ? HandlerFor<UiDragHandler>(hit) : nullptr;
    pointer_.pointerPress = pressTarget_.Get();
    dragSource_ = pressTarget_ ? pressTarget_.Get() : hit;
    pointer_.pointerDrag = dragSource_.Get();
    if (down) Send<UiPointerDownHandler>(down, [&](auto& h) { h.OnPointerDown(pointer_); });
}

void UiSystem::Drag() {
    bool began = false;
    if (!pointer_.dragging &&
        Vec2::Distance(pointer_.position, pointer_.pressPosition) >= dragThreshold) {
        pointer_.dragging = true;
        began = true;
        Send<UiDragHandler>(dragTarget_.Get(), [&](auto& h) { h.OnBeginDrag(pointer_); });
    }
    if (pointer_.dragging && (began || pointer_.delta.SqrLength() > 0))
        Send<UiDragHandler>(dragTarget_.Get(), [&](auto& h) { h.OnDrag(pointer_); });
}

void UiSystem::Release(GameObject* hit) {
    if (!pressing_) return;
    Send<UiPointerUpHandler>(pressTarget_.Get(), [&](auto& h) { h.OnPointerUp(pointer_); });
    GameObject* clickHere = hit ? HandlerFor<UiPointerClickHandler>(hit) : nullptr;
    bool dragTaken = pointer_.dragging && dragTarget_;
    if (clickHere && clickHere == clickTarget_.Get() && !dragTaken)
        Send<UiPointerClickHandler>(clickHere, [&](auto& h) { h.OnPointerClick(pointer_); });
    if (pointer_.dragging && hit)
        Send<UiDropHandler>(HandlerFor<UiDropHandler>(hit), [&](auto& h) { h.OnDrop(pointer_); });
    if (pointer_.dragging)
        Send<UiDragHandler>(dragTarget_.Get(), [&](auto& h) { h.OnEndDrag(pointer_); });
    pressing_ = false;
    pointer_.dragging = false;
    pointer_.pointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    pressTarget_.Reset();
    dragSource_.Reset();
    clickTarget_.Reset();
    dragTarget_.Reset();
}

}  // namespace engine
