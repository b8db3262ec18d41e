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
    if (!fn_) throw std::runtime_error("null listener");
    if (hasTarget_ && !target_) throw std::runtime_error("listener's target was destroyed");
    (*fn_)(sender, param);
}

bool EventCallback::IsDead() const { return !fn_ || (hasTarget_ && !target_); }

// ---- EventDispatcher ----

void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
    _listenersDict[eventID].push_back(callback);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    for (auto entry = list.begin(); entry != list.end(); ++entry)
        if (*entry == callback) {
            list.erase(entry);
            break;
        }
    if (list.empty()) _listenersDict.erase(it);
}

void EventDispatcher::RemoveRedundancies() {
    for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
        auto& list = it->second;
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].IsDead()) list.erase(list.begin() + std::ptrdiff_t(i));
        it = list.empty() ? _listenersDict.erase(it) : std::next(it);
    }
}

void EventDispatcher::ClearAllListener() { _listenersDict.clear(); }

size_t EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listenersDict.find(eventID);
    return it == _listenersDict.end() ? 0 : it->second.size();
}

void EventDispatcher::PostEvent(EventID eventID, engine::Component* sender, const std::any& param) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    // The count is taken once: listeners registered during the post wait for the next one.
    // The list is looked up again each time, because a listener may change or empty it.
    int n = int(it->second.size());
    for (int i = 0; i < n; ++i) {
        auto found = _listenersDict.find(eventID);
        if (found == _listenersDict.end() || i >= int(found->second.size())) break;
        EventCallback listener = found->second[size_t(i)];
        if (Call(eventID, listener, sender, param)) continue;
        RemoveFailed(eventID, size_t(i), listener);
        --n;
        --i;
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

void EventDispatcher::RemoveFailed(EventID eventID, size_t index, const EventCallback& listener) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    // The failing listener may have moved while it ran; remove that very entry.
    if (index >= list.size() || !(list[index] == listener)) {
        auto pos = std::find(list.begin(), list.end(), listener);
        if (pos == list.end()) return;
        index = size_t(pos - list.begin());
    }
    list.erase(list.begin() + std::ptrdiff_t(index));
    if (list.empty()) _listenersDict.erase(it);
}

// ---- EventDispatcherExtension ----

namespace EventDispatcherExtension {

void RegisterListener(engine::Component& sender, EventID eventID, const EventCallback& callback) {
    EventDispatcher::Instance(sender.world())->RegisterListener(eventID, callback);
}

void PostEvent(engine::Component& sender, EventID eventID, const std::any& param) {
    EventDispatcher::Instance(sender.world())->PostEvent(eventID, &sender, param);
}

void PostEvent(engine::Component& sender, EventID eventID) { PostEvent(sender, eventID, std::any{}); }

}  // namespace EventDispatcherExtension

}  // namespace game
