// The stage on the battle bar over a whole run of the game program: each battle shows the
// stage it is fought at, one more after each win, as the battle records give it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"

namespace {

TEST(HudStageRun, TheBarShowsTheStageEachBattleIsFoughtAt) {
    const game::e2e::ScratchFolder root("hud_stage");
    const game::e2e::ProgramResult r = game::e2e::RunProgram(
        game::e2e::ProgramCall("--headless --autoplay --json --seed 7 --battles 2")
            .WithProfile(root.Dir("profile")));
    ASSERT_NE(r.code, -1) << "the game could not be started";
    const std::string& out = r.out;
    const nlohmann::json run = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(run.is_object()) << out;
    ASSERT_EQ(run["battles"].size(), 2u) << out;
    const auto& first = run["battles"][0];
    const auto& second = run["battles"][1];
    EXPECT_EQ(first["hud_stage"], 1);
    ASSERT_TRUE(first["won"]) << "the second battle is the next stage only after a win";
    EXPECT_EQ(second["hud_stage"], 2);
    for (const auto& b : run["battles"]) EXPECT_EQ(b["hud_stage"], b["stage"]) << b;
}

}  // namespace
