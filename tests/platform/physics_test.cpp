/*
 * Exercises the physics queries (rays, segments, sphere overlaps) and the pointer events that rest
 * on them. The first tests use a few shapes with distances worked by hand. The broadphase tests
 * then change a large random scene and compare the answers with a plain loop over a list kept in
 * registration order. The pointer tests push mouse or touch input, run a frame, and compare the
 * log of handler calls for that frame. Registration order runs through all of it: it fixes the
 * order of overlap results and settles ties between equal ray distances.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/world.h"

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The test framework builds a new fixture for each test, so each starts with an empty world and no
// registered colliders. The helpers return pointers to components that live in the world.
class PhysicsTest : public ::testing::Test {
protected:
    // The collider is added after the object is placed, and its radius is set before any query
    // runs. Creation order is registration order, which several tests depend on.
    SphereCollider* Sphere(std::string name, Vec3 position, float radius, int layer = 0) {
        GameObject* go = world.CreateObject(std::move(name));
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        return c;
    }
    // The size is the full edge length, so {2,2,2} reaches 1 to each side of the centre; the
    // angles are in degrees.
    BoxCollider* Box(std::string name, Vec3 position, Vec3 size, Vec3 euler = {}) {
        GameObject* go = world.CreateObject(std::move(name));
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    Physics& physics() { return world.physics(); }

    World world;
};

// ---- rays ----

TEST_F(PhysicsTest, RaycastFindsTheNearestOfTwoWhateverTheOrder) {
    // The farther sphere is registered first, so an answer that took the first hit instead of the
    // nearest would fail.
    SphereCollider* far = Sphere("far", {0, 0, 10}, 1);
    SphereCollider* near = Sphere("near", {0, 0, 4}, 1);
    auto hit = physics().Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_EQ(hit->gameObject, &near->gameObject());
    // The surface is met at centre minus radius, 4 - 1 = 3; the far sphere gives 10 - 1 = 9.
    EXPECT_NEAR(hit->distance, 3, 1e-4f);
    ExpectNear(hit->point, {0, 0, 3});
    ExpectNear(hit->normal, {0, 0, -1});

    auto all = physics().RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_NEAR(all[1].distance, 9, 1e-4f);
}

TEST_F(PhysicsTest, RaycastRespectsDistanceMaskAndStartInside) {
    Sphere("ground", {0, 0, 5}, 1, 0);
    SphereCollider* enemy = Sphere("enemy", {0, 0, 8}, 1, 9);
    Ray ray({0, 0, 0}, {0, 0, 1});
    // The ground sphere's near side lies at z = 4, and the limit is inclusive: 3.9 falls short
    // while exactly 4.0 hits.
    EXPECT_FALSE(physics().Raycast(ray, 3.9f));
    EXPECT_TRUE(physics().Raycast(ray, 4.0f));
    // The mask lets the ray pass through the ground sphere on layer 0 and reach the enemy behind
    // it.
    auto hit = physics().Raycast(ray, 100, LayerBit(9));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, enemy);
    EXPECT_FALSE(physics().Raycast(ray, 100, LayerBit(3)));
    // From inside the first sphere only the second is hit.
    auto fromInside = physics().Raycast(Ray({0, 0, 5}, {0, 0, 1}));
    ASSERT_TRUE(fromInside);
    EXPECT_EQ(fromInside->collider, enemy);
    EXPECT_FALSE(physics().Raycast(Ray({0, 0, 0}, {0, 0, -1})));  // nothing behind
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreIgnored) {
    SphereCollider* a = Sphere("a", {0, 0, 3}, 1);
    SphereCollider* b = Sphere("b", {0, 0, 6}, 1);
    SphereCollider* c = Sphere("c", {0, 0, 9}, 1);
    Ray ray({0, 0, 0}, {0, 0, 1});
    a->gameObject().SetActive(false);
    EXPECT_EQ(physics().Raycast(ray)->collider, b);
    b->SetEnabled(false);
    EXPECT_EQ(physics().Raycast(ray)->collider, c);
    world.Destroy(&c->gameObject());  // gone for queries at once, freed at the end of the frame
    EXPECT_FALSE(physics().Raycast(ray));
    // The frame frees the destroyed object; the answers must be the same before and after that.
    world.Frame(1.f / 60);
    EXPECT_FALSE(physics().Raycast(ray));
    // The sphere reaches from z = 4 to 14 and would meet both a and b, but one is inactive and the
    // other disabled.
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 9}, 5).empty());

    a->gameObject().SetActive(true);
    b->SetEnabled(true);
    EXPECT_EQ(physics().RaycastAll(ray).size(), 2u);
    EXPECT_EQ(physics().Raycast(ray)->collider, a);
}

TEST_F(PhysicsTest, BoxRayUsesRotationAndScale) {
    // Turned 45 degrees about y, the box is a diamond seen from above: the ray meets a slanted
    // face.
    BoxCollider* turned = Box("turned", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    // Seen from above, the diamond's tips are sqrt 2 from the centre and its sides satisfy |x| +
    // |z| = sqrt 2. At z = 0.5 the ray therefore meets the side at x = 0.5 - 1.414 = -0.914.
    auto hit = physics().Raycast(Ray({-5, 0, 0.5f}, {1, 0, 0}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, turned);
    const float r = std::sqrt(0.5f);
    ExpectNear(hit->point, {0.5f - std::sqrt(2.f), 0, 0.5f});
    ExpectNear(hit->normal, {-r, 0, r});

    // Both boxes sit at the origin, so the first has to go before the second can be tested alone.
    turned->SetEnabled(false);
    BoxCollider* wide = Box("wide", {0, 0, 0}, {1, 1, 1});
    wide->transform().SetLocalScale({4, 1, 1});
    wide->center = {0.25f, 0, 0};  // local offset, scaled too: world centre x = 1
    hit = physics().Raycast(Ray({-5, 0.2f, 0}, {1, 0, 0}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4, 1e-4f);  // face at x = 1 - 2 = -1
    ExpectNear(hit->normal, {-1, 0, 0});
    // Only x is stretched, so the top face is still at y = 0.5 and the z edge at 0.5, which the
    // last ray misses at 0.6.
    hit = physics().Raycast(Ray({1, 5, 0}, {0, -1, 0}));
    ASSERT_TRUE(hit);
    ExpectNear(hit->point, {1, 0.5f, 0});
    ExpectNear(hit->normal, {0, 1, 0});
    EXPECT_FALSE(physics().Raycast(Ray({1, 5, 0.6f}, {0, -1, 0})));  // just past the edge in z
}

TEST_F(PhysicsTest, ScaledSphereUsesTheLargestScale) {
    SphereCollider* s = Sphere("s", {0, 0, 0}, 0.5f);
    s->transform().SetLocalScale({1, 3, 2});
    auto hit = physics().Raycast(Ray({-10, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(hit);
    // The largest factor applies in all directions: the radius is 0.5 * 3 = 1.5, so the hit is at
    // 10 - 1.5 = 8.5 although the ray runs along the axis with scale 1.
    EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);
}

TEST_F(PhysicsTest, LinecastStopsAtTheSegmentEnd) {
    SphereCollider* s = Sphere("s", {0, 0, 5}, 1);
    // The sphere begins at z = 4, so a segment ending at 3.5 stops short and one ending at 4.5
    // reaches it.
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 3.5f}));
    RaycastHit hit;
    ASSERT_TRUE(physics().Linecast({0, 0, 0}, {0, 0, 4.5f}, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, s);
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 10}, LayerBit(2)));
    // A segment of no length gives no direction to cast along and must report no hit.
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 0}));
}

// ---- overlaps ----

TEST_F(PhysicsTest, OverlapSphereBoundaries) {
    Sphere("ball", {0, 0, 0}, 1);
    Box("crate", {10, 0, 0}, {2, 2, 2});
    // Touching counts as overlapping. The crate covers x from 9 to 11 and y from -1 to 1, so the
    // point (12,2,0) is one unit off its edge on two axes, 1.414 away: a radius of 1.42 reaches it
    // and 1.41 does not.
    struct Case {
        Vec3 center;
        float radius;
        size_t expected;
    } cases[] = {
        {{3, 0, 0}, 2.f, 1},                               // spheres touching
        {{3, 0, 0}, 1.99f, 0},                             // just apart
        {{12, 0, 0}, 1.f, 1},                              // touching the box face
        {{12.01f, 0, 0}, 1.f, 0},                          // just off the face
        {{12, 2, 0}, 1.42f, 1},                            // reaching the box edge (sqrt 2 away)
        {{12, 2, 0}, 1.41f, 0},   {{10, 0, 0}, 0.01f, 1},  // fully inside the box
        {{0, 0.2f, 0}, 0.01f, 1},                          // fully inside the sphere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.center.x << "," << c.center.y << " r " << c.radius);
        EXPECT_EQ(physics().OverlapSphere(c.center, c.radius).size(), c.expected);
    }
}

TEST_F(PhysicsTest, OverlapSphereOnTurnedBoxAndRegistrationOrder) {
    Box("diamond", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    // For this point |x| + |z| is 1.8, beyond the diamond's 1.414, which leaves a gap of about
    // 0.27 to the side, far more than the radius of 0.05.
    EXPECT_TRUE(
        physics().OverlapSphere({0.9f, 0, 0.9f}, 0.05f).empty());  // an unturned box's corner
    // The tip is at x = 1.414, so 1.35 lies inside the turned box, though outside an unturned one.
    EXPECT_EQ(physics().OverlapSphere({1.35f, 0, 0}, 0.01f).size(), 1u);  // the diamond's tip

    // Removes the diamond at once, so the lists compared below hold spheres alone.
    world.DestroyImmediate(world.Find("diamond"));
    // Created out of order of distance, so a result sorted by nearness or position would not match
    // the expected list.
    SphereCollider* c3 = Sphere("c3", {3, 0, 0}, 0.5f);
    SphereCollider* c1 = Sphere("c1", {1, 0, 0}, 0.5f, 4);
    SphereCollider* c2 = Sphere("c2", {2, 0, 0}, 0.5f);
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 5), (std::vector<Collider*>{c3, c1, c2}));
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 5, ~LayerBit(4)),
              (std::vector<Collider*>{c3, c2}));
    c3->SetEnabled(false);
    c3->SetEnabled(true);  // enabled again: registered again, now last
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 5), (std::vector<Collider*>{c1, c2, c3}));
}

// Leaving and coming back take constant time; however many leave (past the point where the
// list is closed up), the rest keep their registration order and the count stays right.
TEST_F(PhysicsTest, ManyCollidersLeavingKeepTheOrderOfTheRest) {
    // The spheres coincide, so a query there meets all the enabled ones and its result shows the
    // registration order directly.
    std::vector<SphereCollider*> all;
    for (int i = 0; i < 60; ++i) all.push_back(Sphere("s" + std::to_string(i), {0, 0, 0}, 1));
    std::vector<Collider*> expected;
    for (int i = 0; i < 60; ++i) {
        // Every fourth sphere stays, 15 of the 60, and the other 45 leave.
        if (i % 4 == 0)
            expected.push_back(all[size_t(i)]);
        else
            all[size_t(i)]->SetEnabled(false);
    }
    EXPECT_EQ(physics().colliderCount(), expected.size());
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.1f), expected);
    // None of these is a multiple of four, so all three are out at this point. They come back in
    // the order of the loop, not of their names.
    for (int i : {7, 3, 58}) {  // back again, each at the end
        all[size_t(i)]->SetEnabled(true);
        expected.push_back(all[size_t(i)]);
    }
    all[0]->SetEnabled(true);  // already in: no second place
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.1f), expected);
    EXPECT_EQ(physics().colliderCount(), expected.size());
    // All the hits are at distance 4, so sorting by distance has to leave them in registration
    // order.
    std::vector<RaycastHit> hits = physics().RaycastAll(Ray({0, 0, -5}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].collider, expected[i]) << i;
    // A copy carries its original's place, which it does not own.
    GameObject* copy = world.Instantiate(all[4]->gameObject());
    // The copy must get a place of its own at the end. If it shared the original's, disabling the
    // original next would take out the wrong entry.
    expected.push_back(copy->GetComponent<SphereCollider>());
    all[4]->SetEnabled(false);
    std::erase(expected, all[4]);
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.1f), expected);
    // Moved to another layer while registered: the masks see it where it is now.
    expected[1]->gameObject().SetLayer(6);
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.1f, LayerBit(6)),
              (std::vector<Collider*>{expected[1]}));
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.1f, ~LayerBit(6)).size(), expected.size() - 1);
}

TEST_F(PhysicsTest, ClosestPointOnShapes) {
    SphereCollider* s = Sphere("s", {0, 0, 0}, 2);
    // A point outside is pulled in to the surface, while a point inside comes back unchanged.
    ExpectNear(s->ClosestPoint({10, 0, 0}), {2, 0, 0});
    ExpectNear(s->ClosestPoint({0.5f, 0, 0}), {0.5f, 0, 0});
    BoxCollider* b = Box("b", {10, 0, 0}, {2, 2, 2}, {0, 90, 0});
    // A quarter turn maps this cube onto itself, so it covers x from 9 to 11 and the other axes
    // from -1 to 1. Clamping each axis gives (11,1,0.5).
    ExpectNear(b->ClosestPoint({15, 3, 0.5f}), {11, 1, 0.5f});
}

// ---- the broadphase agrees with testing every collider ----

// A scene of spheres and boxes, some on moving carriers, changed at random between rounds of
// queries. `order` follows the registration order the way the physics keeps it, and the
// reference answers test every collider in that order.
class BroadphaseTest : public PhysicsTest {
protected:
    // A fixed seed repeats the same scene and changes on each run. Adding or removing a draw
    // anywhere shifts all the later ones.
    BroadphaseTest() : random(1234) {}

    float R(float lo, float hi) { return random.Range(lo, hi); }
    // Points are spread wide but kept low, between -2 and 3 in height. The braces also fix the
    // order of the draws from left to right, which function arguments would not.
    Vec3 Spot(float reach) { return {R(-reach, reach), R(-2, 3), R(-reach, reach)}; }

    // The layer belongs to the object, so adding a second collider also redraws the layer of the
    // first.
    Collider* Add(GameObject* go, bool box) {
        go->SetLayer(random.Range(0, 4));
        Collider* c;
        if (box) {
            auto* b = go->AddComponent<BoxCollider>();
            b->size = {R(0.1f, 2), R(0.1f, 2), R(0.1f, 2)};
            c = b;
        } else {
            auto* s = go->AddComponent<SphereCollider>();
            s->radius = R(0.05f, 1.2f);
            s->center = {R(-0.3f, 0.3f), R(-0.3f, 0.3f), 0};
            c = s;
        }
        // Appended straight after the component is added, so this list follows the order of
        // registration.
        order.push_back(c);
        return c;
    }
    // Puts down a wide flat ground box, then the requested number of objects. Every third object
    // gets a box and the rest spheres.
    void Build(int count) {
        GameObject* ground = world.CreateObject("ground");
        ground->transform().SetPosition({0, -3, 0});
        order.push_back(ground->AddComponent<BoxCollider>());
        static_cast<BoxCollider*>(order.back())->size = {60, 0.2f, 60};
        for (int i = 0; i < count; ++i) {
            GameObject* go = world.CreateObject("c" + std::to_string(i));
            go->transform().SetPosition(Spot(25));
            go->transform().SetEulerAngles({R(0, 360), R(0, 360), R(0, 360)});
            go->transform().SetLocalScale(Vec3::One() * R(0.5f, 2));
            if (i % 5 == 0) {  // on a carrier, two levels down
                GameObject* carrier = world.CreateObject("carrier");
                carrier->transform().SetPosition(Spot(25));
                GameObject* mid = world.CreateObject("mid");
                mid->transform().SetParent(&carrier->transform());
                mid->transform().SetLocalPosition({R(-1, 1), 0, R(-1, 1)});
                // Passing false keeps the drawn position as an offset from the middle object, so
                // the collider's world place depends on two ancestors.
                go->transform().SetParent(&mid->transform(), false);
                carriers.push_back(carrier);
            }
            Add(go, i % 3 == 0);
            if (i % 17 == 0) Add(go, i % 2 == 0);  // an object with two colliders
        }
    }
    // The upper bound of the integer range is exclusive, so the index stays valid as long as the
    // list is not empty. The pick may be a disabled collider, because those stay listed.
    Collider* Any() { return order[size_t(random.Range(0, int(order.size())))]; }

    // One random change to the scene.
    void Change() {
        switch (random.Range(0, 10)) {
            case 0:
            case 1: {  // a step, as a creep walks
                // Moves the whole object, and with it a second collider if it has one.
                Transform& t = Any()->transform();
                t.SetPosition(t.position() + Vec3{R(-1, 1), R(-0.2f, 0.2f), R(-1, 1)});
                break;
            }
            case 2:  // a carrier moves its collider with it
                if (!carriers.empty()) {
                    // The collider's own local values do not change here, so the physics has to
                    // notice a move made two levels above it. Nothing in these changes destroys a
                    // carrier, so the pointers in the list stay usable.
                    Transform& t =
                        carriers[size_t(random.Range(0, int(carriers.size())))]->transform();
                    t.SetPosition(t.position() + Vec3{R(-4, 4), 0, R(-4, 4)});
                    t.Rotate({0, R(0, 90), 0});
                }
                break;
            case 3: {  // turned or scaled
                Transform& t = Any()->transform();
                t.SetEulerAngles({R(0, 360), R(0, 360), R(0, 360)});
                t.SetLocalScale(Vec3::One() * R(0.3f, 3));
                break;
            }
            case 4: {  // disabled, or enabled again (then registered last)
                Collider* c = Any();
                bool on = !c->enabled();
                c->SetEnabled(on);
                if (on) {
                    // A disabled collider keeps its old entry, which the reference loops skip
                    // through IsQueryable. Enabling it registers it anew, so the entry has to move
                    // to the end.
                    std::erase(order, c);
                    order.push_back(c);
                }
                break;
            }
            case 5:
                Any()->gameObject().SetLayer(random.Range(0, 4));
                break;
            case 6: {  // the shape changes in place
                // If the pick is a box, this change does nothing.
                if (auto* s = dynamic_cast<SphereCollider*>(Any())) {
                    s->radius = R(0.05f, 3);
                    // The radius is a plain field, so writing it tells nobody; this call follows
                    // to report the new shape.
                    s->ShapeChanged();
                }
                break;
            }
            case 7:  // far away, out of the area the grid covers
                Any()->transform().SetPosition({R(100, 300), 0, R(-300, 300)});
                break;
            case 8: {  // destroyed: not queryable at once, gone after the frame
                Collider* c = Any();
                if (c == order.front()) break;  // the ground stays
                GameObject& go = c->gameObject();
                world.Destroy(&go);
                // The object dies with all its colliders, so each of them leaves the list now. A
                // pointer left behind would dangle once a frame frees the object.
                for (auto& comp : go.components())
                    if (auto* mine = dynamic_cast<Collider*>(comp.get())) std::erase(order, mine);
                break;
            }
            case 9: {  // a new one
                GameObject* go = world.CreateObject("new");
                go->transform().SetPosition(Spot(30));
                Add(go, random.Range(0, 2) == 0);
                break;
            }
        }
    }

    // Tests each collider in registration order and narrows the limit to the best distance so far.
    // The strict comparison leaves an equal distance with the earlier collider, the rule the real
    // query must share.
    std::optional<RaycastHit> ReferenceRaycast(const Ray& ray, float maxDistance, LayerMask mask) {
        std::optional<RaycastHit> best;
        for (Collider* c : order) {
            if (!c->IsQueryable(mask)) continue;
            auto hit = c->IntersectRay(ray, best ? best->distance : maxDistance);
            if (hit && (!best || hit->distance < best->distance)) best = hit;
        }
        return best;
    }
    std::vector<Collider*> ReferenceRaycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
        std::vector<RaycastHit> hits;
        for (Collider* c : order)
            if (c->IsQueryable(mask))
                if (auto hit = c->IntersectRay(ray, maxDistance)) hits.push_back(*hit);
        // The stable sort keeps hits at equal distance in registration order; an unstable one
        // could swap them and report false mismatches.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& a, const auto& b) { return a.distance < b.distance; });
        std::vector<Collider*> out;
        for (auto& h : hits) out.push_back(h.collider);
        return out;
    }
    // No sorting here: overlap results are expected in registration order.
    std::vector<Collider*> ReferenceOverlap(Vec3 center, float radius, LayerMask mask) {
        std::vector<Collider*> out;
        for (Collider* c : order)
            if (c->IsQueryable(mask) && c->OverlapsSphere(center, radius)) out.push_back(c);
        return out;
    }

    // A ray from somewhere, or from inside a collider, or straight down; short or endless.
    Ray SomeRay() {
        // One ray in four starts at a collider's centre, to cover starts inside a shape. The
        // others start 8 units higher than the usual spots, between 6 and 11, and mostly head down
        // into the scene.
        Vec3 from = random.Range(0, 4) == 0 ? Any()->worldCenter() : Spot(35) + Vec3{0, 8, 0};
        Vec3 dir = random.Range(0, 6) == 0 ? Vec3{0, -1, 0} : Vec3{R(-1, 1), R(-1, 0.3f), R(-1, 1)};
        return Ray(from, dir);
    }
    // Covers no filter, one layer, all but one, and a pair; the colliders use layers 0 to 3.
    LayerMask SomeMask() {
        const LayerMask masks[] = {kAllLayers, LayerBit(0), ~LayerBit(1),
                                   LayerBit(2) | LayerBit(3)};
        return masks[random.Range(0, 4)];
    }

    // Puts the same random query to the physics and to the reference loops, one round for each
    // ray: nearest hit, all hits, segment and sphere overlap.
    void CompareQueries(int rays) {
        for (int i = 0; i < rays; ++i) {
            const Ray ray = SomeRay();
            // One ray in three has a reach below 20; the others are practically endless.
            const float reach = random.Range(0, 3) == 0 ? R(0, 20) : 1e9f;
            const LayerMask mask = SomeMask();
            SCOPED_TRACE(testing::Message() << "ray " << i << " from " << ray.origin.x << ","
                                            << ray.origin.y << "," << ray.origin.z);
            auto expected = ReferenceRaycast(ray, reach, mask);
            auto got = physics().Raycast(ray, reach, mask);
            // Must stop here on a mismatch, because the lines below dereference both results.
            ASSERT_EQ(got.has_value(), expected.has_value());
            if (got) {
                EXPECT_EQ(got->collider, expected->collider);
                // Compared exactly, without a tolerance: narrowing down the candidates must not
                // alter the distance computed for a hit.
                EXPECT_EQ(got->distance, expected->distance);
            }
            std::vector<Collider*> all;
            for (const RaycastHit& h : physics().RaycastAll(ray, reach, mask))
                all.push_back(h.collider);
            EXPECT_EQ(all, ReferenceRaycastAll(ray, reach, mask));
            // The end point lies on the same ray, so the expected answer is a raycast limited to
            // the segment's length. That length is measured from the two points, so it includes
            // the rounding of the end point.
            Vec3 end = ray.GetPoint(R(0.5f, 40));
            EXPECT_EQ(physics().Linecast(ray.origin, end, mask),
                      ReferenceRaycast(ray, Vec3::Distance(ray.origin, end), mask).has_value());
            Vec3 center = Spot(30);
            // One radius in four is large, 5 to 20, and covers a good part of the scene; the rest
            // stay below 2.
            float radius = random.Range(0, 4) == 0 ? R(5, 20) : R(0, 2);
            EXPECT_EQ(physics().OverlapSphere(center, radius, mask),
                      ReferenceOverlap(center, radius, mask));
        }
    }

    Random random;
    // Holds plain pointers to colliders the world owns, including disabled ones. An entry must be
    // gone before a frame frees its collider.
    std::vector<Collider*> order;
    std::vector<GameObject*> carriers;
};

TEST_F(BroadphaseTest, QueriesMatchTestingEveryColliderAsTheSceneChanges) {
    // Gives 425 colliders: the ground, 400 objects, and a second collider on the 24 objects whose
    // index divides by 17.
    Build(400);
    CompareQueries(60);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int k = 0; k < 25; ++k) Change();
        CompareQueries(15);
        // Frames run after rounds 7, 15, 23 and so on, so destroyed objects linger through several
        // rounds of queries that must not return them.
        if (round % 8 == 7) world.Frame(0.02f);  // the destroyed ones leave
        // Stops at the first bad round, since one wrong entry would likely fail the following
        // rounds too and bury the cause.
        if (HasFailure()) return;
    }
    // Most colliders are filed in columns, not in the list every query visits.
    EXPECT_GT(physics().grid().columns() * physics().grid().rows(), 16);
    // An answer can be right while queries still visit nearly everything, so this checks that
    // fewer than a quarter are in the common list.
    EXPECT_LT(physics().grid().listed(), order.size() / 4);
}

// Equal distances go to the collider registered first, whichever column it is filed in.
TEST_F(BroadphaseTest, EqualDistancesGoToTheFirstRegistered) {
    // The fillers reach no higher than y = 0.3, while the two test spheres top out at y = 1. A
    // filler in the ray's path can therefore add a later hit but never come first, which is why
    // the count below is a minimum.
    for (int i = 0; i < 40; ++i)
        Sphere("filler" + std::to_string(i), {R(-20, 20), 0, R(-20, 20)}, 0.3f);
    SphereCollider* first = Sphere("first", {3, 0, 0}, 1);
    SphereCollider* second = Sphere("second", {3, 0, 0}, 1);
    const Ray ray({3, 10, 0}, {0, -1, 0});
    EXPECT_EQ(physics().Raycast(ray)->collider, first);
    first->SetEnabled(false);
    first->SetEnabled(true);  // now registered after `second`
    EXPECT_EQ(physics().Raycast(ray)->collider, second);
    std::vector<RaycastHit> all = physics().RaycastAll(ray);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].collider, second);
    EXPECT_EQ(all[1].collider, first);
}

// ---- pointer ----

struct PointerLog : ComponentOf<PointerLog>, PointerHandler {
    // Points to the fixture's list; while it is null the handler records nothing.
    std::vector<std::string>* log = nullptr;
    bool destroyOnDown = false;
    void Note(const char* what) {
        if (log) log->push_back(gameObject().name() + ":" + what);
    }
    void OnPointerEnter() override { Note("enter"); }
    void OnPointerExit() override { Note("exit"); }
    void OnPointerDown() override {
        Note("down");
        // The note is written first, so the log still shows the press that led to the destruction.
        if (destroyOnDown) world().Destroy(&gameObject());
    }
    void OnPointerUp() override { Note("up"); }
    void OnPointerDrag() override { Note("drag"); }
};

class PointerTest : public PhysicsTest {
protected:
    // The camera looks along +z from 10 units back. The targets have radius 1 and stand 4 apart,
    // so the pointer can be over one without touching the other.
    PointerTest() {
        world.SetScreenSize(200, 100);
        GameObject* camObj = world.CreateObject("Camera");
        camObj->transform().SetPosition({0, 0, -10});
        camera = camObj->AddComponent<Camera>();
        a = Target("A", {0, 0, 0});
        b = Target("B", {4, 0, 0});
    }
    // The collider and the handler share one object, which is how a hit on the shape leads to the
    // handler.
    PointerLog* Target(std::string name, Vec3 position) {
        SphereCollider* c = Sphere(std::move(name), position, 1);
        auto* probe = c->gameObject().AddComponent<PointerLog>();
        probe->log = &log;
        return probe;
    }
    // Uses the target's present position, so calling it after a move gives the new screen point.
    Vec2 ScreenOf(const Component& c) {
        Vec3 s = camera->WorldToScreenPoint(c.transform().position());
        return {s.x, s.y};
    }
    // Runs one frame and returns what the handlers heard in it.
    std::vector<std::string> Frame() {
        // Clearing first limits the result to this frame; events raised between frames are dropped
        // here.
        log.clear();
        world.Frame(1.f / 60);
        return log;
    }
    using Log = std::vector<std::string>;

    Camera* camera = nullptr;
    PointerLog* a = nullptr;
    PointerLog* b = nullptr;
    std::vector<std::string> log;
    const Vec2 empty{5, 95};  // a corner with nothing under it
};

TEST_F(PointerTest, EnterDownDragExitUpThroughTheMouse) {
    Input& in = world.input();
    in.PushMouseMove(empty);
    EXPECT_EQ(Frame(), Log{});
    in.PushMouseMove(ScreenOf(*a));
    EXPECT_EQ(Frame(), (Log{"A:enter"}));
    EXPECT_EQ(Frame(), Log{});  // resting over it says nothing more
    in.PushMouseButton(0, true);
    EXPECT_EQ(Frame(), (Log{"A:down"}));
    EXPECT_EQ(Frame(), (Log{"A:drag"}));
    in.PushMouseMove(ScreenOf(*b));
    // Hover and press are tracked apart: the hover changes to B first, then the drag goes to A,
    // where the press began.
    EXPECT_EQ(Frame(), (Log{"A:exit", "B:enter", "A:drag"}));  // the drag stays with A
    in.PushMouseButton(0, false);
    EXPECT_EQ(Frame(), (Log{"A:up"}));  // released over B: the up goes to the pressed A
    in.PushMouseMove(empty);
    EXPECT_EQ(Frame(), (Log{"B:exit"}));
    in.PushMouseButton(0, true);
    in.PushMouseButton(0, false);
    EXPECT_EQ(Frame(), Log{});  // a press over nothing reaches nobody
    // A press and release pushed together are spread over two frames, so the second frame is
    // checked as well.
    EXPECT_EQ(Frame(), Log{});
}

// The pointer rests; what is under it changes because colliders move (by themselves or with
// a parent), turn up or go: enter and exit follow without the pointer moving.
TEST_F(PointerTest, CollidersMovingUnderARestingPointer) {
    GameObject* carrier = world.CreateObject("carrier");
    // The carrier is still at the origin, so A stays where it was and the pointer placed next is
    // over it.
    a->transform().SetParent(&carrier->transform());
    world.input().PushMouseMove(ScreenOf(*a));
    EXPECT_EQ(Frame(), (Log{"A:enter"}));
    carrier->transform().SetPosition({0, 5, 0});  // A goes with its carrier
    EXPECT_EQ(Frame(), (Log{"A:exit"}));
    b->transform().SetPosition({0, 0, 0});  // B walks in
    EXPECT_EQ(Frame(), (Log{"B:enter"}));
    // A's near side is now at z = -4 and B's at -1. Seen from the camera at -10 those are 6 and 9
    // away, so A covers B.
    carrier->transform().SetPosition({0, 0, -3});  // A comes back, in front of B
    EXPECT_EQ(Frame(), (Log{"B:exit", "A:enter"}));
    a->gameObject().SetActive(false);
    EXPECT_EQ(Frame(), (Log{"A:exit", "B:enter"}));
    // The field is written directly, so ShapeChanged has to follow before the new radius counts.
    static_cast<SphereCollider*>(b->gameObject().GetComponent<Collider>())->radius = 0.01f;
    b->gameObject().GetComponent<Collider>()->ShapeChanged();
    b->transform().SetPosition({0.5f, 0, 0});  // shrunk and moved aside: nothing under it
    EXPECT_EQ(Frame(), (Log{"B:exit"}));
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(PointerTest, QuickClickGivesDownThenUp) {
    world.input().PushMouseMove(ScreenOf(*b));
    world.input().PushMouseButton(0, true);
    world.input().PushMouseButton(0, false);
    // Both button changes arrive before the frame, yet the release is held back one frame so that
    // the handler hears a complete click.
    EXPECT_EQ(Frame(), (Log{"B:enter", "B:down"}));
    EXPECT_EQ(Frame(), (Log{"B:up"}));
}

TEST_F(PointerTest, FirstTouchDrivesThePointer) {
    Input& in = world.input();
    in.PushMouseMove(ScreenOf(*b));  // the mouse rests on B, the finger wins
    in.PushTouch(0, TouchPhase::Began, ScreenOf(*a));
    EXPECT_EQ(Frame(), (Log{"A:enter", "A:down"}));
    // One pixel of movement stays well within A, so there is a drag and no exit.
    in.PushTouch(0, TouchPhase::Moved, ScreenOf(*a) + Vec2(1, 0));
    EXPECT_EQ(Frame(), (Log{"A:drag"}));
    in.PushTouch(0, TouchPhase::Ended, ScreenOf(*a) + Vec2(1, 0));
    EXPECT_EQ(Frame(), (Log{"A:up"}));
}

TEST_F(PointerTest, DestroyedColliderIsNeverTouched) {
    Input& in = world.input();
    in.PushMouseMove(ScreenOf(*a));
    in.PushMouseButton(0, true);
    EXPECT_EQ(Frame(), (Log{"A:enter", "A:down"}));
    world.Destroy(&a->gameObject());
    EXPECT_EQ(Frame(), Log{});  // neither drag nor exit to the dying object
    in.PushMouseMove(ScreenOf(*b));
    EXPECT_EQ(Frame(), (Log{"B:enter"}));
    // The press belonged to A, which is gone. The release must not pass to B just because the
    // pointer is over it now.
    in.PushMouseButton(0, false);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(world.physics().hovered(), b->gameObject().GetComponent<SphereCollider>());
}

TEST_F(PointerTest, HandlerDestroyingItsObjectOnDown) {
    b->destroyOnDown = true;
    world.input().PushMouseMove(ScreenOf(*b));
    world.input().PushMouseButton(0, true);
    EXPECT_EQ(Frame(), (Log{"B:enter", "B:down"}));
    EXPECT_EQ(Frame(), Log{});
    // The pressed object no longer exists, so its release reaches nobody.
    world.input().PushMouseButton(0, false);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(world.Find("B"), nullptr);
}

TEST_F(PointerTest, DisabledHandlerStillHearsTheEndings) {
    Input& in = world.input();
    in.PushMouseMove(ScreenOf(*a));
    in.PushMouseButton(0, true);
    EXPECT_EQ(Frame(), (Log{"A:enter", "A:down"}));
    // Enter and drag need an enabled handler, but up and exit still arrive, so a handler that saw
    // a beginning can also close it.
    a->SetEnabled(false);
    EXPECT_EQ(Frame(), Log{});  // no drag while disabled
    in.PushMouseButton(0, false);
    EXPECT_EQ(Frame(), (Log{"A:up"}));
    in.PushMouseMove(empty);
    EXPECT_EQ(Frame(), (Log{"A:exit"}));
    in.PushMouseMove(ScreenOf(*a));
    EXPECT_EQ(Frame(), Log{});  // no enter while disabled
}

TEST_F(PointerTest, ResetEndsHoverAndPress) {
    Input& in = world.input();
    in.PushMouseMove(ScreenOf(*a));
    in.PushMouseButton(0, true);
    Frame();
    // ResetPointer calls the handlers directly, outside a frame, so the log is emptied by hand to
    // show its calls alone.
    log.clear();
    world.physics().ResetPointer();
    EXPECT_EQ(log, (Log{"A:exit", "A:up"}));
    // The button is still down, but a held button is not a new press: hovering starts again
    // without a down or a drag.
    EXPECT_EQ(Frame(), (Log{"A:enter"}));  // still over A, still held: hovered again, no drag
}

TEST_F(PointerTest, NoMainCameraMeansNothingIsUnderThePointer) {
    world.input().PushMouseMove(ScreenOf(*a));
    EXPECT_EQ(Frame(), (Log{"A:enter"}));
    // The pointer has not moved; losing the camera alone must end the hover with an exit.
    camera->SetEnabled(false);
    EXPECT_EQ(Frame(), (Log{"A:exit"}));
}

TEST_F(PointerTest, PointerMaskHidesLayers) {
    b->gameObject().SetLayer(5);
    // The inverted bit leaves out layer 5 and keeps the others, so B is passed over though the
    // pointer is right on it.
    world.physics().SetPointerMask(~LayerBit(5));
    world.input().PushMouseMove(ScreenOf(*b));
    EXPECT_EQ(Frame(), Log{});
}

}  // namespace
}  // namespace engine
