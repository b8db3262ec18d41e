// Whether an object counts as active in the hierarchy, through deep trees, switches at any
// level, moves between parents and copies of templates: the answer must always be "this one
// and every one above it is active", and each component must hear OnEnable/OnDisable exactly
// when that answer flips for its object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/world.h"

using namespace engine;

namespace {
// Counts the switches its object's activation causes.
struct Switches : ComponentOf<Switches> {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// A chain a/b/c/d/e under one root, and a second root f with a child g.
struct Forest {
    World world;
    std::vector<GameObject*> at;  // a b c d e f g
    Forest() {
        Transform* parent = nullptr;
        for (const char* n : {"a", "b", "c", "d", "e"}) {
            at.push_back(world.CreateObject(n, parent));
            parent = &at.back()->transform();
        }
        at.push_back(world.CreateObject("f"));
        at.push_back(world.CreateObject("g", &at.back()->transform()));
        for (GameObject* o : at) o->AddComponent<Switches>();
    }
    GameObject& operator[](char name) { return *at[size_t(name - 'a')]; }
    // '1' for each object active in the hierarchy, '0' for the others, a to g.
    std::string Active() const {
        std::string out;
        for (GameObject* o : at) out += o->activeInHierarchy() ? '1' : '0';
        return out;
    }
    // '1' where the component's OnEnable and OnDisable calls say it is enabled now.
    std::string Heard() const {
        std::string out;
        for (GameObject* o : at) {
            auto* s = o->GetComponent<Switches>();
            out += s->enables - s->disables == 1 ? '1' : s->enables == s->disables ? '0' : '?';
        }
        return out;
    }
};

struct ActivationCase {
    const char* name;
    std::function<void(Forest&)> change;
    const char* active;  // a to g after the change
};

class ActivationTest : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(ActivationTest, FollowsEverySwitchAboveAndEveryMove) {
    Forest forest;
    ASSERT_EQ(forest.Active(), "1111111");
    GetParam().change(forest);
    EXPECT_EQ(forest.Active(), GetParam().active);
    EXPECT_EQ(forest.Heard(), GetParam().active) << "OnEnable/OnDisable follow the answer";
    for (GameObject* o : forest.at)
        EXPECT_EQ(o->GetComponent<Switches>()->isActiveAndEnabled(), o->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ActivationTest,
    ::testing::Values(
        ActivationCase{"middle_off", [](Forest& f) { f['c'].SetActive(false); }, "1100011"},
        ActivationCase{"root_off", [](Forest& f) { f['a'].SetActive(false); }, "0000011"},
        ActivationCase{"off_and_on_again",
                       [](Forest& f) {
                           f['b'].SetActive(false);
                           f['b'].SetActive(true);
                       },
                       "1111111"},
        ActivationCase{"own_flag_holds_when_above_comes_back",
                       [](Forest& f) {
                           f['d'].SetActive(false);
                           f['b'].SetActive(false);
                           f['b'].SetActive(true);
                       },
                       "1110011"},
        ActivationCase{"below_switched_while_above_is_off",
                       [](Forest& f) {
                           f['a'].SetActive(false);
                           f['d'].SetActive(false);
                           f['d'].SetActive(true);
                           f['e'].SetActive(false);
                           f['a'].SetActive(true);
                       },
                       "1111011"},
        ActivationCase{"move_under_inactive_parent",
                       [](Forest& f) {
                           f['f'].SetActive(false);
                           f['c'].transform().SetParent(&f['g'].transform());
                       },
                       "1100000"},
        ActivationCase{"move_out_from_under_inactive_parent",
                       [](Forest& f) {
                           f['b'].SetActive(false);
                           f['d'].transform().SetParent(&f['g'].transform());
                       },
                       "1001111"},
        ActivationCase{"move_to_root_then_parent_off",
                       [](Forest& f) {
                           f['c'].transform().SetParent(nullptr);
                           f['a'].SetActive(false);
                       },
                       "0011111"},
        ActivationCase{"move_then_new_parent_off",
                       [](Forest& f) {
                           f['d'].transform().SetParent(&f['g'].transform());
                           f['f'].SetActive(false);
                           f['b'].SetActive(false);
                       },
                       "1000000"},
        ActivationCase{"inactive_object_moved_under_active_parent",
                       [](Forest& f) {
                           f['e'].SetActive(false);
                           f['e'].transform().SetParent(&f['f'].transform());
                       },
                       "1111011"}),
    [](const auto& info) { return std::string(info.param.name); });

// A callback that switches an object above it off while the subtree is being switched on:
// the rest of the subtree must see itself inactive at once and never wake.
TEST(Activation, ACallbackSwitchingAnAncestorOffIsSeenBelowAtOnce) {
    struct Cutter : ComponentOf<Cutter> {
        Ref<GameObject> cut;
        void OnEnable() override {
            if (cut) cut->SetActive(false);
        }
    };
    Forest forest;
    forest['a'].SetActive(false);
    forest['c'].AddComponent<Cutter>()->cut = &forest['b'];
    forest['a'].SetActive(true);
    EXPECT_EQ(forest.Active(), "1000011");
    EXPECT_EQ(forest.Heard(), "1000011");
}

// Copies of a template: templates never count as active; a copy's parts keep their own flags
// and take the parent's state, whether the copy starts active or is switched on later.
TEST(Activation, CopiesOfTemplatesTakeTheirPlaceInTheHierarchy) {
    World world;
    GameObject* tmpl = world.CreateTemplate("tmpl");
    GameObject* on = world.CreateObject("on", &tmpl->transform());
    GameObject* off = world.CreateObject("off", &tmpl->transform());
    world.CreateObject("deep", &off->transform());
    off->SetActive(false);
    EXPECT_FALSE(tmpl->activeInHierarchy());
    EXPECT_FALSE(on->activeInHierarchy());

    GameObject* parent = world.CreateObject("parent");
    struct Case {
        bool parentActive, copyActive;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        parent->SetActive(c.parentActive);
        GameObject* copy = world.Instantiate(*tmpl, &parent->transform(), c.copyActive);
        Transform* copyOn = copy->transform().Find("on");
        Transform* copyDeep = copy->transform().Find("off/deep");
        ASSERT_TRUE(copyOn && copyDeep);
        const bool live = c.parentActive && c.copyActive;
        EXPECT_EQ(copy->activeInHierarchy(), live);
        EXPECT_EQ(copyOn->gameObject().activeInHierarchy(), live);
        EXPECT_FALSE(copyDeep->gameObject().activeInHierarchy());
        copy->SetActive(true);
        parent->SetActive(true);
        EXPECT_TRUE(copyOn->gameObject().activeInHierarchy());
        EXPECT_FALSE(copyDeep->gameObject().activeInHierarchy());
        copyDeep->parent()->gameObject().SetActive(true);
        EXPECT_TRUE(copyDeep->gameObject().activeInHierarchy());
        world.DestroyImmediate(copy);
    }
    EXPECT_FALSE(on->activeInHierarchy()) << "the template is untouched";
}
}  // namespace
