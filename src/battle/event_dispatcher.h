#pragma once
// EventDispatcher: the app shell's event bus, a scene singleton mapping an EventID to the
// listeners registered for it. A listener takes the posting component and an untyped
// parameter (empty for none). Listeners run in registration order; one that throws (or whose
// target object is gone) is logged and removed, and the post goes on with the next.
// A post reaches the listeners registered when it began: one removed during the post is not
// called later in it, one added during it waits for the next post, and none is skipped.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "runtime/singleton.h"

namespace game {

enum class EventID : int32_t {
    None = 0,
    EnemyDead = 1,
    PlayerDead = 2,
    SpawnEnemy = 3,
    SpawnPlayer = 4,
    Revive = 5,
    ChangeGold = 6,
    ChangeGem = 7,
    ChangeStamina = 8,
    Evolve = 9,
    BreakShield = 10,
    HaveShield = 11,
    IngameGetExpItem = 12,
    FinishJusticeWheel = 13,
    FinishRingOfFire = 14,
    FinishShaperBeam = 15,
    EnemyOutOfRange = 16,
    AddIconCooldown = 17,
    ChangeEquipArtifact = 18,
    UpgradeArtifact = 19,
    UpdateSlideLoading = 20,
    LoadingComplete = 21,
    MaxLevelSkill = 22,
    KillEnemy = 23,
    PickSkill = 24,
    SoldOutFirstPurchase = 25,
    BuySuccessStarterPack = 26,
    OpenChest = 27,
};

// A bus listener. Copies are the same listener: registering a copy twice calls it twice, and
// removing a copy removes one registration. A target, when named, is the object the listener
// works on; once it is gone the listener is dead.
class EventCallback {
public:
    using Function = std::function<void(engine::Component* sender, const std::any& param)>;

    EventCallback() = default;  // the null listener
    explicit EventCallback(Function fn, engine::Object* target = nullptr);

    void operator()(engine::Component* sender, const std::any& param) const;
    bool IsNull() const { return !fn_; }
    // Null, or its target destroyed.
    bool IsDead() const;
    bool operator==(const EventCallback& o) const { return fn_ == o.fn_; }

private:
    std::shared_ptr<const Function> fn_;
    engine::Ref<engine::Object> target_;
    bool hasTarget_ = false;
};

class EventDispatcher
    : public engine::ComponentOf<EventDispatcher, SingletonMono<EventDispatcher>> {
public:
    // ---- listeners ----
    void RegisterListener(EventID eventID, const EventCallback& callback);
    void RemoveListener(EventID eventID, const EventCallback& callback);
    // Drops null and dead listeners everywhere.
    void RemoveRedundancies();
    void ClearAllListener();
    // Number of ids that currently have listeners (not the number of listeners).
    size_t ListenerCount() const { return _listenersDict.size(); }
    size_t ListenerCount(EventID eventID) const;

    // ---- posting ----
    void PostEvent(EventID eventID, engine::Component* sender, const std::any& param = {});

private:
    struct Registration {
        EventCallback callback;
        uint64_t id = 0;  // tells apart two registrations of the same callback
    };
    // Runs one listener; false (logged) when it failed.
    static bool Call(EventID eventID, const EventCallback& listener, engine::Component* sender,
                     const std::any& param);
    // The registration `id` of the event, or nullptr when it is gone.
    const Registration* Find(EventID eventID, uint64_t id) const;
    void Remove(EventID eventID, uint64_t id);

    std::map<EventID, std::vector<Registration>> _listenersDict;
    uint64_t lastId_ = 0;
};

// The same calls as free helpers taking the calling component first; they reach the
// dispatcher of the component's World.
namespace EventDispatcherExtension {
void RegisterListener(engine::Component& sender, EventID eventID, const EventCallback& callback);
void PostEvent(engine::Component& sender, EventID eventID, const std::any& param);
void PostEvent(engine::Component& sender, EventID eventID);
}  // namespace EventDispatcherExtension

}  // namespace game
