// Finding targets: pruning, candidates, field of view, line of sight and the five modes.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "platform/physics.h"

namespace game::test {
namespace {

// Checks how ScanForTarget fills attackTargetList. A scan first drops targets that are gone, dead,
// out of range or out of sight, then adds candidates chosen by the unit's mode until it has as
// many as targetCountPerAttack asks for. Most tests place creeps around a tower at the origin,
// scan, and compare the list. Targets stay from one scan to the next, so a test that wants a fresh
// choice makes a new tower or clears the list.
class TargetingTest : public CombatTest {
protected:
    // The range of 10 reaches all the creeps at their starting positions, so a test that wants one
    // out of range has to move it.
    TestUnit* Tower(Unit::_TargetMode mode, int count = 1) {
        return MakeUnit({}, [&](TestUnit& t) {
            t.turret = true;
            t.targetMode = mode;
            t.targetCountPerAttack = count;
            t.EditStats()[0].attackRange = 10;
        });
    }
    // Keeps the order of the list, so comparing the results also checks the order in which targets
    // were picked.
    std::vector<Unit*> Targets(const Unit& u) const {
        std::vector<Unit*> out;
        for (auto& r : u.attackTargetList) out.push_back(r.Get());
        return out;
    }
};

TEST_F(TargetingTest, EachModePicksItsBest) {
    using M = Unit::_TargetMode;
    auto* a = MakeCreep({3, 0, 0}, [](TestUnit& c) { c.pathDist = 5; });
    auto* b = MakeCreep({1, 0, 0}, [](TestUnit& c) { c.pathDist = 2; });
    auto* c = MakeCreep({2, 0, 0}, [](TestUnit& c) { c.pathDist = 9; });
    // With shields counted the totals are 5, 7 and 6, so b has the most and a the least. By hp
    // alone c would have the most and b the least.
    a->hp = 5;
    b->hp = 3;
    b->sh = 4;  // hp + shield counts
    c->hp = 6;
    struct Case {
        M mode;
        Unit* expected;
    } cases[] = {
        {M::NearestToDestination, b}, {M::NearestToSelf, b}, {M::MostHP, b}, {M::LeastHP, a}};
    for (const Case& k : cases) {
        // A new tower for each mode, because one that already holds a target would keep it and
        // never make the choice.
        auto* t = Tower(k.mode);
        t->ScanForTarget();
        EXPECT_EQ(Targets(*t), std::vector<Unit*>{k.expected}) << int(k.mode);
    }
}

TEST_F(TargetingTest, TiesKeepTheEarliestAndDestinationTiesBreakByProgress) {
    using M = Unit::_TargetMode;
    auto* a = MakeCreep({2, 0, 0}, [](TestUnit& c) {
        c.pathDist = 4;
        c.wpIdx = 1;
    });
    auto* b = MakeCreep({0, 0, 2}, [](TestUnit& c) {
        c.pathDist = 4;
        c.wpIdx = 2;
        c.subWpIdx = 0;
    });
    auto* c = MakeCreep({-2, 0, 0}, [](TestUnit& c) {
        c.pathDist = 4;
        c.wpIdx = 2;
        c.subWpIdx = 1;
        c.distToTargetPos = 3;
    });
    // Wins at each step of the tie-break: its waypoint index 2 beats a's 1, its sub-waypoint 1
    // beats b's 0, and its remaining distance of 1 beats c's 3.
    auto* d = MakeCreep({0, 0, -2}, [](TestUnit& c) {
        c.pathDist = 4;
        c.wpIdx = 2;
        c.subWpIdx = 1;
        c.distToTargetPos = 1;
    });
    for (auto* u : {a, b, c, d}) u->hp = 5;
    auto* dest = Tower(M::NearestToDestination);
    dest->ScanForTarget();
    EXPECT_EQ(Targets(*dest), std::vector<Unit*>{d});
    // All four creeps are 2 away with 5 hp, so these modes see a complete tie and keep a, the
    // first one made.
    for (M mode : {M::NearestToSelf, M::MostHP, M::LeastHP}) {
        auto* t = Tower(mode);
        t->ScanForTarget();
        EXPECT_EQ(Targets(*t), std::vector<Unit*>{a}) << int(mode);
    }
    (void)b;
}

TEST_F(TargetingTest, MoreWantedThanFoundTakesAllInOrder) {
    auto* a = MakeCreep({3, 0, 0});
    auto* b = MakeCreep({1, 0, 0});
    auto* t = Tower(Unit::_TargetMode::NearestToSelf, 3);
    t->ScanForTarget();
    // With three wanted and two found there is nothing to choose, so the creeps come in the order
    // they were made, although b is nearer.
    EXPECT_EQ(Targets(*t), (std::vector<Unit*>{a, b}));
}

TEST_F(TargetingTest, SeveralPicksExcludeEarlierOnes) {
    MakeCreep({3, 0, 0});
    auto* b = MakeCreep({1, 0, 0});
    auto* c = MakeCreep({2, 0, 0});
    auto* t = Tower(Unit::_TargetMode::NearestToSelf, 2);
    t->ScanForTarget();
    // With more candidates than wanted, the picks are made one at a time: b at distance 1, then c
    // as the nearest of those left.
    EXPECT_EQ(Targets(*t), (std::vector<Unit*>{b, c}));
}

TEST_F(TargetingTest, RandomPicksFollowTheSharedGenerator) {
    std::vector<Unit*> all;
    for (int i = 0; i < 6; ++i) all.push_back(MakeCreep({float(i), 0, 0}));
    auto* t = Tower(Unit::_TargetMode::Random, 3);
    // A copy of the generator, so predicting does not use up the world's own numbers. It is taken
    // after the creeps and the tower are made, right before the scan it has to match.
    engine::Random predict = world.random();
    std::vector<Unit*> expected;
    std::vector<bool> used(6, false);
    while (expected.size() < 3) {
        int i = predict.Range(0, 6);
        // A creep that was already picked is drawn again, and the wasted draw still moves the
        // generator on. Choosing among the remaining creeps would give a different sequence.
        if (used[size_t(i)]) continue;
        used[size_t(i)] = true;
        expected.push_back(all[size_t(i)]);
    }
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), expected);
}

TEST_F(TargetingTest, ACreepSwitchesFromNearestToDestinationToRandom) {
    auto* tower = MakeUnit({1, 0, 0});
    // A creep finds its candidates in this list, so the tower is entered by hand.
    towers = {tower};
    auto* creep = MakeCreep({}, [](TestUnit& c) {
        c.turret = true;
        c.EditStats()[0].attackRange = 5;
    });
    EXPECT_EQ(creep->targetMode, Unit::_TargetMode::NearestToDestination);
    creep->ScanForTarget();
    // The scan itself changes the mode of a creep that still has NearestToDestination, and then
    // finds the tower in the same call.
    EXPECT_EQ(creep->targetMode, Unit::_TargetMode::Random);
    EXPECT_EQ(creep->GetTarget(), tower);
}

TEST_F(TargetingTest, UntargetableAndCurrentTargetsAreNotCandidates) {
    MakeCreep({1, 0, 0}, [](TestUnit& c) { c.canBeTargeted = false; });
    auto* b = MakeCreep({2, 0, 0});
    auto* t = Tower(Unit::_TargetMode::NearestToSelf, 2);
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), std::vector<Unit*>{b});
    // There is room for a second target, but the only candidate is already in the list and must
    // not be added twice.
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), std::vector<Unit*>{b});
}

TEST_F(TargetingTest, PruningDropsTheGoneTheDeadAndTheFar) {
    auto* a = MakeCreep({1, 0, 0});
    auto* b = MakeCreep({2, 0, 0});
    auto* c = MakeCreep({3, 0, 0});
    auto* t = Tower(Unit::_TargetMode::NearestToSelf, 3);
    t->ScanForTarget();
    ASSERT_EQ(t->attackTargetList.size(), 3u);
    // Without candidates nothing can be added back, so the list shows only what pruning leaves.
    creeps.clear();  // no new candidates
    a->hp = 0;
    c->transform().SetPosition({10.2f, 0, 0});  // within range + radius (10.25)
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), (std::vector<Unit*>{b, c}));
    // Now just beyond the limit of 10.25, so this creep is dropped for its distance while b goes
    // because it was destroyed.
    c->transform().SetPosition({10.3f, 0, 0});
    b->DestroyThis();
    world.Frame(0.001f);
    t->ScanForTarget();
    EXPECT_TRUE(t->attackTargetList.empty());
}

TEST_F(TargetingTest, FieldOfViewLimitsCandidates) {
    auto* ahead = MakeCreep({1, 0, 5});
    auto* wide = MakeCreep({5, 0, 1});
    auto* t = Tower(Unit::_TargetMode::NearestToSelf, 2);
    // The field spans 45 degrees to each side of +z. The first creep is about 11 degrees off that
    // line and the second about 79, so only the first is seen.
    t->targetingFov = 90;
    EXPECT_TRUE(t->UseDirectionalTargeting());
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), std::vector<Unit*>{ahead});
    // Cleared first, so that the next list comes only from the new direction.
    t->ClearTarget();
    t->targetingDir = 90;  // the field now looks along +x
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), std::vector<Unit*>{wide});
    // Both 0 and 360 switch the limit off, so 0 does not mean a field that sees nothing.
    for (float fov : {0.f, 360.f}) {
        t->ClearTarget();
        t->targetingFov = fov;
        EXPECT_FALSE(t->UseDirectionalTargeting());
        t->ScanForTarget();
        EXPECT_EQ(t->attackTargetList.size(), 2u);
    }
}

TEST_F(TargetingTest, LineOfSightIgnoresUnitLayers) {
    auto* hidden = MakeCreep({4, 0, 0});
    auto* open = MakeCreep({0, 0, 4});
    engine::GameObject* wall = world.CreateObject("wall");
    // Halfway between the tower and the first creep, so it blocks that line. The sphere on the
    // tower layer stands in the same way before the second creep but does not block.
    wall->transform().SetPosition({2, 0, 0});
    wall->AddComponent<engine::BoxCollider>();
    engine::GameObject* towerBody = world.CreateObject("tower body");
    towerBody->SetLayer(Kestrom::GetLayerTower());
    towerBody->transform().SetPosition({0, 0, 2});
    towerBody->AddComponent<engine::SphereCollider>();
    auto* t = Tower(Unit::_TargetMode::NearestToSelf, 2);
    t->useLOSTargeting = true;
    EXPECT_FALSE(t->CheckTargetLOS(*hidden));
    EXPECT_TRUE(t->CheckTargetLOS(*open));
    t->ScanForTarget();
    EXPECT_EQ(Targets(*t), std::vector<Unit*>{open});
    // Moving the wall swaps the two: one scan drops the creep that is now hidden and picks the one
    // that has come into view.
    wall->transform().SetPosition({0, 0, 2});
    t->ScanForTarget();  // the target is pruned once out of sight
    EXPECT_EQ(Targets(*t), std::vector<Unit*>{hidden});
}

TEST_F(TargetingTest, TargetListHelpers) {
    auto* a = MakeCreep({1, 0, 0});
    auto* t = Tower(Unit::_TargetMode::LeastHP);
    EXPECT_FALSE(t->HasTarget());
    // Sets the target directly, with no scan and no check of the mode.
    t->SetAttackTarget(a);
    EXPECT_EQ(t->GetTarget(), a);
    // The range is measured to the target's edge: 10 plus its radius of 0.25.
    EXPECT_FLOAT_EQ(t->GetDetectionRange(*a), 10.25f);
    // LeastHP is followed by Random, the last mode, and the next call wraps round to
    // NearestToDestination.
    t->CycleTargetMode();
    EXPECT_EQ(t->targetMode, Unit::_TargetMode::Random);
    t->CycleTargetMode();
    EXPECT_EQ(t->targetMode, Unit::_TargetMode::NearestToDestination);
    t->ClearTarget();
    EXPECT_EQ(t->GetTarget(), nullptr);
}

}  // namespace
}  // namespace game::test
