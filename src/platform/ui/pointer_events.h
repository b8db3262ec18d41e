#pragma once
// Pointer events of interface elements. A component receives an event by implementing the
// matching handler; the interface system delivers each event to the nearest object, from the
// element under the pointer up through its parents, that has a handler for it (so a button
// also reacts to a press on its icon). Enter and exit go to every object in the hovered chain.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = -1;                  // -1 the mouse, otherwise the finger id
    Vec2 position;                       // screen pixels now
    Vec2 delta;                          // movement since the last frame
    Vec2 pressPosition;                  // where the press began
    bool dragging = false;               // moved past the drag threshold while pressed
    GameObject* pointerEnter = nullptr;  // element under the pointer
    GameObject* pointerPress = nullptr;  // object that received the press
    GameObject* pointerDrag = nullptr;   // the drag source (object pressed), for drops
};

class UiPointerEnterHandler {
public:
    virtual ~UiPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class UiPointerExitHandler {
public:
    virtual ~UiPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class UiPointerDownHandler {
public:
    virtual ~UiPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class UiPointerUpHandler {
public:
    virtual ~UiPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class UiPointerClickHandler {
public:
    virtual ~UiPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};
class UiDropHandler {
public:
    virtual ~UiDropHandler() = default;
    virtual void OnDrop(const PointerEventData& e) = 0;
};

// A list of listeners called in the order they were added. Listeners may add or remove
// listeners while it is invoked; changes take effect from the next Invoke. Listeners are added
// by code at run time and belong to their object: a copy (an instantiated template) starts
// with none.
template <class... Args>
class UiEvent {
public:
    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }
    using Listener = std::function<void(Args...)>;
    uint64_t AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    uint64_t lastId_ = 0;
};

// Callbacks for any element that has no control of its own (slots, icons, panels).
class PointerCallbacks : public ComponentOf<PointerCallbacks>,
                         public UiPointerEnterHandler,
                         public UiPointerExitHandler,
                         public UiPointerDownHandler,
                         public UiPointerUpHandler,
                         public UiPointerClickHandler,
                         public UiDropHandler {
public:
    UiEvent<const PointerEventData&> onPointerEnter, onPointerExit, onPointerDown, onPointerUp,
        onPointerClick, onDrop;

    void OnPointerEnter(const PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { onPointerExit.Invoke(e); }
    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnDrop(const PointerEventData& e) override { onDrop.Invoke(e); }
};

}  // namespace engine
