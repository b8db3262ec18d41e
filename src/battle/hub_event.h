#pragma once
// HubEvent: one multicast event of the hub. Handlers run synchronously, in subscription order,
// inside Raise. A handler removed during a raise is not called later in that raise; a handler
// added during a raise is first called by the next one. A handler that throws ends the raise
// and the exception reaches the raiser.
//
// A handler may name an owner object; once the owner is gone the handler is dropped, so a
// component that forgets to unsubscribe is never called after its destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace game {

// Identifies one subscription; 0 means none.
using HubToken = uint64_t;

template <class... Args>
class HubEvent {
public:
    using Handler = std::function<void(Args...)>;

    // ---- subscribing ----
    HubToken Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    HubToken Subscribe(engine::Object& owner, Handler handler) {
        return Add(std::move(handler), &owner);
    }
    void Unsubscribe(HubToken token) {
        for (auto& e : entries_)
            if (e.token == token) {
                e.removed = true;
                break;
            }
        Compact();
    }
    // Removes every handler of `owner`.
    void Unsubscribe(const engine::Object& owner) {
        for (auto& e : entries_)
            if (e.hasOwner && e.owner.Get() == &owner) e.removed = true;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        Compact();
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (Callable(e)) ++n;
        return n;
    }

    // ---- raising ----
    void Raise(Args... args) {
        if (entries_.empty()) return;
        RaiseGuard guard(*this);
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!Callable(entries_[i])) continue;
            auto handler = entries_[i].handler;  // the list may grow while it runs
            (*handler)(args...);
        }
    }

private:
    struct Entry {
        HubToken token = 0;
        std::shared_ptr<const Handler> handler;
        engine::Ref<engine::Object> owner;
        bool hasOwner = false;
        bool removed = false;
    };
    struct RaiseGuard {
        explicit RaiseGuard(HubEvent& e) : event(e) { ++event.raising_; }
        ~RaiseGuard() {
            --event.raising_;
            event.Compact();
        }
        HubEvent& event;
    };

    HubToken Add(Handler handler, engine::Object* owner) {
        if (!handler) return 0;
        Entry e;
        e.token = ++lastToken_;
        e.handler = std::make_shared<const Handler>(std::move(handler));
        e.hasOwner = owner != nullptr;
        e.owner = owner;
        entries_.push_back(std::move(e));
        return entries_.back().token;
    }
    static bool Callable(const Entry& e) { return !e.removed && (!e.hasOwner || e.owner); }
    // Drops removed entries and those whose owner is gone, unless a raise is walking the list.
    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !Callable(e); });
    }

    std::vector<Entry> entries_;
    HubToken lastToken_ = 0;
    int raising_ = 0;  // nesting depth of Raise calls in progress
};

}  // namespace game
