/*
 * Keeps listeners in one list per event id and posts events to them while those lists may change.
 * PostEvent notes the ids of the registrations, looks each up again through Find when its turn
 * comes, runs it through Call, and has Remove drop it if Call reports a failure. Ids come from one
 * counter shared by all events. Removal erases an event's map entry once its list is empty, which
 * lets ListenerCount() without an argument answer from the map's size.
 */
#include "battle/event_dispatcher.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/log.h"

namespace game {

// ---- EventCallback ----

EventCallback::EventCallback(Function fn, engine::Object* target)
    : fn_(fn ? std::make_shared<const Function>(std::move(fn)) : nullptr),
      target_(target),
      hasTarget_(target != nullptr) {}

void EventCallback::operator()(engine::Component* sender, const std::any& param) const {
    // These throws are how a null or dead listener leaves the bus during a post: Call catches them
    // and returns false, and PostEvent then removes the registration.
    if (!fn_) throw std::runtime_error("null listener");
    // An empty target_ alone could mean that no target was ever named, so hasTarget_ is needed to
    // tell that from a target since destroyed.
    if (hasTarget_ && !target_) throw std::runtime_error("listener's target was destroyed");
    (*fn_)(sender, param);
}

bool EventCallback::IsDead() const {
    return !fn_ || (hasTarget_ && !target_);
}

// ---- EventDispatcher ----

void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
    _listenersDict[eventID].push_back({callback, ++lastId_});
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    // Equality compares the shared function pointer, so a callback built anew from the same lambda
    // does not match. Only the earliest match goes: with A, B, A registered, removing A leaves B,
    // A.
    auto entry = std::find_if(list.begin(), list.end(),
                              [&](const Registration& r) { return r.callback == callback; });
    if (entry != list.end()) list.erase(entry);
    if (list.empty()) _listenersDict.erase(it);
}

void EventDispatcher::RemoveRedundancies() {
    for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
        std::erase_if(it->second, [](const Registration& r) { return r.callback.IsDead(); });
        // Erasing yields the next iterator, so the loop does not advance from a map node that no
        // longer exists.
        it = it->second.empty() ? _listenersDict.erase(it) : std::next(it);
    }
}

void EventDispatcher::ClearAllListener() {
    _listenersDict.clear();
}

size_t EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listenersDict.find(eventID);
    return it == _listenersDict.end() ? 0 : it->second.size();
}

void EventDispatcher::PostEvent(EventID eventID, engine::Component* sender, const std::any& param) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    // The registrations present now, taken once: listeners may change the list while they run.
    std::vector<uint64_t> ids;
    ids.reserve(it->second.size());
    for (const Registration& r : it->second) ids.push_back(r.id);
    for (uint64_t id : ids) {
        // A pointer kept from before the loop could dangle, since a listener that registers
        // another may make the vector reallocate; the id stays valid as a key.
        const Registration* r = Find(eventID, id);
        if (!r) continue;  // removed by an earlier listener of this post
        // The copy shares ownership of the function, so it outlives a listener that removes itself
        // while running. After the call r may dangle and must not be used.
        EventCallback listener = r->callback;
        if (!Call(eventID, listener, sender, param)) Remove(eventID, id);
    }
}

bool EventDispatcher::Call(EventID eventID, const EventCallback& listener,
                           engine::Component* sender, const std::any& param) {
    try {
        listener(sender, param);
        return true;
    } catch (const std::exception& e) {
        engine::log::Errorf("EventDispatcher: a listener of event {} failed and was removed: {}",
                            int(eventID), e.what());
    } catch (...) {
        engine::log::Errorf("EventDispatcher: a listener of event {} failed and was removed",
                            int(eventID));
    }
    return false;
}

const EventDispatcher::Registration* EventDispatcher::Find(EventID eventID, uint64_t id) const {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return nullptr;
    for (const Registration& r : it->second)
        if (r.id == id) return &r;
    return nullptr;
}

void EventDispatcher::Remove(EventID eventID, uint64_t id) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    // Matching by id spares other registrations of the same callback, and does nothing if the
    // failing listener had already removed itself.
    std::erase_if(it->second, [&](const Registration& r) { return r.id == id; });
    if (it->second.empty()) _listenersDict.erase(it);
}

// ---- EventDispatcherExtension ----

namespace EventDispatcherExtension {

void RegisterListener(engine::Component& sender, EventID eventID, const EventCallback& callback) {
    EventDispatcher::Instance(sender.world())->RegisterListener(eventID, callback);
}

void PostEvent(engine::Component& sender, EventID eventID, const std::any& param) {
    EventDispatcher::Instance(sender.world())->PostEvent(eventID, &sender, param);
}

void PostEvent(engine::Component& sender, EventID eventID) {
    PostEvent(sender, eventID, std::any{});
}

}  // namespace EventDispatcherExtension

}  // namespace game
