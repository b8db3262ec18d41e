// Whole runs of the game program: the JSON summary, determinism across fresh profiles, a
// profile that carries the towers into the next run, the no-display fallback and bad options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using game::e2e::ProgramResult;
using game::e2e::RunProgram;

// GoogleTest builds a new fixture for each test, so root_ belongs to one test. Within a test the
// name given to Dir picks the profile: two names keep two runs apart, and the same name used twice
// lets the second run go on from the first.
class GameRun : public ::testing::Test {
protected:
    std::string Dir(const std::string& name) const { return root_.Dir(name); }

    game::e2e::ScratchFolder root_{"e2e"};
};

// Real time differs from run to run, so its number is masked before summaries are compared:
// "wall_seconds":1.25 becomes "wall_seconds":_. Text without that key comes back unchanged.
std::string WithoutWallTime(const std::string& json) {
    return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.]+"), "\"wall_seconds\":_");
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(GameRun, SameSeedAndFreshProfilesGiveTheSameSummary) {
    const std::string opts = "--headless --autoplay --seed 7 --battles 2 --json";
    ProgramResult a = RunProgram(game::e2e::ProgramCall(opts).WithProfile(Dir("a")));
    ProgramResult b = RunProgram(game::e2e::ProgramCall(opts).WithProfile(Dir("b")));
    ASSERT_EQ(a.code, 0) << a.out;
    ASSERT_EQ(b.code, 0) << b.out;
    // One JSON object on one line, and nothing else on stdout.
    EXPECT_EQ(Count(a.out, "\n"), 1);
    // regex_match must cover the whole output, so the order of the keys and the number of decimals
    // are fixed here as well. A key added to the top level of the summary needs adding to this
    // pattern.
    EXPECT_TRUE(std::regex_match(
        a.out,
        std::regex(
            R"(\{"seed":7,"bot":"full","battles":\[.*\],"retries":[0-9]+,"game_seconds":[0-9]+\.[0-9],"wall_seconds":[0-9]+\.[0-9]{2}\}\n)")))
        << a.out;
    EXPECT_EQ(Count(a.out, "\"won\":"), 2);
    EXPECT_EQ(Count(a.out, "\"saved\":true"), 2) << "each battle's end is stored at once";
    // Only the wall time is masked; game_seconds stays in the comparison, so the simulated time
    // has to agree too.
    EXPECT_EQ(WithoutWallTime(a.out), WithoutWallTime(b.out));
    // From a new profile the bot spends its starting Gold on the bench before the first battle.
    EXPECT_TRUE(std::regex_search(a.out, std::regex(R"(\"battles\":\[\{[^}]*\"buys\":[1-9])")))
        << a.out;
}

TEST_F(GameRun, AnotherSeedPlaysAnotherBattle) {
    const std::string opts = "--headless --autoplay --battles 1 --json";
    ProgramResult a = RunProgram(game::e2e::ProgramCall("--seed 1 " + opts).WithProfile(Dir("a")));
    ProgramResult b = RunProgram(game::e2e::ProgramCall("--seed 3 " + opts).WithProfile(Dir("b")));
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    // The first ten characters, {"seed":1, and {"seed":3, differ in any case, so they are cut off
    // and the battles themselves must differ. The cut fits seeds of one digit.
    EXPECT_NE(WithoutWallTime(a.out).substr(10), WithoutWallTime(b.out).substr(10));
}

TEST_F(GameRun, TheSameProfileContinuesFromTheSavedTowers) {
    const game::e2e::ProgramCall run =
        game::e2e::ProgramCall("--headless --autoplay --battles 1 --json").WithProfile(Dir("p"));
    ProgramResult first = RunProgram(run);
    ProgramResult second = RunProgram(run);
    ASSERT_EQ(first.code, 0);
    ASSERT_EQ(second.code, 0);
    // The matches point into first.out and second.out rather than copying them, so both results
    // must outlive m1 and m2.
    std::smatch m1, m2;
    std::regex towers("\"towers\":([0-9]+)");
    ASSERT_TRUE(std::regex_search(first.out, m1, towers)) << first.out;
    ASSERT_TRUE(std::regex_search(second.out, m2, towers)) << second.out;
    // The second run starts from the first one's pedestals (and buys with the Gold it kept).
    EXPECT_GE(std::stoi(m2[1]), std::stoi(m1[1]));
    EXPECT_TRUE(fs::exists(Dir("p") + "/preferences.db"));
}

TEST_F(GameRun, WithoutADisplayItSaysSoAndTheBotPlays) {
    // Neither --headless nor --autoplay is passed, so the missing display alone has to bring about
    // both.
    ProgramResult r = RunProgram(game::e2e::ProgramCall("--battles 1")
                                     .WithEnv("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER")
                                     .WithProfile(Dir("p")));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "No display found: running headless, the autoplay bot plays.");
    EXPECT_EQ(Count(r.out, "No display"), 1);
    // The leading newline ties the text to the start of a later line; the colon in the next check
    // tells the battle's closing line from its wave lines.
    EXPECT_NE(r.out.find("\nBattle 1, wave 1/15 cleared: life "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nBattle 1: "), std::string::npos) << r.out;
}

// Gives an empty string when the file can't be opened, which the size check in the screenshot test
// then catches. Appending by byte count keeps the zero bytes of binary data.
std::string ReadFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string data;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) data.append(buf.data(), n);
    std::fclose(f);
    return data;
}

TEST_F(GameRun, AScreenshotOfABattleIsThePictureOfThatMoment) {
    // Each shot has its own new profile, so the second run doesn't continue the first. The lambda
    // returns a value, which rules out ASSERT macros inside it.
    auto shot = [&](const std::string& name) {
        std::string png = Dir(name + ".png");
        ProgramResult r =
            RunProgram(game::e2e::ProgramCall("--headless --autoplay --seed 3 --screenshot '" +
                                              png + "' --at 40")
                           .WithProfile(Dir(name)));
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("Screenshot written to " + png), std::string::npos) << r.out;
        return ReadFile(png);
    };
    std::string a = shot("a"), b = shot("b");
    // Stops here on missing files, since two empty strings would pass the equality check below.
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Compared inside EXPECT_TRUE so that a failure doesn't print two binary files.
    EXPECT_TRUE(a == b) << "the same run drew different pictures";
}

TEST_F(GameRun, BadOptionsAreRefusedWithTheReason) {
    struct Case {
        std::string args;
        std::string reason;
    };
    const Case cases[] = {
        {"--battles 0", "--battles needs a number of at least 1"},
        {"--seed", "--seed needs a number"},
        {"--frobnicate", "unknown option \"--frobnicate\""},
        {"--language ../../etc", "--language needs one of en, fr, ja"},
        {"--language de", "got \"de\""},
        {"--bot sleepy", "--bot needs full or idle, got \"sleepy\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramResult r = RunProgram(game::e2e::ProgramCall(c.args));
        ASSERT_NE(r.code, -1) << "the game could not be started";
        // Both streams are joined, so the reason and the usage text may come out on either one.
        const std::string out = r.out + r.err;
        EXPECT_EQ(r.code, 64);
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_NE(out.find("Usage: ringhold"), std::string::npos);
    }
}

}  // namespace
