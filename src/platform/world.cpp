#include "platform/world.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/routine_context.h"
#include "platform/scene.h"

namespace engine {

namespace {
thread_local RoutineContext* g_currentRoutineContext = nullptr;
constexpr int kTickLists = 3;
constexpr unsigned kTickBits[kTickLists] = {kTickFixedUpdate, kTickUpdate, kTickLateUpdate};
enum TickList { kFixedList = 0, kUpdateList = 1, kLateList = 2 };

// The children of an object at one moment, kept on the stack for the usual handful, so that
// activating and deactivating a pooled tree allocates nothing. Only the used slots are built.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Transform*>& children) : n_(children.size()) {
        if (n_ > kLocal) more_.reserve(n_ - kLocal);
        for (size_t i = 0; i < n_; ++i) {
            if (i < kLocal)
                new (&Local()[i]) Ref<GameObject>(&children[i]->gameObject());
            else
                more_.emplace_back(&children[i]->gameObject());
        }
    }
    ~ChildSnapshot() {
        for (size_t i = 0; i < std::min(n_, kLocal); ++i) Local()[i].~Ref();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    size_t size() const { return n_; }
    GameObject* Get(size_t i) { return i < kLocal ? Local()[i].Get() : more_[i - kLocal].Get(); }

private:
    static constexpr size_t kLocal = 16;
    Ref<GameObject>* Local() { return std::launder(reinterpret_cast<Ref<GameObject>*>(local_)); }
    alignas(Ref<GameObject>) unsigned char local_[kLocal * sizeof(Ref<GameObject>)];
    std::vector<Ref<GameObject>> more_;
    size_t n_;
};
}  // namespace

RoutineContext* RoutineContext::Current() {
    return g_currentRoutineContext;
}
RoutineContext::Scope::Scope(RoutineContext* ctx) : previous_(g_currentRoutineContext) {
    g_currentRoutineContext = ctx;
}
RoutineContext::Scope::~Scope() {
    g_currentRoutineContext = previous_;
}

// ---- private state ----

struct World::Impl : RoutineContext {
    explicit Impl(World& w) : world(w) {}

    struct RoutineEntry {
        std::shared_ptr<RoutineState> state;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        bool running = false;
        bool stopped = false;
    };

    World& world;
    std::vector<Component*> ticks[kTickLists];
    bool ticksDirty[kTickLists] = {false, false, false};
    std::vector<Ref<Component>> pendingStarts;
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    struct Delayed {
        Ref<GameObject> object;
        Ref<Component> component;
        double at;
    };
    std::vector<Delayed> delayed;
    std::vector<RoutineEntry> routines;
    uint64_t nextRoutineId = 0;
    const Component* startingOwner = nullptr;  // owner of the routine being resumed
    Ref<Camera> mainCamera;
    double gameTime = 0;  // game time at the start of the current frame

    double GameTime() const override { return world.time_.time; }
    double RealTime() const override { return world.time_.unscaledTime; }
    int64_t Frame() const override { return world.time_.frameCount; }
    void StartChild(std::shared_ptr<RoutineState> child) override;

    RoutineHandle Add(const Component& owner, std::shared_ptr<RoutineState> state);
    void Resume(size_t index);
    bool Ready(const RoutineEntry& e) const;
    void Stop(RoutineEntry& e);
};

// ---- construction ----

World::World(WorldOptions options) : impl_(std::make_unique<Impl>(*this)), random_(options.seed) {
    input_ = std::make_unique<Input>();
    physics_ = std::make_unique<Physics>();
    registry_ = std::make_unique<ComponentRegistry>();
    resources_ = std::make_unique<Resources>(*this, options.dataDir);
    prefs_ = std::make_unique<Preferences>(options.preferencesPath);
    scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
    quitting_ = true;
    // Every object goes, roots in creation order, children before parents, with their
    // OnDisable/OnDestroy; objects made by those calls go in a later pass.
    while (objectCount() > 0) {
        bool removed = false;
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i] && !objects_[i]->transform_.parent_) {
                RemoveNow(*objects_[i]);
                removed = true;
            }
        if (!removed)
            for (auto& o : objects_)
                if (o) {
                    RemoveNow(*o);
                    break;
                }
    }
    impl_->routines.clear();
}

// ---- the frame ----

void World::Frame(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    time_.frameCount++;
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    float dt = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
    impl_->gameTime += dt;
    time_.time = impl_->gameTime;
    time_.deltaTime = dt;

    // 1. input
    input_->BeginFrame(realSeconds);
    scenes_->Poll();
    bool taken = false;
    for (PointerLayer* layer : pointerLayers_)
        if (layer->RoutePointer(*this)) {
            taken = true;
            break;
        }
    if (taken)
        physics_->ResetPointer();
    else
        physics_->RoutePointer(input().pointer(), mainCamera());
    // 2. start
    RunStarts();
    // 3. fixed steps
    RunFixedSteps();
    // 4. update
    RunStarts();
    RunTickList(kUpdateList);
    // 5. routines, then tweens and timers
    RunRoutines();
    for (size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]->Advance(*this);
    // 6. late update
    RunTickList(kLateList);
    // 7. draw
    if (drawer_) drawer_->DrawFrame(*this);
    // 8. destroy
    FlushDestroyed();
}

void World::RunFor(double gameSeconds, float frameSeconds, int64_t maxFrames) {
    double target = time_.time + gameSeconds;
    for (int64_t n = 0; time_.time < target - 1e-9; ++n) {
        if (maxFrames >= 0 && n >= maxFrames) break;
        if (time_.timeScale <= 0 && maxFrames < 0) {
            log::Warning("World::RunFor: the time scale is 0, game time cannot advance");
            break;
        }
        Frame(frameSeconds);
    }
}

void World::RunStarts() {
    // Starts may enable further components; those start in the same pass.
    for (size_t i = 0; i < impl_->pendingStarts.size(); ++i) {
        Component* c = impl_->pendingStarts[i].Get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    impl_->pendingStarts.clear();
}

void World::RunFixedSteps() {
    double frameTime = impl_->gameTime;
    float frameDelta = time_.deltaTime;
    while (time_.fixedTime + time_.fixedDeltaTime <= frameTime + 1e-9) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.time = time_.fixedTime;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.inFixedStep = true;
        RunTickList(kFixedList);
        time_.inFixedStep = false;
    }
    time_.time = frameTime;
    time_.deltaTime = frameDelta;
}

void World::RunTickList(int list) {
    auto& ticks = impl_->ticks[list];
    size_t n = ticks.size();      // components added during the pass start ticking next pass
    constexpr size_t kAhead = 4;  // components are scattered on the heap: fetch ahead
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(ticks[i + kAhead]);
        Component* c = ticks[i];
        if (!c || !c->started_ || c->IsBeingDestroyed()) continue;
        switch (list) {
            case kFixedList:
                c->FixedUpdate();
                break;
            case kUpdateList:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
    if (impl_->ticksDirty[list]) {
        size_t out = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            if (!ticks[i]) continue;
            ticks[i]->tickSlot_[list] = int(out);
            ticks[out++] = ticks[i];
        }
        ticks.resize(out);
        impl_->ticksDirty[list] = false;
    }
}

void World::ApplicationPause(bool paused) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o || o->isTemplate_) continue;
        for (size_t k = 0; k < o->components_.size(); ++k)
            if (o->components_[k]->awoken_) o->components_[k]->OnApplicationPause(paused);
    }
}

void World::ApplicationQuit() {
    quitting_ = true;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o || o->isTemplate_) continue;
        for (size_t k = 0; k < o->components_.size(); ++k)
            if (o->components_[k]->awoken_) o->components_[k]->OnApplicationQuit();
    }
}

// ---- objects ----

GameObject* World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* o = objects_.back().get();
    o->slot_ = objects_.size() - 1;
    if (parent) {
        o->isTemplate_ = parent->gameObject().isTemplate_;
        o->chainActive_ = parent->gameObject().chainActive_;
        o->transform_.parent_ = parent;
        parent->AddChild(o->transform_);
        InterfaceChangedAt(*o);
    }
    return o;
}

GameObject* World::CreateTemplate(std::string name) {
    GameObject* o = CreateObject(std::move(name));
    o->isTemplate_ = true;
    return o;
}

namespace {
// Points references that lead into the original tree at the matching copies.
class RefRemapper final : public FieldVisitor {
public:
    explicit RefRemapper(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
    using FieldVisitor::Visit;
    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, int&) override {}
    void Visit(std::string_view, int64_t&) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, double&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, Vec2&) override {}
    void Visit(std::string_view, Vec3&) override {}
    void Visit(std::string_view, Quat&) override {}
    void Visit(std::string_view, Color&) override {}
    void VisitEnum(std::string_view, int&, const std::string_view*, int) override {}
    void VisitRef(std::string_view, RefSlot slot) override {
        if (!slot.current) return;
        if (auto it = map_.find(slot.current); it != map_.end()) slot.assign(slot.ref, it->second);
    }
    bool BeginRecord(std::string_view) override { return true; }
    void EndRecord() override {}
    size_t BeginList(std::string_view, size_t currentSize) override { return currentSize; }
    void EndList() override {}

private:
    const std::unordered_map<const Object*, Object*>& map_;
};
}  // namespace

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool activate) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<Component*> copies;
    // Copy the tree without running any life cycle yet.
    std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src,
                                                                         Transform* into) {
        GameObject* o = CreateObject(src.name_, into);
        o->layer_ = src.layer_;
        o->activeSelf_ = src.activeSelf_;
        o->chainActive_ = o->activeSelf_ && (!into || into->gameObject().chainActive_);
        o->transform_.localPosition_ = src.transform_.localPosition_;
        o->transform_.localRotation_ = src.transform_.localRotation_;
        o->transform_.localScale_ = src.transform_.localScale_;
        map[&src] = o;
        for (auto& c : src.components_) {
            if (c->IsBeingDestroyed()) continue;
            auto clone = c->Clone();
            clone->owner_ = o;
            if (clone->AsRectTransform()) o->transform_.interface_ = true;
            map[c.get()] = clone.get();
            copies.push_back(clone.get());
            o->components_.push_back(std::move(clone));
        }
        for (Transform* child : src.transform_.children())
            if (!child->gameObject().IsBeingDestroyed()) copy(child->gameObject(), &o->transform_);
        return o;
    };
    GameObject* root = copy(original, parent);
    root->activeSelf_ = activate;
    root->RefreshChainActive();
    InterfaceChangedAt(*root);
    RefRemapper remap(map);
    for (Component* c : copies) c->Fields(remap);
    if (root->activeInHierarchy()) Activate(*root);
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    // Place it before it wakes, so Awake and OnEnable see the final pose.
    GameObject* o = Instantiate(original, parent, false);
    o->transform_.SetPosition(position);
    o->transform_.SetRotation(rotation);
    o->SetActive(true);
    return o;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform_.root()->gameObject().dontDestroyOnLoad_ = true;
}

std::vector<GameObject*> World::SceneRoots() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform_.parent_ && !o->isTemplate_ && !o->IsBeingDestroyed())
            roots.push_back(o.get());
    return roots;
}

GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o && o->name_ == name && o->activeInHierarchy() && !o->IsBeingDestroyed())
            return o.get();
    return nullptr;
}

Camera* World::mainCamera() const {
    return impl_->mainCamera.Get();
}
void World::SetMainCamera(Camera* camera) {
    impl_->mainCamera = camera;
}

void World::SetScreenSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != screenWidth_ || height != screenHeight_) InterfaceChanged();
    screenWidth_ = width;
    screenHeight_ = height;
}

void World::InterfaceChangedAt(const GameObject& object) {
    if (object.InInterface()) InterfaceChanged();
}

void World::AddPointerLayer(PointerLayer* layer) {
    pointerLayers_.push_back(layer);
}
void World::RemovePointerLayer(PointerLayer* layer) {
    std::erase(pointerLayers_, layer);
}
bool World::IsPointerOverInterface() const {
    for (PointerLayer* layer : pointerLayers_)
        if (layer->IsPointerOver(const_cast<World&>(*this))) return true;
    return false;
}
void World::AddFrameService(FrameService* service) {
    frameServices_.push_back(service);
}
void World::RemoveFrameService(FrameService* service) {
    std::erase(frameServices_, service);
}

// ---- life cycle ----

void World::OnComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    InterfaceChangedAt(o);
    if (!o.activeInHierarchy()) return;  // wakes when the object is first activated
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.IsBeingDestroyed() && o.activeInHierarchy()) EnableComponent(c);
}

void World::OnComponentEnabledChanged(Component& c) {
    InterfaceChangedAt(c.gameObject());
    if (!c.awoken_ || !c.gameObject().activeInHierarchy()) return;
    if (c.enabled_ && !c.enabledNotified_)
        EnableComponent(c);
    else if (!c.enabled_ && c.enabledNotified_)
        DisableComponent(c);
}

void World::OnActiveChanged(GameObject& object) {
    InterfaceChangedAt(object);
    if (object.activeInHierarchy())
        Activate(object);
    else
        Deactivate(object);
}

void World::Activate(GameObject& object) {
    Ref<GameObject> self(&object);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.IsBeingDestroyed()) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
            if (!self || !object.activeInHierarchy()) return;
        }
        if (c.enabled_ && !c.enabledNotified_) EnableComponent(c);
        if (!self || !object.activeInHierarchy()) return;  // a callback deactivated it
    }
    ChildSnapshot children(object.transform_.children());
    for (size_t i = 0; i < children.size(); ++i)
        if (GameObject* ch = children.Get(i); ch && ch->activeSelf_ && ch->activeInHierarchy())
            Activate(*ch);
}

void World::Deactivate(GameObject& object) {
    ChildSnapshot children(object.transform_.children());
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* ch = children.Get(i); ch && ch->activeSelf_) Deactivate(*ch);
    for (size_t i = object.components_.size(); i-- > 0;) {
        Component& c = *object.components_[i];
        StopRoutinesOf(c);
        if (c.enabledNotified_) DisableComponent(c);
    }
}

void World::EnableComponent(Component& c) {
    c.enabledNotified_ = true;
    AddToTicks(c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        impl_->pendingStarts.emplace_back(&c);
    }
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    c.enabledNotified_ = false;
    RemoveFromTicks(c);
    c.OnDisable();
}

void World::AddToTicks(Component& c) {
    for (int l = 0; l < kTickLists; ++l) {
        if (!(c.ticks_ & kTickBits[l]) || c.tickSlot_[l] >= 0) continue;
        c.tickSlot_[l] = int(impl_->ticks[l].size());
        impl_->ticks[l].push_back(&c);
    }
}

void World::RemoveFromTicks(Component& c) {
    for (int l = 0; l < kTickLists; ++l) {
        if (c.tickSlot_[l] < 0) continue;
        impl_->ticks[l][c.tickSlot_[l]] = nullptr;
        c.tickSlot_[l] = -1;
        impl_->ticksDirty[l] = true;
    }
}

// ---- destruction ----

void World::Destroy(GameObject* object, float delay) {
    if (!object || object->IsBeingDestroyed()) return;
    if (delay > 0) {
        impl_->delayed.push_back({Ref<GameObject>(object), {}, time_.time + delay});
        return;
    }
    MarkDestroyed(*object);
    InterfaceChangedAt(*object);
    impl_->destroyQueue.emplace_back(object);
}

void World::Destroy(Component* component, float delay) {
    if (!component || component->IsBeingDestroyed()) return;
    if (delay > 0) {
        impl_->delayed.push_back({{}, Ref<Component>(component), time_.time + delay});
        return;
    }
    component->beingDestroyed_ = true;
    InterfaceChangedAt(component->gameObject());
    impl_->componentDestroyQueue.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object) return;
    RemoveNow(*object);
    CloseObjectGapsIfSparse();
}

void World::CloseObjectGapsIfSparse() {
    if (objectGaps_ * 2 <= objects_.size()) return;
    size_t out = 0;
    for (auto& o : objects_) {
        if (!o) continue;
        o->slot_ = out;
        objects_[out++] = std::move(o);
    }
    objects_.resize(out);
    objectGaps_ = 0;
}

void World::MarkDestroyed(GameObject& object) {
    object.beingDestroyed_ = true;
    for (auto& c : object.components_) c->beingDestroyed_ = true;
    for (Transform* t : object.transform_.children_)
        if (t) MarkDestroyed(t->gameObject());
}

void World::FlushDestroyed() {
    auto& delayed = impl_->delayed;
    for (size_t i = 0; i < delayed.size();) {
        if (delayed[i].at > time_.time + 1e-9) {
            ++i;
            continue;
        }
        Impl::Delayed d = delayed[i];
        delayed.erase(delayed.begin() + long(i));
        if (GameObject* o = d.object.Get()) Destroy(o);
        if (Component* c = d.component.Get()) Destroy(c);
    }
    // OnDestroy callbacks may destroy more; keep going until nothing is left.
    while (!impl_->destroyQueue.empty() || !impl_->componentDestroyQueue.empty()) {
        auto components = std::move(impl_->componentDestroyQueue);
        impl_->componentDestroyQueue.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get()) RemoveComponentNow(*c);
        auto queue = std::move(impl_->destroyQueue);
        impl_->destroyQueue.clear();
        for (auto& ref : queue)
            if (GameObject* o = ref.Get()) RemoveNow(*o);
    }
    CloseObjectGapsIfSparse();
}

void World::RemoveComponentNow(Component& c) {
    GameObject& o = c.gameObject();
    StopRoutinesOf(c);
    if (c.enabledNotified_) DisableComponent(c);
    if (c.awoken_) c.OnDestroy();
    RemoveFromTicks(c);
    InterfaceChangedAt(o);
    auto& list = o.components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) {
            list.erase(list.begin() + long(i));
            break;
        }
    o.transform_.interface_ = false;
    for (auto& left : list)
        if (left->AsRectTransform()) o.transform_.interface_ = true;
}

void World::RemoveNow(GameObject& object) {
    // Leaves its slot in objects_ empty; callers close the gaps (CloseObjectGapsIfSparse).
    object.beingDestroyed_ = true;
    InterfaceChangedAt(object);
    if (object.activeInHierarchy()) Deactivate(object);
    while (!object.transform_.children_.empty()) {
        Transform* last = object.transform_.children_.back();
        RemoveNow(last->gameObject());
    }
    for (size_t i = object.components_.size(); i-- > 0;) {
        Component& c = *object.components_[i];
        c.beingDestroyed_ = true;
        StopRoutinesOf(c);
        if (c.awoken_) c.OnDestroy();
        RemoveFromTicks(c);
    }
    // OnDestroy may have added children or components; they go too.
    while (!object.transform_.children_.empty())
        RemoveNow(object.transform_.children_.back()->gameObject());
    if (Transform* parent = object.transform_.parent_) parent->RemoveChild(object.transform_);
    object.transform_.parent_ = nullptr;
    if (object.slot_ < objects_.size() && objects_[object.slot_].get() == &object) {
        objects_[object.slot_].reset();
        ++objectGaps_;
    }
}

// ---- routines ----

RoutineHandle World::Impl::Add(const Component& owner, std::shared_ptr<RoutineState> state) {
    state->id = ++nextRoutineId;
    RoutineEntry e;
    e.state = std::move(state);
    e.owner = Ref<Component>(const_cast<Component*>(&owner));
    e.ownerKey = &owner;
    ++owner.routineEntries_;
    routines.push_back(std::move(e));
    return RoutineHandle{routines.back().state->id};
}

void World::Impl::Resume(size_t index) {
    routines[index].running = true;
    auto state = routines[index].state;  // keeps the frame alive while it runs
    const Component* previousOwner = startingOwner;
    startingOwner = routines[index].ownerKey;
    state->wait = {};
    {
        RoutineContext::Scope scope(this);
        state->handle.resume();
    }
    startingOwner = previousOwner;
    // `routines` may have grown (entries are only appended while routines run, and removed
    // after the pass), so the entry is still at `index`.
    RoutineEntry& e = routines[index];
    e.running = false;
    if (state->handle.done()) state->done = true;
    if (e.stopped) Stop(e);
}

void World::Impl::StartChild(std::shared_ptr<RoutineState> child) {
    if (!startingOwner) return;
    Add(*startingOwner, std::move(child));
    Resume(routines.size() - 1);  // Add appends
}

bool World::Impl::Ready(const RoutineEntry& e) const {
    const WaitCondition& w = e.state->wait;
    switch (w.kind) {
        case WaitCondition::Kind::None:
            return true;
        case WaitCondition::Kind::GameTime:
            return world.time_.time >= w.until - 1e-9;
        case WaitCondition::Kind::RealTime:
            return world.time_.unscaledTime >= w.until - 1e-9;
        case WaitCondition::Kind::Frame:
            return world.time_.frameCount >= w.frame;
        case WaitCondition::Kind::Predicate:
            return !w.predicate || w.predicate();
        case WaitCondition::Kind::Child:
            return !w.child || w.child->done;
    }
    return true;
}

void World::Impl::Stop(RoutineEntry& e) {
    if (e.running) {  // it is stopping itself: finish after it suspends
        e.stopped = true;
        return;
    }
    e.stopped = true;
    if (e.state->wait.kind == WaitCondition::Kind::Child && e.state->wait.child) {
        auto child = e.state->wait.child;
        for (auto& other : routines)
            if (other.state == child && !other.stopped) Stop(other);
    }
    e.state->done = true;
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    auto state = routine.Release();
    if (!state) return {};
    if (!owner.isActiveAndEnabled()) {
        log::Warningf("Cannot start a routine on {}: its object is inactive", owner.TypeName());
        return {};
    }
    RoutineHandle h = impl_->Add(owner, state);
    impl_->Resume(impl_->routines.size() - 1);
    return h;
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& e : impl_->routines)
        if (e.state->id == handle.id && !e.stopped) impl_->Stop(e);
}

void World::StopRoutinesOf(const Component& owner) {
    if (owner.routineEntries_ == 0) return;  // most components never run one
    for (auto& e : impl_->routines)
        if (e.ownerKey == &owner && !e.stopped) impl_->Stop(e);
}

size_t World::routineCount() const {
    size_t n = 0;
    for (auto& e : impl_->routines)
        if (!e.stopped && !e.state->done) ++n;
    return n;
}

void World::RunRoutines() {
    auto& routines = impl_->routines;
    size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        auto& e = routines[i];
        if (e.stopped || e.state->done || e.running) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        if (impl_->Ready(e)) impl_->Resume(i);
    }
    std::erase_if(routines, [](const Impl::RoutineEntry& e) {
        if (e.running || !(e.stopped || e.state->done)) return false;
        if (Component* owner = e.owner.Get()) --owner->routineEntries_;
        return true;
    });
}

}  // namespace engine
