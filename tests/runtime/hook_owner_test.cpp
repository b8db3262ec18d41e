// Who holds a set of process-wide hooks: the first live component to claim them, until it goes;
// a component that goes while another holds them leaves them be.
#include "runtime/hook_owner.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/component.h"
#include "platform/gameobject.h"
#include "platform/world.h"

using namespace game;

namespace {

// A manager that connects one process-wide hook answering with its own value, the way the
// game's managers connect theirs.
class HookedManager : public engine::ComponentOf<HookedManager> {
public:
    static inline HookOwner<HookedManager> owner;
    static inline std::function<int()> hook;
    int value = 0;

    void Awake() override {
        if (owner.Claim(*this)) hook = [this] { return value; };
    }
    void OnDestroy() override {
        if (owner.Release(*this)) hook = nullptr;
    }
};

HookedManager* AddManager(engine::World& world, int value) {
    engine::GameObject* o = world.CreateObject("Manager");
    o->SetActive(false);
    auto* m = o->AddComponent<HookedManager>();
    m->value = value;
    o->SetActive(true);
    return m;
}

int Ask() {
    return HookedManager::hook ? HookedManager::hook() : -1;
}

TEST(HookOwner, TheHooksGoWithTheWorldOfTheirHolder) {
    ASSERT_FALSE(HookedManager::hook);
    {
        engine::World first;
        AddManager(first, 1);
        EXPECT_EQ(Ask(), 1);
    }
    EXPECT_FALSE(HookedManager::hook) << "nothing answers for a World that is gone";
    EXPECT_EQ(HookedManager::owner.Holder(), nullptr);
    engine::World second;
    HookedManager* m = AddManager(second, 2);
    EXPECT_EQ(Ask(), 2);
    EXPECT_EQ(HookedManager::owner.Holder(), m);
    second.Destroy(&m->gameObject());
    second.Frame(1.f / 60);
    EXPECT_FALSE(HookedManager::hook);
}

// A scene replaced in one World: its manager is on its way out when the new one wakes, and
// goes at the end of the frame.
TEST(HookOwner, AHolderGoingLateLeavesTheNewHoldersHooks) {
    engine::World world;
    HookedManager* leaving = AddManager(world, 4);
    world.Destroy(&leaving->gameObject());  // removed at the end of the frame
    AddManager(world, 5);
    EXPECT_EQ(Ask(), 5) << "a holder on its way out gives way";
    world.Frame(1.f / 60);
    EXPECT_EQ(Ask(), 5) << "and takes nothing with it when it goes";
}

}  // namespace
