// The gold "+N" over a paying kill: shown where the creep fell, rising and fading, gone after
// its time, reused afterwards, and never for a kill that paid nothing.
#include "ui/coin_popups.h"

#include <gtest/gtest.h>

#include "battle/kestrom.h"
#include "platform/render/render_components.h"
#include "platform/render/world_labels.h"
#include "platform/world.h"

namespace game::test {
namespace {

// Sends paid kills through the static Kestrom hub to a CoinPopups component and checks the texts
// it lists in Shown(). The constructor clears the hub before the component is added, then runs one
// frame, so the listener is in place before a test reports a kill. Time moves only through
// world.Frame, in steps of a sixtieth of a second.
class CoinPopupsTest : public ::testing::Test {
protected:
    CoinPopupsTest() {
        Kestrom::ClearAll();
        popups = world.CreateObject("CoinPopups")->AddComponent<CoinPopups>();
        world.Frame(1.f / 60.f);
    }
    // The body runs before the members are destroyed, so the hub is cleared while the world still
    // exists.
    ~CoinPopupsTest() override { Kestrom::ClearAll(); }
    void Seconds(float s) {
        for (int i = 0; i < int(s * 60); ++i) world.Frame(1.f / 60.f);
    }
    engine::World world;
    CoinPopups* popups = nullptr;
};

TEST_F(CoinPopupsTest, APaidKillShowsItsCoinsRisingAndFadingThenGone) {
    Kestrom::OnCreepPaid({1, 0.3f, 2}, 4);
    Kestrom::OnCreepPaid({-2, 0.3f, 5}, 0);  // paid nothing: no text
    ASSERT_EQ(popups->Shown().size(), 1u);
    const engine::WorldText* text = popups->Shown()[0];
    EXPECT_EQ(text->text, "+4");
    engine::Vec3 start = text->transform().position();
    EXPECT_NEAR(start.x, 1, 1e-4f);
    EXPECT_NEAR(start.z, 2, 1e-4f);
    EXPECT_GT(start.y, 0.3f) << "it starts over the creep";

    Seconds(0.6f);
    ASSERT_EQ(popups->Shown().size(), 1u);
    EXPECT_GT(text->transform().position().y, start.y + 0.3f) << "it rises";
    EXPECT_LT(text->color.a, popups->color.a) << "and fades towards the end";
    // 36 frames and now 30 more make 66, or 1.1 s since the kill.
    Seconds(0.5f);
    EXPECT_TRUE(popups->Shown().empty());
}

TEST_F(CoinPopupsTest, FadedTextsAreReusedAndADisabledListenerShowsNothing) {
    // No frame runs between the three kills, so each needs a text of its own.
    for (int i = 1; i <= 3; ++i) Kestrom::OnCreepPaid({float(i), 0, 0}, i);
    EXPECT_EQ(popups->Shown().size(), 3u);
    Seconds(1.2f);
    // Counted once the texts have faded: an unchanged count after the next kill proves no new
    // object was made.
    int children = popups->transform().childCount();
    Kestrom::OnCreepPaid({0, 0, 0}, 7);
    EXPECT_EQ(popups->transform().childCount(), children) << "a faded text is taken again";
    EXPECT_EQ(popups->Shown()[0]->text, "+7");
    EXPECT_EQ(popups->Shown()[0]->color, popups->color) << "at full colour again";

    popups->SetEnabled(false);
    EXPECT_TRUE(popups->Shown().empty());
    Kestrom::OnCreepPaid({0, 0, 0}, 2);
    EXPECT_TRUE(popups->Shown().empty());
}

}  // namespace
}  // namespace game::test
