#pragma once
// ObjectPoolManager: recycles the scene objects the battle creates and removes all the time
// (creeps, projectiles, effects). One Pool per template keeps parked (inactive) instances for
// reuse; spawning takes one, returning parks it under the manager's node. Everything spawned
// through the manager is returned through it.
//
// Each spawn gets a serial number. A timed return belongs to the spawn it was made for: if the
// instance came back and went out again to someone else meanwhile, the timed return does nothing.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/component.h"
#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class ObjectPoolManager;

// The instances of one template.
class Pool {
public:
    struct Active {
        engine::Ref<engine::GameObject> object;
        uint64_t serial = 0;  // which spawn handed it out
    };

    Pool(engine::GameObject& prefab, ObjectPoolManager& manager);
    // Moved, never copied, when the manager's list of pools grows (a deque's move may
    // allocate, which would otherwise make the list copy every pool and its lookups).
    Pool(Pool&&) noexcept = default;
    Pool& operator=(Pool&&) noexcept = default;

    engine::GameObject* Spawn(engine::Vec3 pos, engine::Quat rot, uint64_t serial);
    // True when the object belongs to this pool (parked now, or already parked).
    bool Unspawn(engine::GameObject& obj);
    void MatchObjectCount(int count);
    int GetTotalObjectCount() const { return int(inactiveList.size() + activeList.size()); }
    void Clear();
    // The serial of the spawn that handed `obj` out, or 0 when it is not out.
    uint64_t SerialOf(const engine::GameObject& obj) const;

    // True when `obj` is parked in this pool.
    bool Holds(const engine::GameObject& obj) const;

    engine::Ref<engine::GameObject> prefab;
    // Parked, under the manager's node; the longest parked goes out first.
    std::deque<engine::Ref<engine::GameObject>> inactiveList;
    std::vector<Active> activeList;  // handed out, in no particular order
    int cap = 1000;                  // largest count a pre-warm request may fill

private:
    engine::GameObject* Park(engine::GameObject& obj);
    static bool Usable(const engine::Ref<engine::GameObject>& obj);
    void DropDead();
    void Reindex();
    void Hand(engine::GameObject& obj, uint64_t serial);
    ObjectPoolManager* manager_;
    // Lookups by object, so that returning and asking take constant time however many are out.
    std::unordered_map<const engine::GameObject*, size_t> activeAt_;  // place in activeList
    std::unordered_set<const engine::GameObject*> parked_;            // those in inactiveList
};

// Marker naming the pool of an instance.
class PoolIdentify : public engine::ComponentOf<PoolIdentify> {
public:
    Pool* pool = nullptr;
};

class ObjectPoolManager : public engine::ComponentOf<ObjectPoolManager> {
public:
    static inline engine::Ref<ObjectPoolManager> instance;
    static inline bool disablePooling = false;  // create and destroy directly

    // ---- the live manager ----
    static void Init(engine::World& world);
    static engine::Transform* GetOPMTransform();

    // ---- spawning (activeDuration > 0: returned by itself after that many seconds) ----
    static engine::GameObject* Spawn(engine::GameObject* obj, engine::Vec3 pos, engine::Quat rot,
                                     float activeDuration = -1);
    static engine::GameObject* Spawn(engine::GameObject* obj, float activeDuration = -1);
    static engine::Transform* Spawn(engine::Transform* objT, float activeDuration = -1);
    static engine::Transform* Spawn(engine::Transform* objT, engine::Vec3 pos, engine::Quat rot,
                                    float activeDuration = -1);

    // ---- returning ----
    static void Unspawn(engine::GameObject* obj);
    static void Unspawn(engine::Transform* objT);
    // Hides the object after `delay` seconds and parks it one second later.
    static void Unspawn(engine::GameObject* obj, float delay);
    static void Unspawn(engine::Transform* objT, float delay);

    // ---- pools ----
    static int New(engine::GameObject* obj, int count);
    static int New(engine::Transform* objT, int count);
    static int GetPoolID(const engine::GameObject* obj);
    static void ClearAll();

    // ---- component ----
    ObjectPoolManager() = default;
    // A copy starts with no pools: instances belong to the manager that made them.
    ObjectPoolManager(const ObjectPoolManager& other);
    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    bool showUninitiatedPoolWarning = false;
    std::vector<Pool> poolList;  // one per template, in creation order

private:
    static ObjectPoolManager* Live();
    int NewPool(engine::GameObject& obj, int count);
    engine::GameObject* SpawnPooled(engine::GameObject& obj, engine::Vec3 pos, engine::Quat rot,
                                    float activeDuration);
    void StartTimedReturn(engine::GameObject& obj, float delay);
    engine::Routine TimedReturn(engine::Ref<engine::GameObject> obj, uint64_t serial, float delay);
    // True while `obj` is still out on the spawn `serial` (0: not pooled, always true).
    bool StillOut(const engine::GameObject& obj, uint64_t serial) const;
    uint64_t SerialOf(const engine::GameObject& obj) const;

    bool inert_ = false;       // a second manager in the scene
    uint64_t lastSerial_ = 0;  // serial of the latest spawn
};

}  // namespace game
