/*
 * Hands out instances of template objects and takes them back for reuse. The static calls find or
 * create the manager of the object's World, which picks the pool by template; the pool then reuses
 * its front parked instance or instantiates a new one. On return each pool is asked in turn
 * whether the object is its own, and one that no pool claims is destroyed. A pool's two lists are
 * mirrored by two lookups keyed by raw address, so list and lookup have to change together.
 */
#include "runtime/object_pool.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/routine.h"
#include "platform/world.h"
#include "runtime/live_instance.h"

namespace game {

// ---- Pool ----

Pool::Pool(engine::GameObject& prefabObject, ObjectPoolManager& manager)
    : prefab(&prefabObject), manager_(&manager) {}

engine::GameObject* Pool::Spawn(engine::Vec3 pos, engine::Quat rot, uint64_t serial) {
    // Parked instances destroyed behind the pool's back (e.g. with a scene) are skipped.
    while (!inactiveList.empty() && !Usable(inactiveList.front())) {
        parked_.erase(inactiveList.front().Get());
        inactiveList.pop_front();
    }
    engine::GameObject* obj = nullptr;
    if (!inactiveList.empty()) {
        obj = inactiveList.front().Get();
        inactiveList.pop_front();
        parked_.erase(obj);
        obj->transform().SetParent(nullptr);
        obj->transform().SetPosition(pos);
        obj->transform().SetRotation(rot);
        obj->SetActive(true);
    } else {
        if (!prefab) return nullptr;
        obj = manager_->world().Instantiate(*prefab, pos, rot);
    }
    Hand(*obj, serial);
    return obj;
}

void Pool::Hand(engine::GameObject& obj, uint64_t serial) {
    // The size before the push is the index the new entry is about to get.
    activeAt_[&obj] = activeList.size();
    activeList.push_back({&obj, serial});
}

bool Pool::Unspawn(engine::GameObject& obj) {
    auto it = activeAt_.find(&obj);
    // An address can be reused after its object is destroyed, so the stored reference must confirm
    // the match. An object that is not out but already parked still answers true, which keeps the
    // manager from destroying it on a second return.
    if (it == activeAt_.end() || activeList[it->second].object.Get() != &obj) return Holds(obj);
    const size_t at = it->second;
    activeAt_.erase(it);
    // The last entry fills the gap, so removal shifts nothing else: returning A from [A, B, C]
    // moves C to index 0, records 0 for C and drops the last slot.
    if (at + 1 != activeList.size()) {
        activeList[at] = std::move(activeList.back());
        activeAt_[activeList[at].object.Get()] = at;
    }
    activeList.pop_back();
    inactiveList.push_back(Park(obj));
    return true;
}

bool Pool::Holds(const engine::GameObject& obj) const {
    // A parked object hangs under the manager's node; another object at the address of one
    // destroyed behind the pool's back does not.
    return parked_.count(&obj) && obj.transform().parent() == &manager_->transform();
}

void Pool::MatchObjectCount(int count) {
    // A request above the cap is ignored whole, not trimmed: with a cap of 1000, asking for 1001
    // creates nothing.
    if (cap < count || !prefab) return;
    // Dead entries would count towards the total and leave the pool short.
    DropDead();
    // Instances that are out count too: with 3 out and 1 parked, a count of 6 creates 2.
    while (GetTotalObjectCount() < count) {
        engine::GameObject* obj = manager_->world().Instantiate(*prefab, nullptr, false);
        inactiveList.push_back(Park(*obj));
    }
}

// Destroys the instances still handed out as well as the parked ones.
void Pool::Clear() {
    engine::World& world = manager_->world();
    for (auto& r : inactiveList)
        if (r) world.Destroy(r.Get());
    for (auto& a : activeList)
        if (a.object) world.Destroy(a.object.Get());
    inactiveList.clear();
    activeList.clear();
    Reindex();
}

// Zero can mean "not out" because the manager increments its counter before each use, so real
// serials start at 1.
uint64_t Pool::SerialOf(const engine::GameObject& obj) const {
    auto it = activeAt_.find(&obj);
    if (it == activeAt_.end() || activeList[it->second].object.Get() != &obj) return 0;
    return activeList[it->second].serial;
}

// Records the object in the lookup only; the caller must push the returned pointer onto
// inactiveList.
engine::GameObject* Pool::Park(engine::GameObject& obj) {
    obj.SetActive(false);
    obj.transform().SetParent(&manager_->transform());
    parked_.insert(&obj);
    return &obj;
}

bool Pool::Usable(const engine::Ref<engine::GameObject>& obj) {
    return obj && !obj->IsBeingDestroyed();
}

// Instances destroyed behind the pool's back are forgotten.
void Pool::DropDead() {
    std::erase_if(inactiveList, [](const auto& r) { return !Usable(r); });
    std::erase_if(activeList, [](const auto& a) { return !Usable(a.object); });
    // Erasing shifts the later entries, so the recorded indices have to be rebuilt.
    Reindex();
}

void Pool::Reindex() {
    activeAt_.clear();
    parked_.clear();
    for (size_t i = 0; i < activeList.size(); ++i) activeAt_[activeList[i].object.Get()] = i;
    for (auto& r : inactiveList) parked_.insert(r.Get());
}

// ---- the live manager ----

ObjectPoolManager::ObjectPoolManager(const ObjectPoolManager& other)
    : ComponentOf(other), showUninitiatedPoolWarning(other.showUninitiatedPoolWarning) {}

ObjectPoolManager* ObjectPoolManager::Live() {
    return LiveInstance(instance);
}

void ObjectPoolManager::Init(engine::World& world) {
    if (Live() && &Live()->world() == &world) return;
    instance = world.FindObjectOfType<ObjectPoolManager>();
    // The new component stores itself in instance from its Awake; callers dereference Live()
    // straight after this.
    if (!Live()) world.CreateObject("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
}

engine::Transform* ObjectPoolManager::GetOPMTransform() {
    ObjectPoolManager* m = Live();
    return m ? &m->transform() : nullptr;
}

void ObjectPoolManager::Awake() {
    // Only a live manager of the same World blocks this one; one left from another World is
    // replaced.
    if (Live() && Live() != this && &Live()->world() == &world()) {
        engine::log::Error("Error, there are multiple instance of ObjectPoolManager in the scene");
        inert_ = true;
        return;
    }
    instance = this;
}

void ObjectPoolManager::OnDestroy() {
    // A manager that goes after its successor took over must leave the successor's reference
    // alone.
    if (instance.Get() == this) instance.Reset();
}

void ObjectPoolManager::Fields(engine::FieldVisitor& v) {
    v("showUninitiatedPoolWarning", showUninitiatedPoolWarning);
}

// ---- spawning ----

engine::GameObject* ObjectPoolManager::Spawn(engine::GameObject* obj, engine::Vec3 pos,
                                             engine::Quat rot, float activeDuration) {
    if (!obj) {
        engine::log::Warning("NullReferenceException: obj unspecified");
        return nullptr;
    }
    engine::World& world = obj->world();
    if (disablePooling) {
        engine::GameObject* made = world.Instantiate(*obj, pos, rot);
        if (activeDuration > 0) world.Destroy(made, activeDuration);
        return made;
    }
    Init(world);
    return Live()->SpawnPooled(*obj, pos, rot, activeDuration);
}

engine::GameObject* ObjectPoolManager::SpawnPooled(engine::GameObject& obj, engine::Vec3 pos,
                                                   engine::Quat rot, float activeDuration) {
    int id = GetPoolID(&obj);
    if (id < 0) {
        if (showUninitiatedPoolWarning)
            engine::log::Warning("ObjectPoolManager: trying to spawn uninitiated object (" +
                                 obj.name() + "), creating new pool");
        // The new pool is filled with 2 instances, so the spawn below takes one and leaves one
        // parked.
        id = NewPool(obj, 2);
    }
    engine::GameObject* made = poolList[size_t(id)].Spawn(pos, rot, ++lastSerial_);
    if (made && activeDuration > 0) StartTimedReturn(*made, activeDuration);
    return made;
}

engine::GameObject* ObjectPoolManager::Spawn(engine::GameObject* obj, float activeDuration) {
    return Spawn(obj, engine::Vec3::Zero(), engine::Quat::Identity(), activeDuration);
}

engine::Transform* ObjectPoolManager::Spawn(engine::Transform* objT, float activeDuration) {
    return Spawn(objT, engine::Vec3::Zero(), engine::Quat::Identity(), activeDuration);
}

engine::Transform* ObjectPoolManager::Spawn(engine::Transform* objT, engine::Vec3 pos,
                                            engine::Quat rot, float activeDuration) {
    engine::GameObject* made =
        Spawn(objT ? &objT->gameObject() : nullptr, pos, rot, activeDuration);
    return made ? &made->transform() : nullptr;
}

// ---- returning ----

void ObjectPoolManager::Unspawn(engine::GameObject* obj) {
    if (!obj) return;
    ObjectPoolManager* m = Live();
    if (!disablePooling && m) {
        for (Pool& pool : m->poolList)
            if (pool.Unspawn(*obj)) return;
    }
    obj->world().Destroy(obj);
}

void ObjectPoolManager::Unspawn(engine::Transform* objT) {
    Unspawn(objT ? &objT->gameObject() : nullptr);
}

void ObjectPoolManager::Unspawn(engine::GameObject* obj, float delay) {
    if (!obj) return;
    ObjectPoolManager* m = Live();
    if (!m) {
        // No manager to run the timed return: the object is not pooled, so it goes.
        obj->world().Destroy(obj, delay > 0 ? delay + 1 : 1);
        return;
    }
    m->StartTimedReturn(*obj, delay);
}

void ObjectPoolManager::Unspawn(engine::Transform* objT, float delay) {
    Unspawn(objT ? &objT->gameObject() : nullptr, delay);
}

void ObjectPoolManager::StartTimedReturn(engine::GameObject& obj, float delay) {
    for (const Pool& pool : poolList)
        if (pool.Holds(obj)) return;  // already back: a second return does nothing
    // The serial is read now, before any waiting, to tie the return to the current spawn.
    StartRoutine(TimedReturn(&obj, SerialOf(obj), delay));
}

// Others may return or respawn the object during either wait, so both are followed by the same
// check. If spawn 5 came back early and went out again as 6, the serials differ and the routine
// stops. While hidden for the last second the object stays in activeList, so it cannot be handed
// out yet.
engine::Routine ObjectPoolManager::TimedReturn(engine::Ref<engine::GameObject> obj, uint64_t serial,
                                               float delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    if (!obj || !StillOut(*obj, serial)) co_return;
    obj->SetActive(false);
    co_await engine::WaitSeconds(1);
    if (!obj || !StillOut(*obj, serial)) co_return;
    Unspawn(obj.Get());
}

bool ObjectPoolManager::StillOut(const engine::GameObject& obj, uint64_t serial) const {
    return serial == 0 || SerialOf(obj) == serial;
}

uint64_t ObjectPoolManager::SerialOf(const engine::GameObject& obj) const {
    for (const Pool& pool : poolList)
        if (uint64_t s = pool.SerialOf(obj)) return s;
    return 0;
}

// ---- pools ----

int ObjectPoolManager::New(engine::GameObject* obj, int count) {
    if (!obj) return -1;
    Init(obj->world());
    if (disablePooling) return 0;
    return Live()->NewPool(*obj, count);
}

int ObjectPoolManager::New(engine::Transform* objT, int count) {
    return New(objT ? &objT->gameObject() : nullptr, count);
}

// An existing pool is topped up, never shrunk. Callers get an index because growing poolList can
// move the pools and invalidate references to them.
int ObjectPoolManager::NewPool(engine::GameObject& obj, int count) {
    int id = GetPoolID(&obj);
    if (id < 0) {
        poolList.emplace_back(obj, *this);
        id = int(poolList.size()) - 1;
    }
    poolList[size_t(id)].MatchObjectCount(count);
    return id;
}

int ObjectPoolManager::GetPoolID(const engine::GameObject* obj) {
    ObjectPoolManager* m = Live();
    // A null object is refused here, since it would otherwise equal an empty template reference.
    if (!m || !obj) return -1;
    for (size_t i = 0; i < m->poolList.size(); ++i)
        if (m->poolList[i].prefab.Get() == obj) return int(i);
    return -1;
}

void ObjectPoolManager::ClearAll() {
    ObjectPoolManager* m = Live();
    if (!m) return;
    // Dropping a pool does not destroy its objects, so each is cleared first. The serial counter
    // keeps running, so a timed return still waiting cannot match a later spawn.
    for (Pool& pool : m->poolList) pool.Clear();
    m->poolList.clear();
}

}  // namespace game
