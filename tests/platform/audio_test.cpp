// The audio layer: generated clips, sources that count as playing for their clip's length on
// the world's clock, and the listener volume, all working with no sound device.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/world.h"

using namespace engine;

namespace {

float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float peak = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

TEST(Synthesize, LengthLevelAndEnvelope) {
    ToneRecipe recipe;
    recipe.notes = {440, 660, 880};
    recipe.noteSeconds = 0.1f;
    recipe.gap = 0.05f;
    recipe.volume = 0.5f;
    auto clip = Synthesize("chime", recipe);
    EXPECT_EQ(clip->name(), "chime");
    EXPECT_NEAR(clip->length(), 0.4f, 0.001f);
    const auto& s = clip->samples();
    EXPECT_LE(Peak(s, 0, s.size()), 0.5f + 1e-4f);
    EXPECT_GT(Peak(s, 2000, 3000), 0.3f);                // the body of the first note is loud
    EXPECT_LT(Peak(s, 0, 20), 0.05f);                    // it starts from silence
    EXPECT_LT(Peak(s, s.size() - 20, s.size()), 0.05f);  // and fades out
    EXPECT_EQ(Peak(s, 4500, 6500), 0.f);                 // the gap after the first note is silent
}

TEST(Synthesize, IsDeterministicAndShapedByTheSpec) {
    ToneRecipe tone;
    ToneRecipe noisy = tone;
    noisy.noise = 0.8f;
    ToneRecipe square = tone;
    square.waveform = Waveform::Square;
    EXPECT_EQ(Synthesize("a", tone)->samples(), Synthesize("b", tone)->samples());
    EXPECT_NE(Synthesize("a", tone)->samples(), Synthesize("c", noisy)->samples());
    EXPECT_NE(Synthesize("a", tone)->samples(), Synthesize("d", square)->samples());

    ToneRecipe silent;
    silent.notes.clear();
    EXPECT_EQ(Synthesize("e", silent)->length(), 0.f);
    ToneRecipe bad;
    bad.volume = std::nanf("");
    bad.noteSeconds = -1;
    EXPECT_NO_THROW(Synthesize("f", bad));
}

// A generated clip tells its length before its samples exist, and the samples, once made, are
// exactly that long: whether a source plays is judged by the length alone.
TEST(Synthesize, TheLengthToldBeforeTheSamplesIsTheirLength) {
    struct Case {
        std::vector<float> notes;
        float noteSeconds, gap;
        int sampleRate;
    };
    const Case cases[] = {
        {{440}, 0.12f, 0, 44100},
        {{440, 660, 880}, 0.1f, 0.05f, 44100},
        {{300, 300}, 0.0333f, 0.017f, 22050},
        {{200}, -1, 0.5f, 8000},
        {{}, 0.2f, 0.1f, 44100},
        {{500, 600}, 0.07f, 0.03f, 200000},
    };
    for (const Case& c : cases) {
        ToneRecipe recipe;
        recipe.notes = c.notes;
        recipe.noteSeconds = c.noteSeconds;
        recipe.gap = c.gap;
        recipe.sampleRate = c.sampleRate;
        auto clip = Synthesize("t", recipe);
        EXPECT_FALSE(clip->generated()) << c.notes.size() << " notes at " << c.sampleRate;
        const float told = clip->length();
        const size_t made = clip->samples().size();
        EXPECT_TRUE(clip->generated());
        EXPECT_EQ(told, float(made) / float(clip->sampleRate()))
            << c.notes.size() << " notes at " << c.sampleRate;
    }
}

class SourceTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioClip> Clip(float seconds) {
        return std::make_shared<AudioClip>("c", std::vector<float>(size_t(seconds * 1000), 0.1f),
                                           1000);
    }
    World world;
    AudioSource* source = world.CreateObject("s")->AddComponent<AudioSource>();
};

TEST_F(SourceTest, PlaysForTheClipsLengthOnTheWorldsClock) {
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // no clip: nothing
    EXPECT_FALSE(source->isPlaying());
    source->clip = Clip(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    world.SetTimeScale(0);      // a paused game still hears its sounds end
    world.RunFor(10, 0.1f, 4);  // four frames of 0.1 s: game time stands still
    EXPECT_TRUE(source->isPlaying());
    world.RunFor(10, 0.1f, 2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceTest, LoopStopAndRestart) {
    source->clip = Clip(0.1f);
    source->loop = true;
    source->Play();
    world.RunFor(1.0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->loop = false;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->gameObject().SetActive(false);  // a deactivated source falls silent
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceTest, EveryCallWorksWithoutADevice) {
    source->clip = Synthesize("tone", ToneRecipe{});
    source->SetVolume(2.f);
    EXPECT_FLOAT_EQ(source->volume, 1.f);
    source->SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(source->volume, 1.f);
    source->Play();
    AudioSource* copy = world.Instantiate(source->gameObject())->GetComponent<AudioSource>();
    copy->Play();
    EXPECT_TRUE(copy->isPlaying());

    AudioListener::SetVolume(-1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    AudioListener::SetVolume(1);
}

}  // namespace
