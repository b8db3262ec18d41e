#pragma once
// The three singleton bases of the app-wide managers. Each concrete manager T derives from one
// of them and is reached through T::Instance(world).
//
//   SingletonMonoDontDestroy<T>  found in the scene, else built from the template
//                                "Managers/<T>" and kept across scene loads
//   SingletonMono<T>             found in the scene, else a bare object; a second T created in
//                                a scene is destroyed at once
//   Singleton<T>                 found in the scene, else a bare object kept across scene loads
//
// The World is the explicit context: a lookup names the World it searches. The state of each
// base is per concrete type and belongs to one World at a time; it is bound to a hidden marker
// template of that World (templates live exactly as long as their World), so a new World (a new
// run in the same process, as tests and batch runs do) starts with fresh state.
//
// A manager derives through ComponentOf, which supplies Clone and TypeName:
//   class GameManager : public engine::ComponentOf<GameManager,
//   SingletonMonoDontDestroy<GameManager>>
// Subclasses that override Awake or OnDestroy call the base version first; one that overrides
// OnApplicationQuit calls it last, since after it Instance() gives nothing (work on the way out
// that reaches the manager through Instance() would find none).
#include <mutex>
#include <string>

#include "platform/component.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace game {

namespace singleton_detail {

// Makes `marker` belong to `world`; true when the state had to start afresh.
inline bool BindToWorld(engine::Ref<engine::GameObject>& marker, engine::World& world,
                        std::string_view typeName) {
    if (marker && &marker->world() == &world) return false;
    marker = world.CreateTemplate("(singleton state) " + std::string(typeName));
    return true;
}

}  // namespace singleton_detail

// ---- SingletonMonoDontDestroy ----
template <class T>
class SingletonMonoDontDestroy : public engine::Component {
public:
    // The one instance, or nullptr after the live instance was destroyed or the app quit, or
    // when neither the scene nor the template "Managers/<T>" provides one.
    static T* Instance(engine::World& world) {
        std::lock_guard lock(_lock);
        Bind(world);
        if (applicationIsQuitting) return nullptr;
        if (_instance && _instance->IsBeingDestroyed()) {
            if (persistent_) return nullptr;  // going for good: its OnDestroy ends the manager
            _instance.Reset();                // going with its scene: find or build another
        }
        if (!_instance) Resolve(world);
        return _instance.Get();
    }
    static bool IsQuitting() { return applicationIsQuitting; }

    void OnDestroy() override {
        std::lock_guard lock(_lock);
        bool live = _instance.Get() == this;
        // A duplicate, or a scene-bound instance going with its scene, must not end the
        // manager for the rest of the run; only the persistent live instance, or quitting, does.
        if (live && (persistent_ || world().isQuitting())) applicationIsQuitting = true;
        if (live) _instance.Reset();
    }
    void OnApplicationQuit() override { applicationIsQuitting = true; }

private:
    static void Bind(engine::World& world) {
        if (singleton_detail::BindToWorld(marker_, world, Name())) {
            _instance.Reset();
            applicationIsQuitting = false;
            persistent_ = false;
        }
    }
    static std::string_view Name() { return engine::FieldVisitor::TypeNameOf<T>(); }

    static void Resolve(engine::World& world) {
        auto found = world.FindObjectsOfType<T>();
        if (!found.empty()) {
            _instance = found.front();
            persistent_ = false;
            return;
        }
        std::string path = "Managers/" + std::string(Name());
        engine::GameObject* tmpl = world.resources().LoadTemplate(path);
        if (!tmpl) return;
        engine::GameObject* copy = world.Instantiate(*tmpl);
        T* manager = copy->GetComponent<T>();
        if (!manager) {
            engine::log::Warningf("Template {} carries no {}", path, Name());
            world.Destroy(copy);
            return;
        }
        _instance = manager;
        persistent_ = true;
        copy->SetName("(singleton) " + std::string(Name()));
        world.DontDestroyOnLoad(copy);
    }

    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline bool persistent_ = false;                 // _instance was built from the template
    static inline engine::Ref<engine::GameObject> marker_;  // the World this state belongs to
};

// ---- SingletonMono ----
template <class T>
class SingletonMono : public engine::Component {
public:
    static T* Instance(engine::World& world) {
        std::lock_guard lock(syncRoot);
        Bind(world);
        if (!Live()) {
            instance = world.FindObjectOfType<T>();
            if (!Live()) {
                engine::GameObject* go = world.CreateObject("");
                T* made = go->AddComponent<T>();
                go->SetName(std::string(made->TypeName()));
                instance = made;
            }
        }
        return instance.Get();
    }
    // True while no instance is stored.
    static bool IsNull() { return !Live(); }

    void Awake() override {
        std::lock_guard lock(syncRoot);
        Bind(world());
        if (Live() && instance.Get() != this) {
            engine::log::Warningf("A second {} was created; destroying it", TypeName());
            world().Destroy(&gameObject());
            return;
        }
        instance = static_cast<T*>(this);
    }

private:
    static void Bind(engine::World& world) {
        if (singleton_detail::BindToWorld(marker_, world, engine::FieldVisitor::TypeNameOf<T>()))
            instance.Reset();
    }
    static bool Live() { return instance && !instance->IsBeingDestroyed(); }

    static inline engine::Ref<T> instance;
    static inline std::recursive_mutex syncRoot;
    static inline engine::Ref<engine::GameObject> marker_;
};

// ---- Singleton ----
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance(engine::World& world) {
        std::lock_guard lock(m_Lock);
        Bind(world);
        if (m_ShuttingDown) {
            engine::log::Warning("[Singleton] Instance '" + std::string(Name()) +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        if (m_Instance && m_Instance->IsBeingDestroyed()) {
            if (persistent_) return nullptr;
            m_Instance.Reset();
        }
        if (!m_Instance) {
            m_Instance = world.FindObjectOfType<T>();
            persistent_ = false;
            if (!m_Instance) {
                engine::GameObject* go = world.CreateObject(std::string(Name()) + " (Singleton)");
                m_Instance = go->AddComponent<T>();
                persistent_ = true;
                world.DontDestroyOnLoad(go);
            }
        }
        return m_Instance.Get();
    }

    void OnDestroy() override {
        std::lock_guard lock(m_Lock);
        if (m_Instance.Get() != this) return;  // a duplicate changes nothing
        if (persistent_ || world().isQuitting()) m_ShuttingDown = true;
        m_Instance.Reset();
    }
    void OnApplicationQuit() override { m_ShuttingDown = true; }

private:
    static void Bind(engine::World& world) {
        if (singleton_detail::BindToWorld(marker_, world, Name())) {
            m_Instance.Reset();
            m_ShuttingDown = false;
            persistent_ = false;
        }
    }
    static std::string_view Name() { return engine::FieldVisitor::TypeNameOf<T>(); }

    static inline engine::Ref<T> m_Instance;
    static inline std::recursive_mutex m_Lock;
    static inline bool m_ShuttingDown = false;
    static inline bool persistent_ = false;  // m_Instance was created here, not found
    static inline engine::Ref<engine::GameObject> marker_;
};

}  // namespace game
