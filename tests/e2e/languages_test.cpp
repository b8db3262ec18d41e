// The game in each of its twelve languages: the bot plays the same battle as in English (only
// the language field differs), and no text is missing. The language is stored as the setting,
// so the next run without the option keeps it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using game::e2e::ProgramResult;

class Languages : public ::testing::Test {
protected:
    ProgramResult Game(const std::string& args, const std::string& profile) {
        return game::e2e::RunProgram(
            game::e2e::ProgramCall("--headless --autoplay --seed 7 --battles 1 --json " + args)
                .WithProfile((root_ / profile).string()));
    }
    static std::string Comparable(const std::string& json) {
        std::string out = std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.]+"), "");
        return std::regex_replace(out, std::regex("\"language\":\"[A-Za-z-]+\""), "");
    }

    game::e2e::ScratchFolder root_{"languages"};
};

TEST_F(Languages, EveryLanguagePlaysLikeEnglishWithNoTextMissing) {
    ProgramResult english = Game("--language en", "en");
    ASSERT_EQ(english.code, 0) << english.err;
    ASSERT_NE(english.out.find("\"language\":\"en\""), std::string::npos) << english.out;
    // The bot sets a turret on the strongest creep through the panel, by the mode it shows, not
    // by the label's words: every language ends the battle with that turret so set.
    const std::regex strongest("\"towers_targeting_strongest\":[1-9]");
    EXPECT_TRUE(std::regex_search(english.out, strongest)) << english.out;
    for (const char* code :
         {"fr", "ja", "ko", "zh-CN", "zh-TW", "ru", "pt", "id", "es", "vi", "th"}) {
        SCOPED_TRACE(code);
        ProgramResult run = Game(std::string("--language ") + code, code);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find("\"language\":\"" + std::string(code) + "\""), std::string::npos)
            << run.out;
        EXPECT_EQ(Comparable(run.out), Comparable(english.out));
        EXPECT_TRUE(std::regex_search(run.out, strongest)) << run.out;
        EXPECT_NE(run.out.find("\"missing_texts\":0"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("Key is not exist"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no installed font"), std::string::npos) << run.err;
    }
}

// The pictures draw every script with an installed font: no character falls back to "?".
TEST_F(Languages, EveryScriptHasItsFont) {
    for (const char* code : {"ja", "ko", "zh-CN", "zh-TW", "th", "ru", "vi"}) {
        SCOPED_TRACE(code);
        std::string shot = (root_ / (std::string(code) + ".png")).string();
        ProgramResult run =
            Game(std::string("--language ") + code + " --screenshot '" + shot + "' --at 2", code);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(fs::exists(shot));
        EXPECT_EQ(run.err.find("font"), std::string::npos) << run.err;
    }
}

TEST_F(Languages, TheChosenLanguageIsStoredAsTheSetting) {
    ASSERT_EQ(Game("--language ja", "p").code, 0);
    ProgramResult next = Game("", "p");
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_NE(next.out.find("\"language\":\"ja\""), std::string::npos) << next.out;
}

}  // namespace
