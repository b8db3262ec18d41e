// The guided first battle: on a new profile it shows, the bot follows every hint through the
// pointer to the end, and the next run with the same profile folder shows it no more; skipped,
// it is gone as well. On the game itself, the first hint a new player reads and what it points
// at, and Skip pressed with the pointer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/played_game.h"
#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "runtime/r.h"
#include "ui/guide/first_battle_guide.h"
#include "ui/screen_ids.h"
#include "units/tower_links.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The battles of one run's --json summary.
nlohmann::json RunBattles(const std::string& args, const std::string& profile) {
    // The args land after the fixed flags, so each caller chooses only the seed, the battle count
    // and the skip, while the profile folder decides what the run remembers.
    e2e::ProgramResult run = e2e::RunProgram(
        e2e::ProgramCall("--headless --autoplay --json " + args).WithProfile(profile));
    EXPECT_EQ(run.code, 0) << run.Dump();
    nlohmann::json j = run.Json();
    EXPECT_TRUE(j.is_object()) << run.out;
    // Output that is no JSON object yields an empty array, so a caller's size check stops the test
    // before it indexes a battle.
    return j.is_object() ? j["battles"] : nlohmann::json::array();
}

// The step ids of the shipped guide, in order.
std::vector<std::string> ShippedSteps() {
    std::ifstream in(std::string(RINGHOLD_DATA_DIR) + "/Screens/Guide.json");
    nlohmann::json guide = nlohmann::json::parse(in);
    std::vector<std::string> ids;
    // The ids come from the game's own data, so a hint added, removed or moved there changes the
    // expected order without an edit here.
    for (const auto& c : guide["components"])
        if (c["type"] == "FirstBattleGuide")
            for (const auto& s : c["steps"]) ids.push_back(s["id"]);
    return ids;
}

class GuideRuns : public ::testing::Test {
protected:
    // The name is the same on each call, so two runs within one test share a profile; that is how
    // the second run can find what the first one stored.
    std::string Profile() const { return root_.Dir("p"); }
    e2e::ScratchFolder root_{"guide"};
};

TEST_F(GuideRuns, ANewProfileIsGuidedThroughItsFirstBattleOnceAndNeverAgain) {
    const std::vector<std::string> steps = ShippedSteps();
    // Without this lower bound an empty list would match a run that showed no hints, and the
    // comparison below would prove nothing.
    ASSERT_GE(steps.size(), 4u);
    nlohmann::json first = RunBattles("--seed 7 --battles 2", Profile());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]["guide_steps"].get<std::vector<std::string>>(), steps)
        << "every hint followed, in order, before the first battle ended";
    EXPECT_EQ(first[0]["guide_done"], true);
    EXPECT_EQ(first[0]["guide_skipped"], false);
    EXPECT_GE(first[0]["buys"].get<int>(), 2) << "the guide's two purchases at least";
    // Both battles belong to one run, so this covers the guide ending within a session; the run
    // below covers it across a restart.
    EXPECT_EQ(first[1]["guide_steps"], nlohmann::json::array()) << "not in the second battle";

    nlohmann::json second = RunBattles("--seed 7 --battles 1", Profile());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["guide_steps"], nlohmann::json::array()) << "the profile kept it as done";
    // Done is true although this run followed no step: the flag tells the state of the profile,
    // not what happened in this battle.
    EXPECT_EQ(second[0]["guide_done"], true);
}

TEST_F(GuideRuns, SkippedTheGuideIsDoneAsWell) {
    nlohmann::json skipped = RunBattles("--seed 7 --skip-guide", Profile());
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0]["guide_skipped"], true);
    EXPECT_EQ(skipped[0]["guide_steps"], nlohmann::json::array());
    EXPECT_EQ(skipped[0]["guide_done"], true);
    // The same profile without the skip option: no steps and no skip together show that the stored
    // state, not the option, keeps the guide away.
    nlohmann::json after = RunBattles("--seed 7", Profile());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["guide_skipped"], false) << "nothing was shown to skip";
    EXPECT_EQ(after[0]["guide_steps"], nlohmann::json::array());
}

class GuideOnTheGame : public e2e::PlayedGame {
protected:
    GuideOnTheGame() : PlayedGame(11) {}
    void SetUp() override {
        // A fatal failure inside a helper only returns from that helper; the wrapper makes it end
        // SetUp too, and gtest then leaves out the test body.
        ASSERT_NO_FATAL_FAILURE(e2e::BootToMap1(world));
        Frames(5);
    }
    engine::Vec2 CentreOf(engine::GameObject& go) {
        return go.GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
};

TEST_F(GuideOnTheGame, TheFirstHintPointsAtEditAndSkipEndsTheGuideForGood) {
    FirstBattleGuide* guide = FirstBattleGuide::instance.Get();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->running()) << "a new profile is guided";
    ASSERT_TRUE(guide->hintBox && guide->hintBox->activeInHierarchy());
    EXPECT_EQ(guide->hintLabel->text(), R::Text(guide->steps.front().text));
    // The check above only compares two uses of the same text; this one looks at the words
    // themselves.
    EXPECT_NE(guide->hintLabel->text().find("Edit"), std::string::npos) << "it names the button";
    // The marker stands right above the Edit button.
    auto* frame = world.FindObjectOfType<engine::UiFrame>();
    auto* edit = engine::FindChildComponent<engine::RectTransform>(
        frame->GetScreen(ScreenIds::MainPanel, false)->gameObject(), "Edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(guide->markerFrom && guide->markerFrom->gameObject().activeInHierarchy());
    // The centre must lie between the button's left and right edges, above its middle and less
    // than 120 over its top. With a button from y 100 to 160, a marker at y between 130 and 280
    // passes.
    const engine::Vec2 marker = guide->markerFrom->ScreenRect().center();
    const engine::Rect button = edit->ScreenRect();
    EXPECT_GT(marker.x, button.xMin());
    EXPECT_LT(marker.x, button.xMax());
    EXPECT_GT(marker.y, button.center().y);
    EXPECT_LT(marker.y, button.yMax() + 120);

    Click(CentreOf(guide->skipBtn->gameObject()));
    Frames(2);
    EXPECT_FALSE(guide->running());
    // The guide could stop running and still leave its box or marker on the screen, so both are
    // checked apart from running().
    EXPECT_FALSE(guide->hintBox->activeInHierarchy());
    EXPECT_FALSE(guide->markerFrom->gameObject().activeInHierarchy());
    ASSERT_NE(TowerLinks::Profile(), nullptr);
    EXPECT_EQ(TowerLinks::Profile()->guideDone, 1);
}

// A player who does not follow the hints is led back, and one who goes into battle early has
// left the guide behind.
TEST_F(GuideOnTheGame, LeavingTheBenchEarlyLeadsBackAndAnEarlyBattleEndsTheGuide) {
    FirstBattleGuide* guide = FirstBattleGuide::instance.Get();
    ASSERT_TRUE(guide && guide->running());
    engine::UiFrame* frame = Frame();
    Click(ScreenOfButton(ScreenIds::MainPanel, "Edit"));
    Wait(1.3f);
    ASSERT_NE(guide->shownStep(), nullptr);
    EXPECT_EQ(guide->shownStep()->id, "buy");
    engine::Vec2 at;
    // The point is filled in by the call, so it is compared only once the call has reported
    // success.
    ASSERT_TRUE(guide->PointFrom(at));
    EXPECT_LT((at - ScreenOfButton(ScreenIds::UnitMergePanel, "Buy")).Length(), 1.f);

    Click(ScreenOfButton(ScreenIds::UnitMergePanel, "Exit"));  // Done before buying anything
    Wait(1.3f);
    ASSERT_TRUE(frame->IsPanelVisible(ScreenIds::MainPanel));
    ASSERT_NE(guide->shownStep(), nullptr);
    // This step was already done by the first click, so the shown step is not simply the next one
    // in the list: it depends on where the player is now.
    EXPECT_EQ(guide->shownStep()->id, "edit") << "the hint that leads back to the bench";
    EXPECT_EQ(guide->hintLabel->text(), R::Text(guide->shownStep()->text));
    ASSERT_TRUE(guide->PointFrom(at));
    EXPECT_LT((at - ScreenOfButton(ScreenIds::MainPanel, "Edit")).Length(), 1.f);
    // Coming back to the edit hint neither removes its entry nor adds another, and the purchase
    // that was never made is not counted.
    EXPECT_EQ(guide->stepsDone().size(), 1u) << "only the first step was done";

    Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
    Wait(0.5f);
    ASSERT_TRUE(guide->running()) << "the hint about the gate follows the start";
    // With the purchases still undone, starting the battle jumps over the steps between and shows
    // the last one.
    EXPECT_EQ(guide->shownStep()->id, guide->steps.back().id);
    EXPECT_EQ(guide->stepsDone().back(), "battle");
    // No input is given during this wait, so the last hint has to end without a click.
    Wait(10);
    EXPECT_FALSE(guide->running());
    EXPECT_EQ(TowerLinks::Profile()->guideDone, 1);
}

}  // namespace
}  // namespace game
