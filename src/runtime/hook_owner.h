#pragma once
// HookOwner: which component holds a set of process-wide hooks (static std::function members or
// hook structs) that it connects when it wakes. The hooks are one component's at a time: one
// that wakes while no live holder has them takes them and connects them, and the holder takes
// them down when it goes; a component that goes while another holds them leaves them be. So a
// later World in the same process (the next run of a batch, the next test) never calls through
// them into a World that is gone, and a holder that goes late (the manager of a scene being
// replaced) never takes its successor's hooks with it.
//
//   static inline HookOwner<TowerManager> links_;
//   void Awake()     { if (links_.Claim(*this)) ConnectLinks(); }
//   void OnDestroy() { if (links_.Release(*this)) DisconnectLinks(); }
#include "platform/object.h"
#include "runtime/live_instance.h"

namespace game {

template <class T>
class HookOwner {
public:
    // True when `c` now holds the hooks and is to connect them.
    bool Claim(T& c) {
        if (T* held = LiveInstance(holder_); held && held != &c) return false;
        holder_ = &c;
        return true;
    }
    // True when `c` held the hooks and is to take them down.
    bool Release(const T& c) {
        if (holder_.Get() != &c) return false;
        holder_.Reset();
        return true;
    }
    T* Holder() const { return holder_.Get(); }

private:
    engine::Ref<T> holder_;
};

}  // namespace game
