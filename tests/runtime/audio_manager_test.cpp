// The battle's sounds: the two source sets and the free-source rule, the notification clips,
// and the stored volumes, also when what is stored is out of range or not a number.
#include "runtime/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/prefs.h"
#include "platform/world.h"

using namespace game;

namespace {

// Each test gets its own World and with it its own stored preferences, but the manager's entry
// points are static, so the tests call them without passing the manager.
class AudioTest : public ::testing::Test {
protected:
    // The object is active, so the manager has made its sources and read the stored volumes by the
    // time this returns; no frame has to run first.
    AudioManager* AddManager() { return world.CreateObject("Audio")->AddComponent<AudioManager>(); }
    // Each call makes a new clip, so comparing pointers tells which sound a source holds. The note
    // length sets how long the clip plays.
    std::shared_ptr<engine::AudioClip> Clip(float seconds) {
        engine::ToneRecipe s;
        s.noteSeconds = seconds;
        return engine::Synthesize("test", s);
    }
    // The listener's volume is static and outlives the world; without this reset a volume set in
    // one test would carry over into the next.
    void TearDown() override { engine::AudioListener::SetVolume(1); }
    engine::World world;
};

TEST_F(AudioTest, VolumesReadOneWhenNothingIsStored) {
    EXPECT_FLOAT_EQ(AudioManager::GetVolumeSFX(world), 1.f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolumeUI(world), 1.f);
}

TEST_F(AudioTest, StoredVolumesAreCleanedWhenRead) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // Finite values are clamped to 0 to 1, while whatever is not finite reads as 1. Negative
        // infinity therefore gives 1 and not 0, so the test for finite values has to come before
        // the clamp.
        float stored, read;
    } cases[] = {{0.3f, 0.3f},         {-0.5f, 0.f}, {1.7f, 1.f},
                 {std::nanf(""), 1.f}, {inf, 1.f},   {-inf, 1.f}};
    for (auto c : cases) {
        world.prefs().SetFloat(AudioManager::vol_SaveString_SFX, c.stored);
        world.prefs().SetFloat(AudioManager::vol_SaveString_UI, c.stored);
        EXPECT_FLOAT_EQ(AudioManager::GetVolumeSFX(world), c.read) << c.stored;
        EXPECT_FLOAT_EQ(AudioManager::GetVolumeUI(world), c.read) << c.stored;
    }
}

TEST_F(AudioTest, StartAppliesTheStoredVolumes) {
    // The keys are spelled out here, so renaming the constants, which would lose the volumes
    // players have stored, fails this test.
    world.prefs().SetFloat("Kestrom_Volume_SFX", 0.25f);
    world.prefs().SetFloat("Kestrom_Volume_UI", std::nanf(""));
    AudioManager* m = AddManager();
    // The two volumes act in different places: SFX sets the global listener, UI sets the interface
    // sources, and the world sources stay at 1.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    EXPECT_FLOAT_EQ(m->InterfaceSources()[0]->volume, 1.f);
    EXPECT_FLOAT_EQ(m->WorldSources()[0]->volume, 1.f);
}

TEST_F(AudioTest, SettersApplyAndStoreEvenWithoutAManager) {
    // With no manager yet, the values still go to the preferences, and SFX also reaches the
    // listener at once.
    AudioManager::SetVolumeSFX(world, 0.4f);
    AudioManager::SetVolumeUI(world, 0.6f);
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("Kestrom_Volume_SFX"), 0.4f);
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("Kestrom_Volume_UI"), 0.6f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);

    AudioManager* m = AddManager();
    // With a manager present the new value must reach all its interface sources immediately, in
    // place of the 0.6 they started with.
    AudioManager::SetVolumeUI(world, 0.2f);
    for (auto& s : m->InterfaceSources()) EXPECT_FLOAT_EQ(s->volume, 0.2f);
    for (auto& s : m->WorldSources()) EXPECT_FLOAT_EQ(s->volume, 1.f);
}

TEST_F(AudioTest, SourcesAreNamedChildrenOfTheManager) {
    AudioManager* m = AddManager();
    ASSERT_EQ(m->WorldSources().size(), 15u);
    ASSERT_EQ(m->InterfaceSources().size(), 8u);
    EXPECT_EQ(m->WorldSources()[0]->gameObject().name(), "AudioSource1");
    EXPECT_EQ(m->WorldSources()[14]->gameObject().name(), "AudioSource15");
    EXPECT_EQ(m->InterfaceSources()[7]->gameObject().name(), "AudioSource_UI_8");
    EXPECT_EQ(m->WorldSources()[3]->transform().parent(), &m->transform());
    for (auto& s : m->WorldSources()) EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, TheSixteenthWorldSoundReplacesTheFirstSource) {
    AudioManager* m = AddManager();
    auto longClip = Clip(1.f);
    // No time passes between the calls, so none of the one-second clips ends and all 15 sources
    // become busy. The x of each position is the loop index, which shows below that the sources
    // fill in order.
    for (int i = 0; i < 15; ++i) AudioManager::PlaySound(longClip, {float(i), 0, 0});
    for (auto& s : m->WorldSources()) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(m->WorldSources()[4]->transform().position(), (engine::Vec3{4, 0, 0}));

    auto sixteenth = Clip(0.5f);
    // With no source idle the first one is taken over, clip and position both; the second keeps
    // its own sound.
    AudioManager::PlaySound(sixteenth, {99, 0, 0});
    EXPECT_EQ(m->WorldSources()[0]->clip, sixteenth);
    EXPECT_EQ(m->WorldSources()[0]->transform().position(), (engine::Vec3{99, 0, 0}));
    EXPECT_EQ(m->WorldSources()[1]->clip, longClip);
}

TEST_F(AudioTest, EachSoundTakesTheLowestIdleSource) {
    AudioManager* m = AddManager();
    auto shortClip = Clip(0.1f), longClip = Clip(2.f);
    AudioManager::PlayUISound(shortClip);
    AudioManager::PlayUISound(longClip);
    EXPECT_EQ(m->InterfaceSources()[1]->clip, longClip);
    world.RunFor(0.3);  // the short sound is over: source 1 is idle again
    EXPECT_FALSE(m->InterfaceSources()[0]->isPlaying());
    EXPECT_TRUE(m->InterfaceSources()[1]->isPlaying());
    // Source 0 is idle and source 1 still plays its two-second clip, so the lowest idle source is
    // 0. Sources 2 to 7 must stay unused, which a search that simply moved on to the next source
    // would fail.
    AudioManager::PlayUISound(shortClip);
    EXPECT_TRUE(m->InterfaceSources()[0]->isPlaying());
    for (int k = 2; k < 8; ++k) EXPECT_FALSE(m->InterfaceSources()[size_t(k)]->isPlaying());
}

TEST_F(AudioTest, TheTwelveNotificationsHaveGeneratedClips) {
    AudioManager* m = AddManager();
    // The order has to match the notifications array below, since the two are compared index by
    // index.
    const std::shared_ptr<engine::AudioClip>* clips[] = {
        &m->playerWon,       &m->playerLost, &m->lostLife,      &m->newWave,
        &m->waveCleared,     &m->buildStart, &m->buildComplete, &m->upgradeStart,
        &m->upgradeComplete, &m->towerSold,  &m->perkPurchased, &m->invalidAction};
    for (auto* clip : clips) {
        ASSERT_NE(*clip, nullptr);
        EXPECT_GT((*clip)->length(), 0.05f);
        EXPECT_LT((*clip)->length(), 1.5f);
        for (auto* other : clips) {
            if (other == clip) continue;
            // Compares the samples and not the pointers: two separate clips with the same sound
            // would leave the player unable to tell the notifications apart.
            EXPECT_NE((*clip)->samples(), (*other)->samples());
        }
    }
    void (*notifications[])() = {AudioManager::OnPlayerWon,       AudioManager::OnPlayerLost,
                                 AudioManager::OnLostLife,        AudioManager::OnNewWave,
                                 AudioManager::OnWaveCleared,     AudioManager::OnBuildStart,
                                 AudioManager::OnBuildComplete,   AudioManager::OnUpgradeStart,
                                 AudioManager::OnUpgradeComplete, AudioManager::OnTowerSold,
                                 AudioManager::OnPerkPurchased,   AudioManager::OnInvalidAction};
    // Stops at 8 because there are 8 interface sources: with no time passing, each call gets a
    // source of its own and call i can be checked against source i.
    for (size_t i = 0; i < 8; ++i) notifications[i]();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m->InterfaceSources()[i]->clip, *clips[i]);
}

TEST_F(AudioTest, UnsetClipsAndMissingManagerPlayNothing) {
    // No manager exists in this world yet, so both static calls have to return without doing
    // anything.
    AudioManager::OnPlayerWon();
    AudioManager::PlaySound(Clip(1), {});

    AudioManager* m = AddManager();
    // Cleared after creation, since the manager fills its clips as it starts and would otherwise
    // overwrite the null.
    m->invalidAction = nullptr;
    AudioManager::OnInvalidAction();
    AudioManager::PlaySound(nullptr, {});
    for (auto& s : m->InterfaceSources()) EXPECT_FALSE(s->isPlaying());
    for (auto& s : m->WorldSources()) EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ARecipeWithNoNotesLeavesThatNotificationSilent) {
    engine::GameObject* go = world.CreateObject("Audio");
    // Keeps the manager from starting as it is added, so the recipes can be set first; activating
    // the object below then builds the clips from them.
    go->SetActive(false);
    AudioManager* m = go->AddComponent<AudioManager>();
    // Recipes go to the notifications by position: the first is for playerWon, the second for
    // playerLost. An empty note list gives no clip, unlike an absent recipe, which falls back to
    // the built-in one.
    m->clipRecipes.resize(2);
    m->clipRecipes[1].notes.clear();
    go->SetActive(true);
    EXPECT_NE(m->playerWon, nullptr);
    EXPECT_EQ(m->playerLost, nullptr);
    EXPECT_NE(m->invalidAction, nullptr);  // past the given recipes: the built-in one
}

TEST_F(AudioTest, ASecondManagerStaysSilent) {
    AudioManager* first = AddManager();
    AudioManager* second = AddManager();
    EXPECT_EQ(AudioManager::instance.Get(), first);
    // The second manager makes no sources, and the static calls keep going to the first.
    EXPECT_TRUE(second->WorldSources().empty());
}

}  // namespace
