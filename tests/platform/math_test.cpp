/*
 * Checks rounding, rotation, angle and colour maths against worked values, then the transform
 * hierarchy that builds on them. The transform tests make small parent chains in a World, change
 * them, and compare the world poses with hand-worked numbers or with FreshPose, which derives a
 * pose again from the local ones. Each transform test has its own World, so no objects carry over
 * between tests.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gameobject.h"
#include "platform/world.h"

using namespace engine;

namespace {
// Compares per axis with an absolute tolerance, so a failure names the axis that is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// Ties go to the even neighbour, on both sides of zero: 2.5 gives 2 but 3.5 gives 4. Just off a
// tie the nearest integer wins, so 2.4999 gives 2 and 2.5001 gives 3.
TEST(Math, RoundHalfEven) {
    struct Case {
        double in;
        int out;
    };
    for (Case c : {Case{2.5, 2},
                   {3.5, 4},
                   {-2.5, -2},
                   {-3.5, -4},
                   {0.5, 0},
                   {1.5, 2},
                   {2.4999, 2},
                   {2.5001, 3},
                   {-0.4, 0},
                   {7.0, 7}})
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Math, ConventionsYUpZForwardHeadingClockwise) {
    // A quarter turn about y takes +z to +x, which is clockwise seen from above; the headings
    // below count the same way, with right at 90 and back at 180.
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());  // pitch down is positive x
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
    EXPECT_NEAR(Vec3::Heading(Vec3::Right()), 90.f, 1e-4f);
    EXPECT_NEAR(Vec3::Heading(Vec3::Back()), 180.f, 1e-4f);
    // z first, then x, then y.
    Quat composed = Quat::Euler(0, 30, 0) * Quat::Euler(20, 0, 0) * Quat::Euler(0, 0, 10);
    // The right-hand factor of a quaternion product acts first, so the product reads y, x, z from
    // left to right while the turns happen in the reverse order.
    EXPECT_TRUE(Quat::Euler(20, 30, 10) == composed);
}

// Compares rotations, not angles, because different triples can describe one rotation: an x of 350
// is the same turn as -10.
TEST(Math, EulerRoundTrip) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{350, 45, 5}, Vec3{80, 10, 0}}) {
        Quat q = Quat::Euler(e);
        EXPECT_TRUE(Quat::Euler(q.EulerAngles()) == q) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationSlerpAngleRotateTowards) {
    Vec3 dir = Vec3{1, 0, 1}.Normalized();
    ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir);
    // The direction is level, so looking along it is a pure turn about y and up must stay up.
    ExpectNear(Quat::LookRotation(dir) * Vec3::Up(), Vec3::Up());
    Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(a, b), 90.f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, 0.5f)), 45.f, 1e-3f);
    // The two rotations are 90 degrees apart: a limit of 30 covers a third of the way, while 120
    // exceeds the gap and must land exactly on the target.
    Quat step = Quat::RotateTowards(a, b, 30.f);
    EXPECT_NEAR(Quat::Angle(a, step), 30.f, 1e-3f);
    EXPECT_TRUE(Quat::RotateTowards(a, b, 120.f) == b) << "does not overshoot";
    ExpectNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    // The short way from 350 to 10 crosses zero, giving +20 and not -340. A step of 5 along it
    // therefore goes up to 355.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
}

TEST(Math, ColorFromHex) {
    Color c;
    // The digits are read as red, green, blue, alpha: 80 hex is 128 and 40 hex is 64, each divided
    // by 255.
    ASSERT_TRUE(Color::FromHex("#FF800040", c));
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_NEAR(c.g, 128 / 255.f, 1e-6);
    EXPECT_NEAR(c.a, 64 / 255.f, 1e-6);
    // Refused for the absent leading #; the next one is refused because G is no hex digit.
    EXPECT_FALSE(Color::FromHex("FF8000", c));
    EXPECT_FALSE(Color::FromHex("#GG8000", c));
}

TEST(Transform, WorldPoseThroughParentsAndReparenting) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quat::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0,0,1) doubles to (0,0,2), turns to
    // (2,0,0), and the parent's (10,0,0) makes it (12,0,0).
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), Vec3::Right());
    child->transform().SetPosition({10, 5, 0});
    // Setting a world position runs the same steps backwards: the offset from the parent is
    // (0,5,0), the turn about y leaves it alone, and dividing by the scale of 2 gives 2.5.
    ExpectNear(child->transform().localPosition(), {0, 2.5f, 0});

    // Keeping the world pose, then keeping the local pose.
    GameObject* other = world.CreateObject("other");
    other->transform().SetPosition({-5, 0, 0});
    child->transform().SetParent(&other->transform(), true);
    ExpectNear(child->transform().position(), {10, 5, 0});
    // The new parent has unit scale, so the child's local scale has to absorb the factor of 2 it
    // used to inherit.
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    child->transform().SetParent(&parent->transform(), false);
    // Under the other object the local position was (10,5,0) minus (-5,0,0), so (15,5,0). Passing
    // false carries those numbers over unchanged, and the world position is what moves.
    ExpectNear(child->transform().localPosition(), {15, 5, 0});
    EXPECT_EQ(parent->transform().Find("child"), &child->transform());
    // A cycle is refused.
    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

// The pose derived through the whole chain from the local poses, as a fresh read would give it.
struct Pose {
    Vec3 position, scale;
    Quat rotation;
};
// Recurses up to the root, whose local pose is its world pose, then combines on the way back down.
// It reads only local values and parent links, so a stale kept world pose cannot leak into the
// expected result.
Pose FreshPose(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localScale(), t.localRotation()};
    const Pose p = FreshPose(*t.parent());
    // Scales combine per axis and ignore the rotation between levels. The results are compared bit
    // for bit, so regrouping these products could change the rounding and fail the test.
    return {p.position + p.rotation * Vec3::Scale(p.scale, t.localPosition()),
            Vec3::Scale(p.scale, t.localScale()), p.rotation * t.localRotation()};
}

// Kept world poses are exactly the derived ones after every kind of change at any depth, read
// leaf first or root first.
TEST(Transform, KeptWorldPosesFollowEveryChangeAboveThem) {
    // The chain is root, a, b, c, with other standing apart as a second parent to move into.
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* a = world.CreateObject("a", &root->transform());
    GameObject* b = world.CreateObject("b", &a->transform());
    GameObject* c = world.CreateObject("c", &b->transform());
    GameObject* other = world.CreateObject("other");
    // Unequal scales make a wrong order of scaling and turning show up in the positions below.
    root->transform().SetLocalScale({2, 1, 3});
    a->transform().SetLocalPosition({1, 2, 3});
    b->transform().SetLocalEulerAngles({10, 40, 0});
    c->transform().SetLocalPosition({0, 0, 2});
    other->transform().SetPosition({-4, 1, 0});
    Transform& rt = root->transform();
    Transform& at = a->transform();
    Transform& bt = b->transform();
    Transform& ct = c->transform();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another: each starts from the hierarchy the previous one left, so
    // their order matters. The lambdas capture locals by reference and run within this test.
    const std::vector<Step> steps = {
        {"root moves",
         [&] {
             rt.SetLocalPosition({3, 0, -1});
         }},
        {"root turns", [&] { rt.SetRotation(Quat::Euler(0, 30, 0)); }},
        {"root scales",
         [&] {
             rt.SetLocalScale({1, 2, 1});
         }},
        {"a placed in the world",
         [&] {
             at.SetPosition({5, 5, 5});
         }},
        {"a turns about itself",
         [&] {
             at.Rotate({0, 15, 0});
         }},
        {"a turns in the world",
         [&] {
             at.Rotate({5, 0, 0}, Space::World);
         }},
        {"b translated",
         [&] {
             bt.Translate({0, 1, 0});
         }},
        {"b looks at a point",
         [&] {
             bt.LookAt({10, 0, 10});
         }},
        {"b turned by angles",
         [&] {
             bt.SetEulerAngles({0, -60, 0});
         }},
        {"b under other, world kept", [&] { bt.SetParent(&other->transform(), true); }},
        {"other moves",
         [&] {
             // At this point b hangs under other and c under b, so this move must reach both of
             // them.
             other->transform().SetLocalPosition({0, 3, 0});
         }},
        {"b back under a, local kept", [&] { bt.SetParent(&at, false); }},
        {"c taken out", [&] { ct.SetParent(nullptr); }},
        {"c under root again", [&] { ct.SetParent(&rt); }},
        {"root rescaled",
         [&] {
             rt.SetLocalScale({0.5f, 0.5f, 0.5f});
         }},
    };
    const std::vector<Transform*> nodes = {&rt, &at, &bt, &ct, &other->transform()};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        // Without this read a node might have nothing kept, and a change that failed to invalidate
        // it would go unnoticed.
        for (Transform* t : nodes) t->position();  // every pose kept before the change
        steps[i].change();
        for (size_t k = 0; k < nodes.size(); ++k) {
            // Even steps read from the end of the list, so c comes before its ancestors; odd steps
            // read root first. A refresh of one node could otherwise hide that another was left
            // stale.
            const Transform& t = *nodes[i % 2 ? k : nodes.size() - 1 - k];
            const Pose want = FreshPose(t);
            const Vec3 p = t.position(), s = t.lossyScale();
            const Quat r = t.rotation();
            EXPECT_TRUE(p.x == want.position.x && p.y == want.position.y && p.z == want.position.z)
                << t.gameObject().name();
            EXPECT_TRUE(s.x == want.scale.x && s.y == want.scale.y && s.z == want.scale.z)
                << t.gameObject().name();
            EXPECT_TRUE(r.x == want.rotation.x && r.y == want.rotation.y &&
                        r.z == want.rotation.z && r.w == want.rotation.w)
                << t.gameObject().name();
        }
    }
}

TEST(Transform, ActiveFollowsTheParentChain) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", &a->transform());
    a->SetActive(false);
    // The object's own flag is untouched by the parent; only the combined state turns false, and
    // that is what Find goes by.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_EQ(world.Find("b"), nullptr);
    b->transform().SetParent(nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    // Tries both ends of the range 0 to 31 and a value beyond each. Only the range of the result
    // is checked, not which layer an outside value ends up on.
    for (int l : {-3, 0, 31, 40}) {
        b->SetLayer(l);
        EXPECT_GE(b->layer(), 0);
        EXPECT_LE(b->layer(), 31);
    }
}
