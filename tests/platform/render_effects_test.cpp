// Particles and trails: they change over time, so they are checked frame by frame.
#include <gtest/gtest.h>

#include "render_scene.h"

namespace engine::test {
namespace {

// Sets up particle systems and trails, moves time on by known amounts, and compares counts,
// positions or single pixels with what those amounts should give. The particle tests share this
// set-up, a burst of 20 particles; a test that needs other values changes the fields and, where
// the burst itself must follow them, calls Clear and Play again. RunFor moves a whole world on,
// while Simulate moves one system.
ParticleSystem* MakeSparks(World& world, int seed) {
    GameObject* go = world.CreateObject("Sparks");
    auto* sparks = go->AddComponent<ParticleSystem>();
    sparks->seed = seed;
    sparks->burstCount = 20;
    // Equal ends leave no spread, so the whole burst dies at the same moment, half a second after
    // it starts.
    sparks->startLifetime = {0.5f, 0.5f};
    // Adding the component may already have emitted particles with the default fields. Clearing
    // first keeps them out of the counts.
    sparks->Clear();
    sparks->Play();  // again, now that the fields are set
    return sparks;
}

std::vector<Vec3> Positions(const ParticleSystem& system) {
    std::vector<Vec3> out;
    for (const Particle& p : system.particles()) out.push_back(p.position);
    return out;
}

TEST(ParticleSystemTest, TheSameSeedRepeatsAndAnotherSeedDiffers) {
    World a, b, c;
    ParticleSystem* first = MakeSparks(a, 5);
    ParticleSystem* second = MakeSparks(b, 5);
    ParticleSystem* other = MakeSparks(c, 6);
    // 0.2 s is less than the 0.5 s lifetime, so the full burst of 20 is still there to compare.
    for (World* w : {&a, &b, &c}) w->RunFor(0.2);
    ASSERT_EQ(first->particleCount(), 20);
    EXPECT_EQ(Positions(*first), Positions(*second));
    EXPECT_NE(Positions(*first), Positions(*other));
}

TEST(ParticleSystemTest, WithoutASeedItDrawsFromTheWorldsRandom) {
    World plain, withSparks;
    // Seed 0 stands for no seed of its own, so this burst takes numbers from its world's
    // generator. The next number there then differs from that of a world without particles.
    MakeSparks(withSparks, 0);
    EXPECT_NE(plain.random().Range(0, 1000000), withSparks.random().Range(0, 1000000));
}

TEST(ParticleSystemTest, ParticlesMoveWithinTheirConeAndDieAfterTheirLifetime) {
    World world;
    ParticleSystem* sparks = MakeSparks(world, 3);
    sparks->coneAngle = 0;  // straight up
    sparks->duration = 0.2f;
    sparks->Clear();
    sparks->Play();
    // 0.25 s is past the 0.2 s cycle but within the 0.5 s lifetime: the system has stopped playing
    // while its particles still exist.
    sparks->Simulate(0.25f);
    for (const Particle& p : sparks->particles()) {
        EXPECT_GT(p.position.y, 0.2f);
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
    }
    EXPECT_FALSE(sparks->isPlaying());  // one short cycle, no rate: only the burst
    // The total is now 0.55 s, past the lifetime, so both the particles and isAlive() must be
    // gone.
    sparks->Simulate(0.3f);
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_FALSE(sparks->isAlive());
}

TEST(ParticleSystemTest, RateLoopingAndTheParticleCap) {
    World world;
    ParticleSystem* smoke = MakeSparks(world, 9);
    // This removes the 20 particles from the set-up, which would otherwise spoil the counts below.
    smoke->Clear();
    smoke->burstCount = 0;
    smoke->rateOverTime = 10;
    smoke->startLifetime = {5, 5};
    smoke->looping = true;
    smoke->duration = 0.5f;
    smoke->Play();
    // Ten steps make one second, which at a rate of 10 gives 10 particles, and none dies within
    // the 5 s lifetime. The 0.5 s cycle runs out on the way, so still playing afterwards shows the
    // loop.
    for (int i = 0; i < 10; ++i) smoke->Simulate(0.1f);
    EXPECT_EQ(smoke->particleCount(), 10);
    EXPECT_TRUE(smoke->isPlaying());
    smoke->maxParticles = 12;
    // Ten are alive and the cap is 12, so only 2 of the 50 asked for are added.
    smoke->Emit(50);
    EXPECT_EQ(smoke->particleCount(), 12);
    smoke->Stop(true);
    EXPECT_EQ(smoke->particleCount(), 0);
}

using EffectDrawing = RenderScene;

TEST_F(EffectDrawing, ParticlesDrawAsTintedSprites) {
    ParticleSystem* sparks = MakeSparks(world, 4);
    sparks->sprite = "square";
    sparks->startColor = sparks->endColor = Color::Red();
    sparks->startSize = sparks->endSize = 0.5f;
    // Without speed the burst stays where it starts, so the centre pixel is certain to be covered.
    sparks->startSpeed = {0, 0};
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::Red()));
    sparks->Clear();
    Draw();
    EXPECT_TRUE(Near(Centre(), kBackground));
}

TEST_F(EffectDrawing, TrailFollowsItsObjectAndForgetsOldPoints) {
    GameObject* shot = world.CreateObject("Shot");
    auto* trail = shot->AddComponent<TrailRenderer>();
    trail->time = 0.3f;
    trail->startWidth = trail->endWidth = 0.3f;
    trail->startColor = trail->endColor = Color::Yellow();
    for (int i = 0; i <= 10; ++i) {
        shot->transform().SetPosition({-3 + 0.3f * float(i), 0, 0});
        Draw();
    }
    // Points of the last 0.3 s (about 18 frames) stay: the whole way drawn so far.
    EXPECT_GE(trail->positionCount(), 10);
    // The shot passed x = -1.5 at i = 5 and now stands at 0, so this pixel shows the trail and not
    // its newest end.
    Vec2 behind = ScreenOf({-1.5f, 0, 0});
    EXPECT_TRUE(Near(At(int(behind.x), int(behind.y)), Color::Yellow()))
        << Describe(At(int(behind.x), int(behind.y)));
    world.RunFor(0.5);  // standing still: old points expire, the trail shrinks to nothing
    EXPECT_LE(trail->positionCount(), 1);
    Draw();
    EXPECT_TRUE(Near(At(int(behind.x), int(behind.y)), kBackground));
    // Switching the object off and on must drop the stored points, or a reused shot would draw a
    // streak from its old place to its new one.
    trail->gameObject().SetActive(false);
    trail->gameObject().SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine::test
