#pragma once
// World: the explicit context of a running game. It owns every object, the clock, and the
// engine services (input, physics, resources, preferences, random), and runs the frame.
//
// One frame, in order:
//   1. input        queued input events are applied; pointer events are routed (interface
//                   first, then colliders)
//   2. start        pending Start calls
//   3. fixed steps  as many as the accumulated scaled time asks for (FixedUpdate each)
//   4. update       Update on every component that asked for it
//   5. routines     suspended routines whose wait is over are resumed
//   6. late update  LateUpdate
//   7. draw         the renderer seam, if one is set
//   8. destroy      objects and components destroyed this frame (or whose delay ran out) are
//                   removed: OnDisable, OnDestroy, then freed
// Changes to the tick lists during a step take effect after that step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace engine {

class Input;
class Physics;
class Resources;
class Preferences;
class SceneManager;
class ComponentRegistry;
class Camera;

// Something drawn at the end of every frame (the window or the off-screen target).
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void DrawFrame(World& world) = 0;
};

// Something that sees pointer events before the world's colliders (the interface).
class PointerLayer {
public:
    virtual ~PointerLayer() = default;
    // Called once a frame after input is applied; returns true when it took the pointer,
    // so colliders receive no pointer events this frame.
    virtual bool RoutePointer(World& world) = 0;
    virtual bool IsPointerOver(World& world) const = 0;
};

// Something advanced once a frame after routines and before late update (tweens, timers).
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void Advance(World& world) = 0;
};

struct WorldOptions {
    std::string dataDir = RINGHOLD_DATA_DIR;  // root of data files
    std::string preferencesPath;              // empty: in memory only
    uint64_t seed = 1;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- the frame ----
    // Runs one frame of `realSeconds` of real time.
    void Frame(float realSeconds);
    // Runs frames of fixed length until `gameSeconds` of game time have passed (or maxFrames).
    void RunFor(double gameSeconds, float frameSeconds = 1.f / 60.f, int64_t maxFrames = -1);
    const Time& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float seconds) { time_.fixedDeltaTime = seconds; }
    // Sends OnApplicationPause / OnApplicationQuit to every live component.
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    bool isQuitting() const { return quitting_; }

    // ---- objects ----
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Copies a tree (a template or a live object). References inside the tree point into the
    // copy; references outside stay. The copy is active unless `activate` is false.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool activate = true);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Marks an inactive object tree owned by the world as a template: never ticked, never
    // awoken, kept across scene loads.
    GameObject* CreateTemplate(std::string name);
    // Deferred: the object goes at the end of this frame, or after `delay` game seconds.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Immediate removal, for tear-down code only.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);
    // Root objects of the scene (not templates), in creation order.
    std::vector<GameObject*> SceneRoots() const;
    // Every live component of type T in the scene, in creation order of their objects.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : SceneRoots())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : SceneRoots())
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    GameObject* Find(std::string_view name) const;  // first active scene object by name
    size_t objectCount() const { return objects_.size() - objectGaps_; }

    // ---- services ----
    Input& input() { return *input_; }
    Physics& physics() { return *physics_; }
    Resources& resources() { return *resources_; }
    Preferences& prefs() { return *prefs_; }
    SceneManager& scenes() { return *scenes_; }
    ComponentRegistry& registry() { return *registry_; }
    Random& random() { return random_; }
    Camera* mainCamera() const;
    void SetMainCamera(Camera* camera);
    // Screen size in pixels (the window's, or the off-screen target's).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    // ---- interface changes ----
    // Goes up whenever something that an interface tree's layout or pointer hit depends on may
    // have changed: an element's rectangle or pose, activation, components coming, going or
    // being switched on or off under an interface element, the hierarchy, the screen size, and
    // the fields changed through their setters (RectTransform, CanvasGroup, Graphic). The
    // interface routes the pointer and lays itself out again only when it moved (or the pointer
    // did). Objects outside interface trees never count, so a battle's creeps cost nothing here.
    uint64_t interfaceVersion() const { return interfaceVersion_; }
    void InterfaceChanged() { ++interfaceVersion_; }
    // InterfaceChanged when `object` is an interface element or lies inside one.
    void InterfaceChangedAt(const GameObject& object);

    // ---- seams for the renderer, the interface and frame services ----
    void SetFrameDrawer(FrameDrawer* drawer) { drawer_ = drawer; }
    void AddPointerLayer(PointerLayer* layer);
    void RemovePointerLayer(PointerLayer* layer);
    bool IsPointerOverInterface() const;
    void AddFrameService(FrameService* service);
    void RemoveFrameService(FrameService* service);
    const std::vector<PointerLayer*>& pointerLayers() const { return pointerLayers_; }
    const std::vector<FrameService*>& frameServices() const { return frameServices_; }

    // ---- routines (use Component::StartRoutine) ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    size_t routineCount() const;

    // ---- for components (called by Component and GameObject) ----
    void OnComponentAttached(Component& component);
    void OnComponentEnabledChanged(Component& component);
    void OnActiveChanged(GameObject& object);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct Impl;

    void RunStarts();
    void RunFixedSteps();
    void RunTickList(int list);
    void RunRoutines();
    void FlushDestroyed();
    void Activate(GameObject& object);    // awake/enable a subtree that became active
    void Deactivate(GameObject& object);  // disable a subtree that became inactive
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void AddToTicks(Component& c);
    void RemoveFromTicks(Component& c);
    void MarkDestroyed(GameObject& object);
    void RemoveNow(GameObject& object);
    void RemoveComponentNow(Component& c);
    // Closes the gaps removals left in objects_ once they are more than half of it, keeping
    // the creation order (so each removal costs constant time on average).
    void CloseObjectGapsIfSparse();

    Time time_;
    double accumulator_ = 0;
    bool quitting_ = false;
    int screenWidth_ = 1280, screenHeight_ = 720;
    uint64_t interfaceVersion_ = 0;
    Random random_;
    // In creation order; a removed object leaves a null gap until CloseObjectGapsIfSparse.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t objectGaps_ = 0;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<ComponentRegistry> registry_;
    FrameDrawer* drawer_ = nullptr;
    std::vector<PointerLayer*> pointerLayers_;
    std::vector<FrameService*> frameServices_;
};

}  // namespace engine
