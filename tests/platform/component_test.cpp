// Component lookups by type: GetComponent and friends answer casts from a table per type after
// the first real cast, so the answers must stay those of a dynamic cast for every shape of
// class (a base, an interface beside the component part, an interface before it, unrelated
// types), every time they are asked, and subtree searches must skip inactive branches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

using namespace engine;

namespace {

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual std::string Say() const = 0;
};

class Mover : public ComponentOf<Mover> {
public:
    int steps = 0;
};
class Runner : public ComponentOf<Runner, Mover> {};
// The interface after the component part.
class Talker : public ComponentOf<Talker>, public Speaker {
public:
    std::string Say() const override { return "talker"; }
};
// The interface before the component part: it sits at a lower address than the Component.
class Herald : public Speaker, public ComponentOf<Herald> {
public:
    std::string Say() const override { return "herald"; }
    double loudness = 3;
};
class Silent : public ComponentOf<Silent> {};

}  // namespace

TEST(ComponentLookup, CastsMatchDynamicCastsForEveryShapeOfClassEveryTime) {
    World world;
    GameObject* o = world.CreateObject("o");
    Component* parts[] = {o->AddComponent<Mover>(), o->AddComponent<Runner>(),
                          o->AddComponent<Talker>(), o->AddComponent<Herald>(),
                          o->AddComponent<Silent>()};
    for (int round = 0; round < 3; ++round) {  // the first round fills the tables
        for (Component* c : parts) {
            SCOPED_TRACE(std::string(c->TypeName()) + " round " + std::to_string(round));
            EXPECT_EQ(ComponentCast<Mover>(c), dynamic_cast<Mover*>(c));
            EXPECT_EQ(ComponentCast<Runner>(c), dynamic_cast<Runner*>(c));
            EXPECT_EQ(ComponentCast<Speaker>(c), dynamic_cast<Speaker*>(c));
            EXPECT_EQ(ComponentCast<Herald>(c), dynamic_cast<Herald*>(c));
            EXPECT_EQ(ComponentCast<Silent>(c), dynamic_cast<Silent*>(c));
            EXPECT_EQ(ComponentCast<Component>(c), c);
        }
    }
    // Through the object: the first match in the order the components were added.
    EXPECT_EQ(o->GetComponent<Mover>(), parts[0]);
    EXPECT_EQ(o->GetComponents<Mover>().size(), 2u);
    ASSERT_EQ(o->GetComponents<Speaker>().size(), 2u);
    EXPECT_EQ(o->GetComponents<Speaker>()[1]->Say(), "herald");
    EXPECT_EQ(o->GetComponent<Herald>()->loudness, 3);
    EXPECT_EQ(ComponentCast<Mover>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(ComponentLookup, SubtreeSearchesSkipInactiveBranchesUnlessAskedAndSkipDoomedParts) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* off = world.CreateObject("off", &root->transform());
    GameObject* deep = world.CreateObject("deep", &off->transform());
    GameObject* on = world.CreateObject("on", &root->transform());
    Talker* hidden = deep->AddComponent<Talker>();
    Talker* shown = on->AddComponent<Talker>();
    Talker* doomed = on->AddComponent<Talker>();
    off->SetActive(false);
    world.Destroy(doomed);

    EXPECT_EQ(root->GetComponentInChildren<Speaker>(), shown);
    EXPECT_EQ(root->GetComponentInChildren<Talker>(true), hidden);
    EXPECT_EQ(root->GetComponentsInChildren<Talker>(), std::vector<Talker*>{shown});
    EXPECT_EQ(root->GetComponentsInChildren<Talker>(true), (std::vector<Talker*>{hidden, shown}));
    EXPECT_EQ(off->GetComponentInChildren<Talker>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Talker>(), std::vector<Talker*>{shown});
    root->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Talker>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Talker>(true).size(), 2u);
}
