// A creep's stats and the end of its life: overrides and their resets, rewards, the life-gain
// roll, creeps spawned on destruction, and nothing of one life left on the next.
#include <gtest/gtest.h>

#include <limits>

#include "creep_scene.h"
#include "platform/log.h"

namespace spawn_test {
namespace {

// Follows creeps from placement to destruction or arrival and checks what each ending pays, spawns
// and cleans up. Tests set rewards, life gain or child creeps on a template, place instances on a
// route, and end a life with Destroyed or by letting the creep walk to the end. Results are read
// from the creep and from shared state such as the resource list, the life count, the wave's unit
// count and the event hub, so a test that repeats its cases resets what the previous one changed.
class CreepLifeTest : public CreepScene {
protected:
    Path* LongPath() { return MakePath("P", {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}); }
    // Entry 0 of the resource list holds the coins.
    int Coins() const { return game::RscManager::GetResourceList()[0]; }
    // A fresh effect of the fixtures' database: 10 slow (speed x 0.5), 11 stun.
    game::Effect DbEffect(int prefabID, UnitCreep& source) {
        auto db = game::Effect_DB::Load(world);
        // Works on a clone, so a test can change the effect, for instance shorten its duration,
        // without touching the database's entry. SetType then ties it to the creep it comes from.
        game::Effect e = db->GetPrefab(prefabID)->Clone();
        e.SetType(source.level, source);
        return e;
    }
};

TEST_F(CreepLifeTest, StatOverridesAndTheirResets) {
    UnitCreep* t = CreepTemplate("C", 50, 2, [](UnitCreep& u) { u.rscGainOnDestroyed = {4, 1}; });
    Path* p = LongPath();
    StartBattle();
    UnitCreep* c = Place(t, p);
    struct Step {
        void (UnitCreep::*op)(float);
        float value;
        float wantHP;
    };
    // The steps run in order on one creep. Zero and negative values mean no override and bring
    // back the template's 50, even right after an override: 30 followed by 0 gives 50, not 30.
    const Step steps[] = {
        {&UnitCreep::SetHP, 80, 80}, {&UnitCreep::SetHP, -1, 50}, {&UnitCreep::SetHP, 30, 30},
        {&UnitCreep::SetHP, 0, 50},  {&UnitCreep::SetHP, 90, 90},
    };
    for (const Step& s : steps) {
        (c->*s.op)(s.value);
        EXPECT_FLOAT_EQ(c->statsList()[0].hp, s.wantHP) << "after " << s.value;
    }
    // The cached value must come through all overrides unchanged, since the resets restore from
    // it.
    EXPECT_FLOAT_EQ(c->cachedHP, 50);
    c->ResetHP();
    EXPECT_FLOAT_EQ(c->statsList()[0].hp, 50);
    c->SetSpeed(7);
    c->SetSH(3);
    EXPECT_FLOAT_EQ(c->GetSpeed(), 7);
    EXPECT_FLOAT_EQ(c->GetFullSH(), 3);
    c->ResetSpeed();
    c->ResetSH();
    EXPECT_FLOAT_EQ(c->GetSpeed(), 2);
    EXPECT_FLOAT_EQ(c->GetFullSH(), 0);

    std::vector<int> over{9, 9};
    // The list is passed by pointer so that null can mean no override, which brings back the
    // template's {4, 1}.
    c->SetRscGainOnDestroy(&over);
    EXPECT_EQ(c->rscGainOnDestroyed, over);
    c->SetRscGainOnDestroy(nullptr);
    EXPECT_EQ(c->rscGainOnDestroyed, (std::vector<int>{4, 1}));
    // Overrides once more, so that the explicit reset has something to undo.
    c->SetRscGainOnDestroy(&over);
    c->ResetRscGainOnDestroy();
    EXPECT_EQ(c->rscGainOnDestroyed, (std::vector<int>{4, 1}));
}

// A template may name fewer rewards than there are resource types. The placed creep's list is
// filled up with zeros, {5} becoming {5, 0}, so it can be matched entry by entry with the resource
// list.
TEST_F(CreepLifeTest, ResourceListsHaveOneEntryPerResourceType) {
    UnitCreep* t = CreepTemplate("C", 50, 1, [](UnitCreep& u) { u.rscGainOnDestroyed = {5}; });
    Path* p = LongPath();
    StartBattle();
    UnitCreep* c = Place(t, p);
    EXPECT_EQ(c->rscGainOnDestroyed, (std::vector<int>{5, 0}));
}

TEST_F(CreepLifeTest, DestructionPaysAndRollsForLife) {
    struct Case {
        float chance;
        int wantLife;
    };
    // Chances of 1 and 0 make the roll certain either way. Ten creeps giving 2 lives each turn 10
    // into 30, or leave it at 10, while the rewards are the same in both cases: 10 x {3, 1} = {30,
    // 10}.
    for (Case k : {Case{1, 10 + 10 * 2}, Case{0, 10}}) {
        SCOPED_TRACE(k.chance);
        UnitCreep* t = CreepTemplate("C", 50, 1, [&](UnitCreep& u) {
            u.lifeGainedOnDestroyedChance = k.chance;
            u.lifeGainedOnDestroyed = 2;
            u.rscGainOnDestroyed = {3, 1};
        });
        Path* p = LongPath();
        // The battle is started once and serves both cases, but each case makes a new path, so
        // Path::Init runs again to take it in.
        if (!spawner) StartBattle();
        Path::Init(world);
        // Life and resources carry over from the previous case and have to be put back first.
        game::GameControl::instance->life = 10;
        game::RscManager::instance->rscList = {0, 0};
        for (int i = 0; i < 10; ++i) Place(t, p)->Destroyed(true, true);
        EXPECT_EQ(GameControl::GetLife(), k.wantLife);
        EXPECT_EQ(game::RscManager::GetResourceList(), (std::vector<int>{30, 10}));
    }
}

// What a kill pays reaches the hub with the place it fell, as the coins actually gained (a
// perk's bonus included); a creep that pays no coins raises nothing.
TEST_F(CreepLifeTest, APayingCreepTellsWhereItFellAndWhatItPaid) {
    struct Paid {
        engine::Vec3 pos;
        int coins;
    };
    std::vector<Paid> paid;
    game::HubToken listener =
        game::Kestrom::onCreepPaidE.Subscribe([&](engine::Vec3 pos, int coins) {
            paid.push_back({pos, coins});
        });
    struct Case {
        std::vector<int> pays;
        float bonus;  // a perk's multiplier on kill rewards
        int want;     // 0: nothing raised
    };
    Path* p = LongPath();
    StartBattle();
    // The event carries coins after the bonus: 4 x 1.5 = 6. In the last case 5 of the second
    // resource are paid but no coins, so nothing may be raised.
    for (Case k : {Case{{3, 1}, 1, 3}, Case{{4}, 1.5f, 6}, Case{{0, 5}, 1, 0}}) {
        UnitCreep* t =
            CreepTemplate("C", 50, 1, [&](UnitCreep& u) { u.rscGainOnDestroyed = k.pays; });
        // Set anew for each case because the lambda refers to this case's k, which ends with the
        // loop pass.
        game::RscManager::perkGain = [&](std::vector<float> gain, game::RscManager::_GainType) {
            for (float& g : gain) g *= k.bonus;
            return gain;
        };
        paid.clear();
        UnitCreep* c = Place(t, p);
        // Moves the creep off the start of the route, so that a report of the route's start or the
        // origin would fail the check.
        c->transform().SetPosition({2, 0, 7});
        // Read before Destroyed, while the creep still stands there. The event is compared with
        // the creep's target point, not with its transform position.
        engine::Vec3 where = c->GetTargetPoint();
        c->Destroyed(true, true);
        if (k.want == 0) {
            EXPECT_TRUE(paid.empty());
            continue;
        }
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].coins, k.want);
        EXPECT_NEAR((paid[0].pos - where).Length(), 0, 1e-4f);
    }
    // Both hooks refer to locals of this test, so they are taken down before those go out of
    // scope.
    game::RscManager::perkGain = nullptr;
    game::Kestrom::onCreepPaidE.Unsubscribe(listener);
}

// The children take their values from the parent and not from their own template: hit points 40 x
// 0.5 = 20 instead of 10, speed 1 x 0.5, reward {4, 0} x 0.5 = {2, 0}. The test sets just the
// reward factor; the halving of hit points and speed is expected without being set here.
TEST_F(CreepLifeTest, CreepsSpawnedOnDestructionContinueTheRoute) {
    UnitCreep* child = CreepTemplate("Child", 10, 1);
    UnitCreep* parent = CreepTemplate("Parent", 40, 1, [&](UnitCreep& u) {
        u.spawnOnDestroyed = child;
        u.sodCount = 2;
        u.rscGainOnDestroyed = {4, 0};
        u.sodOverride.mulRsc = 0.5f;
    });
    Path* p = LongPath();
    StartBattle();
    UnitCreep* c = Place(parent, p);
    Run(2);
    // Section and position are noted before Destroyed, as the children must carry on from exactly
    // there.
    const int section = c->wpIdx;
    const Vec3 at = c->GetPos();
    c->Destroyed(true, true);
    std::vector<UnitCreep*> subs = ActiveCreeps();
    ASSERT_EQ(subs.size(), 2u);
    // The parent leaves the count and two children join it, so the wave goes on and must not be
    // marked cleared.
    EXPECT_EQ(spawner->waveList[0].activeUnitCount, 2);
    EXPECT_FALSE(spawner->waveList[0].cleared);
    for (UnitCreep* s : subs) {
        EXPECT_EQ(s->prefabID, child->prefabID);
        EXPECT_FLOAT_EQ(s->GetHP(), 20) << "half of the parent's full hit points";
        EXPECT_FLOAT_EQ(s->GetSpeed(), 0.5f);
        EXPECT_EQ(s->rscGainOnDestroyed, (std::vector<int>{2, 0}));
        EXPECT_EQ(s->wpIdx, section);
        // The children are spread around the place where the parent fell, at most 0.5 away.
        EXPECT_LE(engine::Vec3::Distance(s->GetPos(), at), 0.5f + 1e-4f);
        EXPECT_EQ(s->path.Get(), p);
    }
    EXPECT_NE(subs[0]->instanceID, subs[1]->instanceID);
    EXPECT_GT(subs[0]->instanceID, c->instanceID);
    Run(1);
    EXPECT_GT(subs[0]->GetPos().z, at.z) << "walking on";
    // Just the parent's 4 coins have come in; the children are alive and have paid nothing.
    EXPECT_EQ(Coins(), 4);
}

// With a cooldown of 2 the mother spawns at about 2, 4 and 6 s, three minions each time, which
// makes 9 in 6.5 s. Each gets half of her 60 hit points instead of the 10 of its template.
TEST_F(CreepLifeTest, ASpawnerCreepAddsMinionsOnItsCooldown) {
    UnitCreep* minion = CreepTemplate("Minion", 10, 1);
    UnitCreep* mother = CreepTemplate("Mother", 60, 0.5f, [&](UnitCreep& u) {
        u.isSpawner = true;
        u.spawnerPrefab = minion;
        u.spawnerCount = 3;
        u.EditStats()[0].cooldown = 2;
    });
    Path* p = LongPath();
    StartBattle();
    Place(mother, p);
    std::vector<double> births;
    // Subscribed after the mother is placed, so her own arrival on the field is not counted as a
    // birth.
    game::Kestrom::onNewUnitE.Subscribe([&](game::Unit* u) {
        births.push_back(Now());
        EXPECT_FLOAT_EQ(u->GetHP(), 30);
    });
    Run(6.5);
    ASSERT_EQ(births.size(), 9u);
    EXPECT_NEAR(births[0], 2, 0.1) << "the first after one cooldown";
    EXPECT_NEAR(births[3], 4, 0.1);
    EXPECT_NEAR(births[6], 6, 0.1);
    EXPECT_EQ(births[0], births[2]) << "three at a time";
    // Nine minions and the mother: the wave waits for the minions too.
    EXPECT_EQ(spawner->waveList[0].activeUnitCount, 10);
}

// Nothing of a creep's life stays on it or on the creeps it was linked with.
TEST_F(CreepLifeTest, ArrivalReleasesEffectsAndSupportLinksBothWays) {
    Path* shortPath = MakePath("Short", {{0, 0, 0}, {0, 0, 1}});
    Path* longPath = LongPath();
    UnitCreep* runnerT = CreepTemplate("Runner", 50, 4);
    UnitCreep* otherT = CreepTemplate("Other", 50, 4);
    UnitCreep* supportT = CreepTemplate("Support", 50, 0, [](UnitCreep& u) {
        u.isSupport = true;
        // Wider than the whole route, so distance cannot break a link here; what ends it is the
        // runner's arrival.
        u.EditStats()[0].attackRange_Support = 200;
        u.EditStats()[0].effectOnHitIDList_Support = {10};
        u.EditStats()[0].cooldown = 0.01f;
    });
    StartBattle(10);
    // Sets up the pool with a single instance, so that placing the runner a second time should
    // hand back the same one.
    game::ObjectPoolManager::New(&runnerT->gameObject(), 1);
    UnitCreep* runner = Place(runnerT, shortPath);
    UnitCreep* other = Place(otherT, longPath);
    UnitCreep* support = Place(supportT, longPath);
    game::Effect stun = DbEffect(11, *support);
    stun.duration = 0.3f;  // holds the runner until the support creep has linked to it
    runner->ApplyEffect(stun);
    Run(0.1);
    ASSERT_EQ(runner->supportSrcList.size(), 1u);
    ASSERT_EQ(support->supportTgtList.size(), 2u);
    // The stun applied by hand and the slow from the support creep.
    EXPECT_EQ(runner->allEffectList.size(), 2u);
    // The stun ends at about 0.3 s, then 1 unit at the slowed speed of 2 takes 0.5 s. The runner
    // arrives at about 0.8 s, well before this run ends at 1.1 s.
    Run(1);  // the stun wears off, the slowed runner arrives
    ASSERT_EQ(runner->GetPhase(), UnitCreep::_Phase::Arrived);
    EXPECT_TRUE(runner->allEffectList.empty());
    EXPECT_FALSE(runner->IsStunned());
    EXPECT_TRUE(runner->supportSrcList.empty());
    ASSERT_EQ(support->supportTgtList.size(), 1u);
    EXPECT_EQ(support->supportTgtList[0].Get(), other) << "the other creep keeps its buff";
    EXPECT_FLOAT_EQ(other->GetSpeed(), 2);

    // Whatever reaches the instance after its arrival is gone when it comes back.
    runner->ApplyEffect(DbEffect(11, *support));
    // Long enough for an arrived creep to go back to its pool; until then Place could not reuse
    // it.
    Run(1.2);
    UnitCreep* again = Place(runnerT, shortPath);
    ASSERT_EQ(again, runner) << "the same pooled instance";
    EXPECT_FALSE(again->IsStunned());
    EXPECT_TRUE(again->allEffectList.empty());
    EXPECT_TRUE(again->supportSrcList.empty());
}

TEST_F(CreepLifeTest, DestructionReleasesTheBuffsOfASupportCreep) {
    UnitCreep* walkerT = CreepTemplate("Walker", 50, 4);
    UnitCreep* supportT = CreepTemplate("Support", 50, 0, [](UnitCreep& u) {
        u.isSupport = true;
        u.EditStats()[0].attackRange_Support = 50;
        u.EditStats()[0].effectOnHitIDList_Support = {10};
        u.EditStats()[0].cooldown = 0.01f;
    });
    Path* p = LongPath();
    StartBattle();
    UnitCreep* a = Place(walkerT, p);
    UnitCreep* b = Place(walkerT, p);
    UnitCreep* s = Place(supportT, p);
    // A single frame is enough for the support creep to link to both walkers.
    Frame();
    ASSERT_EQ(s->supportTgtList.size(), 2u);
    EXPECT_FLOAT_EQ(a->GetSpeed(), 2);
    EXPECT_TRUE(s->supportSrcList.empty()) << "support creeps do not buff each other";
    a->Destroyed(true, true);
    EXPECT_EQ(s->supportTgtList.size(), 1u) << "the destroyed creep let go of its source";
    s->Destroyed(true, true);
    // The links are cut within Destroyed itself, whereas the speed is checked after one more
    // frame.
    EXPECT_TRUE(b->supportSrcList.empty());
    Frame();
    EXPECT_FLOAT_EQ(b->GetSpeed(), 4) << "the buff ended with its source";
}

}  // namespace
}  // namespace spawn_test
