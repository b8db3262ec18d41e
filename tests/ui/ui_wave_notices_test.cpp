// The wave notices of the HUD from its data file: the banner in the middle of the screen when a
// wave begins or is cleared, and the preview of the next wave's creeps read from the wave data.
#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/ui/canvas_group.h"
#include "ui/hud/ui_wave_banner.h"
#include "ui/hud/ui_wave_preview.h"

namespace game::hud_test {
namespace {

class WaveNoticesTest : public HudWorld {
protected:
    void SetUp() override { world.SetTimeScale(1); }
    UIWaveBanner* Banner() { return world.FindObjectOfType<UIWaveBanner>(); }
    float BannerAlpha() {
        return Banner()->gameObject().GetComponent<engine::CanvasGroup>()->alpha;
    }
};

TEST_F(WaveNoticesTest, BannerAnnouncesWavesForAMomentOnRealTime) {
    LoadHud();
    Frame();
    ASSERT_NE(Banner(), nullptr);
    EXPECT_EQ(Banner()->Showing(), "");
    EXPECT_FLOAT_EQ(BannerAlpha(), 0.f);

    Kestrom::OnNewWave(3);
    EXPECT_EQ(Banner()->Showing(), "Wave 3");
    Frames(30);  // half a second: faded in
    EXPECT_FLOAT_EQ(BannerAlpha(), 1.f);
    // Fast-forward does not cut the notice short: it runs on real seconds.
    world.SetTimeScale(3);
    Frames(30);
    EXPECT_EQ(Banner()->Showing(), "Wave 3");
    Frames(60);
    EXPECT_EQ(Banner()->Showing(), "");
    EXPECT_FLOAT_EQ(BannerAlpha(), 0.f);

    Kestrom::OnWaveCleared(3);
    EXPECT_EQ(Banner()->Showing(), "Wave cleared");
    Kestrom::OnGameOver(true);  // the result window takes over at once
    EXPECT_EQ(Banner()->Showing(), "");
    EXPECT_FLOAT_EQ(BannerAlpha(), 0.f);
}

TEST_F(WaveNoticesTest, PreviewEntriesSumEachKindInOrderOfAppearance) {
    UnitCreep* grunt = Creep("Grunt", engine::Color(0.8f, 0.2f, 0.2f));
    UnitCreep* runner = Creep("Runner", engine::Color(0.9f, 0.8f, 0.1f));
    Wave w;
    w.subWaveList = {Sub(runner, 3), Sub(grunt, 2), Sub(nullptr, 5), Sub(runner, 4), Sub(grunt, 0)};
    auto entries = UINextWavePreview::EntriesOf(w);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Runner");
    EXPECT_EQ(entries[0].count, 7);
    EXPECT_EQ(entries[1].name, "Grunt");
    EXPECT_EQ(entries[1].count, 2);
    EXPECT_EQ(entries[1].color, engine::Color(0.8f, 0.2f, 0.2f)) << "the creep's body colour";
    EXPECT_TRUE(UINextWavePreview::EntriesOf(Wave{}).empty());
}

TEST_F(WaveNoticesTest, PreviewShowsTheWaveAfterTheCurrentOneAndHidesAfterTheLast) {
    UnitCreep* grunt = Creep("Grunt");
    UnitCreep* brute = Creep("Brute");
    SpawnManager* spawner = AddSpawner(3);
    spawner->waveList[0].subWaveList = {Sub(grunt, 4)};
    spawner->waveList[1].subWaveList = {Sub(grunt, 2), Sub(brute, 1)};
    spawner->waveList[2].subWaveList = {Sub(brute, 3)};
    for (size_t i = 0; i < 3; ++i) spawner->waveList[i].waveIdx = int(i);
    LoadHud();
    Frame();
    auto* preview = world.FindObjectOfType<UINextWavePreview>();
    ASSERT_NE(preview, nullptr);
    engine::GameObject* box = preview->content.Get();
    using Rows = std::vector<std::string>;
    EXPECT_EQ(preview->RowTexts(), (Rows{"4 × Grunt"})) << "before the battle: the first wave";
    EXPECT_TRUE(box->activeInHierarchy());

    Kestrom::OnNewWave(1);
    EXPECT_EQ(preview->RowTexts(), (Rows{"2 × Grunt", "1 × Brute"}));
    Kestrom::OnNewWave(3);
    EXPECT_TRUE(preview->Entries().empty());
    EXPECT_FALSE(box->activeInHierarchy()) << "nothing follows the last wave";
    Kestrom::OnBattleReset();
    EXPECT_EQ(preview->RowTexts(), (Rows{"4 × Grunt"}));

    // Endless waves are shown only once they exist.
    spawner->endlessMode = true;
    Kestrom::OnNewWave(7);
    EXPECT_FALSE(box->activeInHierarchy());
}

}  // namespace
}  // namespace game::hud_test
