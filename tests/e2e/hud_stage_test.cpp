// The stage on the battle bar over a whole run of the game program: each battle shows the
// stage it is fought at, one more after each win, as the battle records give it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(HudStageRun, TheBarShowsTheStageEachBattleIsFoughtAt) {
    const fs::path profile =
        fs::temp_directory_path() / ("ringhold_hud_stage_" + std::to_string(getpid()));
    fs::remove_all(profile);
    const std::string cmd = "'" RINGHOLD_BINARY
                            "' --headless --autoplay --json --seed 7 --battles 2 --profile-dir '" +
                            profile.string() + "' 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    fs::remove_all(profile);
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
